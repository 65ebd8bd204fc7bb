#pragma once
// SQLite backend: WAL journal with full sync, one writer connection (write transactions are
// BEGIN IMMEDIATE and run one at a time) and a pool of reader connections that WAL lets run
// beside the writer. Prepared statements are cached per connection.
#include <condition_variable>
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
    void migrate();
    SqliteConnection* takeReader();
    void giveBack(SqliteConnection* c);

    std::string path_;
    std::unique_ptr<SqliteConnection> writer_;
    std::mutex writeMutex_;
    std::vector<std::unique_ptr<SqliteConnection>> readers_;
    std::vector<SqliteConnection*> idle_;
    std::mutex poolMutex_;
    std::condition_variable poolCv_;
};

}  // namespace lumba::server::storage
