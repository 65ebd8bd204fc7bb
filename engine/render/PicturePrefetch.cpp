/*
 * Decodes queued pictures on worker threads and hands each out once. A path gets a slot and a
 * queue entry in start(); a worker moves the slot from Queued to Decoding and then to Decoded or
 * Failed, and take() removes it. One mutex guards slots, queue and stop flag, and one condition
 * variable serves workers and waiting callers alike.
 */
#include "engine/render/PicturePrefetch.h"

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#endif

namespace eng {

// The flag is set under the lock so that a worker about to wait cannot miss it. The lock is
// released before joining, since workers need it to finish.
PicturePrefetch::~PicturePrefetch() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    for (std::thread& t : workers_) t.join();
}

int PicturePrefetch::workersFor(int cpus) {
    // 1 CPU gives 0 workers, 3 give 2, and 8 are capped at 3.
    return std::clamp(cpus - 1, 0, 3);
}

int PicturePrefetch::usableCpus() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    // hardware_concurrency may return 0 when the count is unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

void PicturePrefetch::start(const std::vector<std::string>& paths) {
    const int wanted = workersFor(usableCpus());
    if (wanted == 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        for (const std::string& path : paths) {
            // A slot in any state blocks requeuing, including a decoded or failed picture not yet
            // taken.
            if (path.empty() || slots_.count(path)) continue;
            slots_[path];
            queue_.push_back(path);
        }
        while (static_cast<int>(workers_.size()) < wanted)
            workers_.emplace_back([this] { work(); });
    }
    changed_.notify_all();
}

void PicturePrefetch::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        const std::string path = queue_.front();
        queue_.pop_front();
        slots_[path].state = State::Decoding;
        // Decoding runs unlocked, so other workers and callers can proceed meanwhile.
        lock.unlock();
        ImageData image;
        std::string error;
        const bool decoded = decodeImageFile(path, image, error);
        lock.lock();
        auto it = slots_.find(path);
        if (it != slots_.end()) {  // (else dropped meanwhile)
            it->second.state = decoded ? State::Decoded : State::Failed;
            it->second.image = std::move(image);
        }
        // Notifies even if the slot was dropped, because a take() waiting on it must wake and see
        // that it is gone.
        changed_.notify_all();
    }
}

bool PicturePrefetch::take(const std::string& path, ImageData& out) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = slots_.find(path);
    if (it == slots_.end()) return false;
    if (it->second.state == State::Queued) {
        queue_.erase(std::remove(queue_.begin(), queue_.end(), path), queue_.end());
        slots_.erase(it);
        return false;
    }
    changed_.wait(lock, [&] {
        auto slot = slots_.find(path);
        return slot == slots_.end() || slot->second.state != State::Decoding;
    });
    // Waiting released the lock, so the earlier iterator may no longer be valid.
    it = slots_.find(path);
    if (it == slots_.end()) return false;
    const bool decoded = it->second.state == State::Decoded;
    if (decoded) out = std::move(it->second.image);
    slots_.erase(it);
    return decoded;
}

void PicturePrefetch::dropAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    slots_.clear();
}

void PicturePrefetch::finishQueued() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] {
        // With no workers nothing could ever change a slot, so waiting would not end.
        if (workers_.empty()) return true;
        for (const auto& [path, slot] : slots_)
            if (slot.state == State::Queued || slot.state == State::Decoding) return false;
        return true;
    });
}

size_t PicturePrefetch::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return slots_.size();
}

}  // namespace eng
