#pragma once
// Owned short-lived worker threads, one small job each (the game's server
// requests). Never detached: every one is joined before what it uses is torn
// down, so no worker runs into freed singletons or static destructors.
//
// Ownership: a finished thread is joined by the next start(); the rest by
// joinAll() or stopAndJoin(). The engine's shutdown (Director::destroyInstance,
// and so Application::shutdownEngine) calls stopAndJoin() on shared() before
// it destroys the director, the HTTP client or anything else a worker reaches.
//
// Cancellation: stopAndJoin() marks the group as stopping, so work that has
// not begun is dropped and start() refuses new work until the join is over;
// work already running is waited for, so it must be short or poll
// stopRequested(). Afterwards the group takes work again (a later run in the
// same process).
//
// Threads: start(), stopRequested() and running() from any thread; joinAll()
// and stopAndJoin() from any thread except a worker of the same group (it
// would wait for itself).

#include <atomic>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace eng {

class WorkerThreads {
public:
    /// The process-wide group the engine's shutdown joins.
    static WorkerThreads& shared();

    WorkerThreads() = default;
    /// Stops and joins what is left.
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    /// Runs `work` on a new thread owned by the group. False (and `work` is
    /// dropped) when `work` is empty or the group is stopping.
    bool start(std::function<void()> work);
    /// Waits for every thread started so far; new work is still taken.
    void joinAll();
    /// Cancels work not yet begun, waits for the rest (see the header comment).
    void stopAndJoin();
    /// True while stopAndJoin() runs; long work checks it and returns early.
    bool stopRequested() const { return stopping_.load(); }
    /// Threads started and not yet joined (finished ones included).
    size_t running() const;

private:
    struct Worker {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void joinTaken(std::list<Worker>& taken);

    mutable std::mutex mutex_;
    std::list<Worker> workers_;  // a list: a running thread holds its own entry
    std::atomic<bool> stopping_{false};
    /// Guards against two joins interleaving their stopping flags.
    std::mutex joinMutex_;
};

}  // namespace eng
