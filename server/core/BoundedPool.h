#pragma once
// A fixed set of worker threads with a bounded queue: work that does not fit is refused at once
// (the caller answers "busy") instead of piling up. Used for password hashing, so a burst of
// logins cannot take the threads that serve every other request, and for PostgreSQL's work.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lumba::server {

class BoundedPool {
public:
    BoundedPool(int threads, size_t maxQueued);
    ~BoundedPool();
    /// Queues `job`; false when the queue is full or the pool is stopping.
    bool tryPost(std::function<void()> job);
    /// Returns once nothing is queued or running (jobs posted meanwhile are waited for too).
    void waitIdle();
    void stop();  // finishes running jobs, drops queued ones, joins

private:
    void run();
    size_t maxQueued_;
    std::deque<std::function<void()>> queue_;
    int running_ = 0;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::condition_variable idleCv_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace lumba::server
