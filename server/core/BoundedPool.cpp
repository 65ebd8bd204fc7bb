/*
 * Runs posted jobs on threads that share one queue, with the mutex guarding the queue, the running
 * count and the stop flag. tryPost adds a job and wakes a worker; run takes it, executes it
 * outside the lock and wakes waitIdle when nothing is left. stop ends the workers' loops and joins
 * them.
 */
#include "server/core/BoundedPool.h"

namespace lumba::server {

BoundedPool::BoundedPool(int threads, size_t maxQueued) : maxQueued_(maxQueued) {
    // A count of 0 or less still starts one thread.
    for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { run(); });
}

BoundedPool::~BoundedPool() {
    stop();
}

bool BoundedPool::tryPost(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ || queue_.size() >= maxQueued_) return false;
        queue_.push_back(std::move(job));
    }
    cv_.notify_one();
    return true;
}

void BoundedPool::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idleCv_.wait(lock, [&] { return stopping_ || (queue_.empty() && running_ == 0); });
}

void BoundedPool::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ && threads_.empty()) return;
        stopping_ = true;
        queue_.clear();
    }
    cv_.notify_all();
    idleCv_.notify_all();
    // Joined without holding the mutex, which a worker needs to count its last job as done.
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

void BoundedPool::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            cv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
            // Counted under the lock that took the job, so waitIdle never sees it as neither
            // queued nor running.
            ++running_;
        }
        job();
        job = nullptr;  // what it holds is released before the pool counts it done
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --running_;
            if (queue_.empty() && running_ == 0) idleCv_.notify_all();
        }
    }
}

}  // namespace lumba::server
