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
//  - i = 0 means every frame (after the delay, if any).
//  - dt passed to the callback: for i = 0, the time since the previous call
//    (or since scheduling); for i > 0, the nominal period of that call (d or i
//    for the first, i after), so the dts of a timer add up to its schedule.
//  - Several calls may fall in one frame when dt > i: each is made, in order.
//  - Accumulated time is compared with a 1 microsecond tolerance, so an
//    interval of 0.5 s fires on exactly every 30th frame at 1/60 s.
// Order within a frame: update callbacks by priority (lower first; ties in
// order of scheduling), then timers in order of scheduling.
// Scheduling or unscheduling from inside a callback is safe: added entries
// start next frame, removed ones never run again.
// Scheduling a timer whose key is already scheduled for the target only
// changes its interval. Scheduling an update twice replaces the priority.
// Paused targets keep their entries but are skipped. A target's pause state
// is remembered until `unscheduleAllForTarget` (nodes call it when destroyed);
// new entries of a paused target start paused.
//
// `performFunctionInMainThread` may be called from any thread; the functions
// run on the main thread at the start of the next `update` (or when the
// director calls `runMainThreadFunctions`), in order.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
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
    /// Removes the target's update and timers and forgets its pause state.
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;
    bool isUpdateScheduled(const void* target) const;

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    /// Thread-safe.
    void performFunctionInMainThread(std::function<void()> fn);
    /// Runs the queued main-thread functions now (main thread only).
    void runMainThreadFunctions();

    /// Advances every entry by dt seconds.
    void update(float dt);

    /// Scales dt for every entry (1 = normal).
    void setTimeScale(float s) { timeScale_ = s; }
    float getTimeScale() const { return timeScale_; }

private:
    struct UpdateEntry;
    struct TimerEntry;
    struct TargetRecord {
        bool paused = false;
        UpdateEntry* update = nullptr;
        std::vector<TimerEntry*> timers;
    };

    std::vector<UpdateEntry*> updates_;                      // sorted by (priority, sequence)
    std::vector<UpdateEntry*> updatesToAdd_;                 // scheduled while updating
    std::vector<TimerEntry*> timers_;                        // order of scheduling
    std::unordered_map<const void*, TargetRecord> targets_;  // lookup only, never iterated
    uint64_t sequence_ = 0;
    bool updating_ = false;
    bool hasDead_ = false;
    float timeScale_ = 1.f;
    std::mutex mainThreadMutex_;
    std::atomic<bool> hasMainThreadFunctions_{false};
    std::vector<std::function<void()>> mainThreadFunctions_;

    void mergePendingUpdates();
    void killUpdate(TargetRecord& rec);
    void killTimer(TimerEntry* t);
    void purgeDead();
};

}  // namespace eng
