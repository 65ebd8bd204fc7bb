#pragma once
// Scheduler: per-frame updates and timers, driven by the director's clock.
//
// Time: `update(dt)` is called once per frame with the frame interval
// (1/60 s); nothing here reads the wall clock.
//
// Timer semantics (interval i, repeat r, delay d):
//  - the first call happens once d seconds have accumulated (d = 0: once i has);
//    then every i seconds; after the first call r more calls are made
//    (REPEAT_FOREVER = never stops). A one-shot is repeat 0.
//  - i = 0 means every frame. dt passed to the callback is the time since the
//    timer's previous call (or since scheduling, for the first).
//  - Several calls may fall in one frame when dt > i: each is made, in order.
// Order within a frame: update callbacks by priority (lower first; ties in
// order of scheduling), then timers in order of scheduling.
// Scheduling or unscheduling from inside a callback is safe: added entries
// start next frame, removed ones never run again.
// Paused targets keep their entries but are skipped.
//
// `performFunctionInMainThread` may be called from any thread; the functions
// run on the main thread at the start of the next `update`, in order.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned REPEAT_FOREVER = 0xffffffffu;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void scheduleUpdate(const void* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(const void* target);

    void schedule(Callback callback, const void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    /// Thread-safe.
    void performFunctionInMainThread(std::function<void()> fn);

    /// Advances every entry by dt seconds.
    void update(float dt);

    /// Scales dt for every entry (1 = normal).
    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }

private:
    struct UpdateEntry;
    struct TimerEntry;
    std::vector<UpdateEntry*> updates_;
    std::vector<TimerEntry*> timers_;
    std::vector<const void*> pausedTargets_;
    uint64_t sequence_ = 0;
    bool updating_ = false;
    float timeScale_ = 1.f;
    std::mutex mainThreadMutex_;
    std::vector<std::function<void()>> mainThreadFunctions_;

    void purgeDead();
};

}  // namespace eng
