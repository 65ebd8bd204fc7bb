#pragma once
// PostgreSQL backend through libpqxx: a pool of connections opened on demand, READ COMMITTED
// transactions whose rules lock the player's row ("FOR UPDATE"), so several server processes
// can share one database. When the database cannot be reached the pool fails fast for a short
// while instead of letting every request wait for a connect timeout. Write jobs run on a bounded
// pool of as many threads as connections: each waits on its own round trips and commit, and the
// database flushes the commits that wait together at once. Read jobs run on one thread that
// keeps many of them open at once and pipelines their statements (PgReadLoop.h).
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/core/BoundedPool.h"
#include "server/storage/Database.h"
#include "server/storage/PgReadLoop.h"

namespace lumba::server::storage {

class PgConnection;

class PostgresDatabase final : public Database {
public:
    static constexpr int kDefaultPoolSize = 48;
    static constexpr size_t kDefaultMaxQueued = 4096;  // jobs waiting for a thread
    /// `poolSize`: the connections a process opens at most, so several processes fit the
    /// server's connection limit: a sixth of them (at least one) for the read loop, the rest
    /// (at least one) for the pool's threads.
    PostgresDatabase(const std::string& url, int poolSize, size_t maxQueued = kDefaultMaxQueued);
    static int readConnections(int poolSize) { return std::max(1, poolSize / 6); }
    static int poolConnections(int poolSize) {
        return std::max(1, poolSize - readConnections(poolSize));
    }
    ~PostgresDatabase() override;
    void transact(Mode mode, const std::function<void(Tx&)>& body) override;
    bool submit(Mode mode, Job job) override;
    void drain() override;
    std::string backend() const override { return "postgresql"; }

private:
    std::unique_ptr<PgConnection> take();
    void giveBack(std::unique_ptr<PgConnection> c);
    void migrate();
    bool post(Job job);  // onto the pool

    std::string url_;
    int poolSize_;
    int open_ = 0;  // connections out or idle
    std::vector<std::unique_ptr<PgConnection>> idle_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::atomic<int64_t> downUntilMs_{0};
    BoundedPool jobs_;                      // its threads stop before the connections go
    std::unique_ptr<PgReadLoop> readLoop_;  // stopped first: it hands jobs to `jobs_`
};

/// Lets openDatabase() open postgresql:// URLs in this program (idempotent).
void enablePostgres();

}  // namespace lumba::server::storage
