#pragma once
// Read jobs on PostgreSQL without a thread each: one thread runs many of them at once, each on
// a fiber, and sends their statements over a few connections in libpq's pipeline mode. A
// statement suspends its fiber until its result is in; meanwhile the thread runs the other
// jobs, and every statement that was issued in one pass goes out in one write per connection.
// A request thus costs no thread hand-off of its own and a share of one round trip.
// A job's reads take no snapshot of their own, as the pool's reads: the statements one pass sends
// over a connection end at one sync point, each reading the latest committed data (READ
// COMMITTED); one aborted by a failing batch-mate is sent again alone. A job that needs a write
// transaction throws WriterNeeded and is handed to `toWriter`.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/storage/Database.h"

namespace lumba::server::storage {

class PgReadLoop {
public:
    /// `downUntilMs`: shared with the pool: while the clock (steady, ms) is before it the
    /// database counts as unreachable and nothing is connected. `connections`: opened on demand.
    PgReadLoop(std::string url, int connections, size_t maxQueued,
               std::atomic<int64_t>& downUntilMs, std::function<bool(Job)> toWriter);
    ~PgReadLoop();
    PgReadLoop(const PgReadLoop&) = delete;
    PgReadLoop& operator=(const PgReadLoop&) = delete;

    /// Queues a read job; false when the queue is full or the loop is stopping.
    bool tryPost(Job job);
    /// Returns once no job is queued or running.
    void waitIdle();
    void stop();  // finishes the running jobs, drops queued ones, joins

    /// Whether the calling code runs on one of this loop's fibers.
    bool onLoop() const;
    /// Runs `body` with this loop's statements; only on one of its fibers.
    void read(const std::function<void(Tx&)>& body);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace lumba::server::storage
