#pragma once
// SQLite backend: WAL journal with full sync, one writer connection whose write transactions
// are group-committed (concurrent writes share one BEGIN IMMEDIATE ... COMMIT, each in its own
// savepoint), and a pool of reader connections that WAL lets run beside the writer. Prepared
// statements are cached per connection.
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "server/storage/Database.h"

struct sqlite3;

namespace lumba::server::storage {

class SqliteConnection;

class SqliteDatabase final : public Database {
public:
    SqliteDatabase(const std::string& path, int readers);
    ~SqliteDatabase() override;
    void transact(Mode mode, const std::function<void(Tx&)>& body) override;
    std::string backend() const override { return "sqlite"; }

private:
    struct WriteJob {
        const std::function<void(Tx&)>* body;
        std::exception_ptr error;
        bool done = false;
    };
    static constexpr size_t kMaxBatch = 64;
    void migrate();
    void write(const std::function<void(Tx&)>& body);
    void runBatch(const std::vector<WriteJob*>& batch);
    SqliteConnection* takeReader();
    void giveBack(SqliteConnection* c);

    std::string path_;
    std::unique_ptr<SqliteConnection> writer_;
    std::mutex writeMutex_;  // guards queue_ and batchRunning_
    std::condition_variable writeCv_;
    std::deque<WriteJob*> queue_;
    bool batchRunning_ = false;
    std::vector<std::unique_ptr<SqliteConnection>> readers_;
    std::vector<SqliteConnection*> idle_;
    std::mutex poolMutex_;
    std::condition_variable poolCv_;
};

}  // namespace lumba::server::storage
