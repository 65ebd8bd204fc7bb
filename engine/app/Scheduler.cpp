#include "engine/app/Scheduler.h"

#include <algorithm>

namespace eng {
namespace {
// Accumulated frame time is compared with intervals within this tolerance.
constexpr double kEpsilon = 1e-6;

// Moves the dead entries of `list` to `dead`, keeping the order of the rest.
template <typename T>
void compactInto(std::vector<T*>& list, std::vector<T*>& dead) {
    size_t out = 0;
    for (T* e : list) {
        if (e->dead)
            dead.push_back(e);
        else
            list[out++] = e;
    }
    list.resize(out);
}
}  // namespace

struct Scheduler::UpdateEntry {
    const void* target;
    int priority;
    uint64_t sequence;
    Callback callback;
    bool paused;
    bool dead = false;
};

struct Scheduler::TimerEntry {
    const void* target;
    std::string key;
    Callback callback;
    double interval;
    double untilNext;  // seconds until the next call is due
    double sinceLast = 0.0;
    double nextPeriod;   // nominal dt of the next call
    unsigned remaining;  // calls left after the next one (REPEAT_FOREVER = endless)
    bool paused;
    bool dead = false;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    unscheduleAll();
    purgeDead();
}

// --- updates --------------------------------------------------------------------

// New update entries wait in updatesToAdd_ (in scheduling order) and join the
// sorted list in one merge at the start of the next update: adding n nodes
// costs O(n log n), not O(n^2).
void Scheduler::mergePendingUpdates() {
    if (updatesToAdd_.empty()) return;
    auto byOrder = [](const UpdateEntry* a, const UpdateEntry* b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        return a->sequence < b->sequence;
    };
    std::vector<UpdateEntry*> pending;
    pending.swap(updatesToAdd_);
    std::stable_sort(pending.begin(), pending.end(), byOrder);
    size_t mid = updates_.size();
    updates_.insert(updates_.end(), pending.begin(), pending.end());
    std::inplace_merge(updates_.begin(), updates_.begin() + static_cast<std::ptrdiff_t>(mid),
                       updates_.end(), byOrder);
}

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, Callback callback) {
    TargetRecord& rec = targets_[target];
    if (rec.update) {
        if (rec.update->priority == priority) {
            rec.update->callback = std::move(callback);
            return;
        }
        killUpdate(rec);
    }
    auto* e =
        new UpdateEntry{target, priority, ++sequence_, std::move(callback), paused || rec.paused};
    rec.update = e;
    updatesToAdd_.push_back(e);
}

void Scheduler::killUpdate(TargetRecord& rec) {
    if (!rec.update) return;
    rec.update->dead = true;
    rec.update = nullptr;
    hasDead_ = true;
}

void Scheduler::unscheduleUpdate(const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    killUpdate(it->second);
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.update;
}

// --- timers ---------------------------------------------------------------------

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    if (!callback) return;
    TargetRecord& rec = targets_[target];
    double i = std::max(0.f, interval);
    for (TimerEntry* t : rec.timers) {
        if (t->key == key) {
            t->interval = i;
            return;
        }
    }
    double first = delay > 0.f ? static_cast<double>(delay) : i;
    auto* t = new TimerEntry{target, key,    std::move(callback), i, first, 0.0,
                             first,  repeat, paused || rec.paused};
    rec.timers.push_back(t);
    // Appending while update() walks timers_ by index is safe: the walk stops
    // at the count it started with, so the new timer starts next frame.
    timers_.push_back(t);
}

