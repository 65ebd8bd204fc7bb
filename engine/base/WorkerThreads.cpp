/*
 * Runs each job on a thread of its own and keeps that thread in a list until it is joined. Entries
 * leave the list under mutex_. They are joined only after that lock is released, so a job can call
 * start() or running() while another thread waits for it.
 */
#include "engine/base/WorkerThreads.h"

namespace eng {

WorkerThreads& WorkerThreads::shared() {
    static WorkerThreads group;
    return group;
}

WorkerThreads::~WorkerThreads() {
    stopAndJoin();
}

bool WorkerThreads::start(std::function<void()> work) {
    if (!work) return false;
    std::list<Worker> finished;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return false;
        for (auto it = workers_.begin(); it != workers_.end();) {
            auto next = std::next(it);
            if (it->done) finished.splice(finished.end(), workers_, it);
            it = next;
        }
        Worker& w = workers_.emplace_back();
        // The thread refers to its own list entry; splice moves entries without relocating them,
        // so w stays valid after a join takes the list.
        w.thread = std::thread([this, &w, job = std::move(work)] {
            if (!stopping_) job();
            w.done = true;
        });
    }
    joinTaken(finished);
    return true;
}

void WorkerThreads::joinAll() {
    std::lock_guard<std::mutex> join(joinMutex_);
    std::list<Worker> taken;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        taken.splice(taken.end(), workers_);
    }
    joinTaken(taken);
}

void WorkerThreads::stopAndJoin() {
    std::lock_guard<std::mutex> join(joinMutex_);
    std::list<Worker> taken;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock that start() checks, so no new thread slips in before the list is
        // taken.
        stopping_ = true;
        taken.splice(taken.end(), workers_);
    }
    joinTaken(taken);
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
}

size_t WorkerThreads::running() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return workers_.size();
}

void WorkerThreads::joinTaken(std::list<Worker>& taken) {
    for (Worker& w : taken)
        if (w.thread.joinable()) w.thread.join();
}

}  // namespace eng
