#pragma once
// SQLite backend: WAL journal with full sync, one writer connection and a pool of reader
// connections that WAL lets run beside it. Every write runs on the writer's own thread, which
// takes all the write jobs waiting (up to a batch), runs each in its own savepoint of one
// BEGIN IMMEDIATE ... COMMIT, so one fsync covers the batch, and only then lets each job finish.
// Read jobs run at once on the submitting thread: they never wait behind a commit. The writer
// copies the log back into the file between batches, once it holds kCheckpointPages pages.
// Prepared statements are cached per connection.
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/storage/Database.h"

struct sqlite3;

namespace lumba::server::storage {

class SqliteConnection;

class SqliteDatabase final : public Database {
public:
    static constexpr size_t kDefaultMaxQueued = 4096;
    /// `maxQueued`: write jobs that may wait for the writer before submit() refuses more.
    SqliteDatabase(const std::string& path, int readers, size_t maxQueued = kDefaultMaxQueued);
    ~SqliteDatabase() override;
    void transact(Mode mode, const std::function<void(Tx&)>& body) override;
    bool submit(Mode mode, Job job) override;
    void drain() override;
    std::string backend() const override { return "sqlite"; }
    /// Log pages that call for a checkpoint: SQLite's own default, a log of about 4 MiB. (4000
    /// measured no faster, within the benchmark's noise, and makes each stop of the writer
    /// longer.)
    static constexpr int kCheckpointPages = 1000;

private:
    static constexpr size_t kMaxBatch = 128;
    static constexpr int kCheckpointWaitMs = 20;  // for readers of an older state of the log
    void migrate();
    void checkpointIfDue();
    void runWriter();
    void runBatch(std::deque<Job>& batch);
    bool beginBatch(std::deque<Job>& batch);
    void inBatch(const std::function<void(Tx&)>& body);
    void writeAndWait(const std::function<void(Tx&)>& body);
    void read(const std::function<void(Tx&)>& body);
    SqliteConnection* takeReader();
    void giveBack(SqliteConnection* c);

    std::string path_;
    size_t maxQueued_;
    std::unique_ptr<SqliteConnection> writer_;
    std::exception_ptr batchLost_;  // writer thread only: why the open batch was rolled back
    int logPages_ = 0;              // writer thread only: pages in the log after its last commit
    int checkpointedAt_ = 0;        // writer thread only: pages in the log at its last checkpoint
    std::mutex writeMutex_;         // guards queue_, busy_ and stopping_
    std::condition_variable writeCv_;
    std::condition_variable idleCv_;
    std::deque<Job> queue_;
    bool busy_ = false;  // a batch is running
    bool stopping_ = false;
    std::vector<std::unique_ptr<SqliteConnection>> readers_;
    std::vector<SqliteConnection*> idle_;
    std::mutex poolMutex_;
    std::condition_variable poolCv_;
    std::thread writerThread_;
};

}  // namespace lumba::server::storage