void Scheduler::killTimer(TimerEntry* t) {
    if (t->dead) return;
    t->dead = true;
    hasDead_ = true;
    auto it = targets_.find(t->target);
    if (it == targets_.end()) return;
    auto& list = it->second.timers;
    list.erase(std::remove(list.begin(), list.end(), t), list.end());
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (TimerEntry* t : it->second.timers) {
        if (t->key == key) {
            killTimer(t);
            break;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return false;
    for (const TimerEntry* t : it->second.timers)
        if (t->key == key) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    killUpdate(it->second);
    std::vector<TimerEntry*> timers;
    timers.swap(it->second.timers);
    for (TimerEntry* t : timers) {
        t->dead = true;
        hasDead_ = true;
    }
    targets_.erase(it);
}

void Scheduler::unscheduleAll() {
    for (UpdateEntry* e : updates_) e->dead = true;
    for (UpdateEntry* e : updatesToAdd_) e->dead = true;
    for (TimerEntry* t : timers_) t->dead = true;
    targets_.clear();
    hasDead_ = true;
    purgeDead();
}

// --- pause ----------------------------------------------------------------------

void Scheduler::pauseTarget(const void* target) {
    TargetRecord& rec = targets_[target];
    rec.paused = true;
    if (rec.update) rec.update->paused = true;
    for (TimerEntry* t : rec.timers) t->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    TargetRecord& rec = it->second;
    rec.paused = false;
    if (rec.update) rec.update->paused = false;
    for (TimerEntry* t : rec.timers) t->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

// --- main thread queue ---------------------------------------------------------

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(mainThreadMutex_);
    mainThreadFunctions_.push_back(std::move(fn));
    hasMainThreadFunctions_.store(true, std::memory_order_release);
}

void Scheduler::runMainThreadFunctions() {
    if (!hasMainThreadFunctions_.load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mainThreadMutex_);
        batch.swap(mainThreadFunctions_);
        hasMainThreadFunctions_.store(false, std::memory_order_release);
    }
    // A function may queue more; those run on the next call.
    for (auto& fn : batch) fn();
}

// --- frame ----------------------------------------------------------------------

void Scheduler::update(float frameDt) {
    runMainThreadFunctions();
    // Removals only mark entries; the lists are compacted here, once per frame.
    purgeDead();
    mergePendingUpdates();
    const double dt = static_cast<double>(frameDt) * timeScale_;
    const float fdt = static_cast<float>(dt);
    updating_ = true;
    // Timers scheduled from now on (by update callbacks too) start next frame.
    const size_t timerCount = timers_.size();

    for (size_t k = 0, n = updates_.size(); k < n; ++k) {
        UpdateEntry* e = updates_[k];
        if (!e->dead && !e->paused) e->callback(fdt);
    }

    for (size_t k = 0; k < timerCount; ++k) {
        TimerEntry* t = timers_[k];
        if (t->dead || t->paused) continue;
        t->sinceLast += dt;
        t->untilNext -= dt;
        while (!t->dead && !t->paused && t->untilNext <= kEpsilon) {
            float callDt = t->interval == 0.0 ? static_cast<float>(t->sinceLast)
                                              : static_cast<float>(t->nextPeriod);
            t->sinceLast = 0.0;
            bool last = t->remaining == 0;
            if (!last && t->remaining != REPEAT_FOREVER) --t->remaining;
            if (last) killTimer(t);  // before the call, so the call may schedule the key anew
            t->callback(callDt);
            if (last || t->dead) break;
            t->nextPeriod = t->interval;
            if (t->interval == 0.0) {
                t->untilNext = 0.0;
                break;  // every frame: at most one call per frame
            }
            t->untilNext += t->interval;
        }
    }

    updating_ = false;
}

void Scheduler::purgeDead() {
    if (!hasDead_ || updating_) return;
    hasDead_ = false;
    // Deleting an entry destroys its callback, whose captures may own objects
    // that unschedule themselves; collect first, delete after the lists are clean.
    std::vector<UpdateEntry*> deadUpdates;
    std::vector<TimerEntry*> deadTimers;
    compactInto(updates_, deadUpdates);
    compactInto(updatesToAdd_, deadUpdates);
    compactInto(timers_, deadTimers);
    for (UpdateEntry* e : deadUpdates) delete e;
    for (TimerEntry* e : deadTimers) delete e;
}

}  // namespace eng
