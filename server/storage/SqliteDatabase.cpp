#include "server/storage/SqliteDatabase.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>
#include <unordered_map>

#include "server/storage/Schema.h"

namespace lumba::server::storage {

namespace {
// "FOR UPDATE" has no meaning in SQLite (its write transactions hold the database lock).
std::string toSqlite(const std::string& sql) {
    static const std::string kLock = " FOR UPDATE";
    auto pos = sql.find(kLock);
    if (pos == std::string::npos) return sql;
    std::string out = sql;
    out.erase(pos, kLock.size());
    return out;
}
}  // namespace

class SqliteConnection final : public Tx {
public:
    explicit SqliteConnection(const std::string& path, bool readOnly) {
        int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        flags |= SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw std::runtime_error("cannot open SQLite database " + path + ": " + msg);
        }
        sqlite3_busy_timeout(db_, 5000);
        sqlite3_extended_result_codes(db_, 1);
    }
    ~SqliteConnection() override {
        for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }

    void raw(const std::string& sql) {
        char* err = nullptr;
        int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
        std::string msg = err ? err : "";
        sqlite3_free(err);
        if (rc != SQLITE_OK) throwFor(rc, msg);
    }

    int64_t exec(const std::string& sql, const std::vector<Value>& params) override {
        sqlite3_stmt* st = prepare(sql, params);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) throwFor(rc, sqlite3_errmsg(db_));
        return sqlite3_changes(db_);
    }

    std::vector<Row> query(const std::string& sql, const std::vector<Value>& params) override {
        sqlite3_stmt* st = prepare(sql, params);
        std::vector<Row> rows;
        int rc;
        int n = sqlite3_column_count(st);
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            Row r;
            r.cols.reserve(n);
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(st, c)) {
                    case SQLITE_NULL:
                        r.cols.emplace_back(nullptr);
                        break;
                    case SQLITE_INTEGER:
                        r.cols.emplace_back(int64_t{sqlite3_column_int64(st, c)});
                        break;
                    default: {
                        auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                        r.cols.emplace_back(std::string(p ? p : "", sqlite3_column_bytes(st, c)));
                    }
                }
            }
            rows.push_back(std::move(r));
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) throwFor(rc, sqlite3_errmsg(db_));
        return rows;
    }

private:
    sqlite3_stmt* prepare(const std::string& sql, const std::vector<Value>& params) {
        sqlite3_stmt* st;
        auto it = cache_.find(sql);
        if (it != cache_.end()) {
            st = it->second;
        } else {
            std::string text = toSqlite(sql);
            int rc =
                sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &st, nullptr);
            if (rc != SQLITE_OK) throwFor(rc, sqlite3_errmsg(db_));
            cache_.emplace(sql, st);
        }
        sqlite3_clear_bindings(st);
        for (size_t i = 0; i < params.size(); ++i) {
            int idx = static_cast<int>(i) + 1;
            const Value& v = params[i];
            if (auto n = std::get_if<int64_t>(&v))
                sqlite3_bind_int64(st, idx, *n);
            else if (auto s = std::get_if<std::string>(&v))
                sqlite3_bind_text(st, idx, s->data(), static_cast<int>(s->size()),
                                  SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(st, idx);
        }
        return st;
    }

    [[noreturn]] static void throwFor(int rc, const std::string& msg) {
        int primary = rc & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            throw DbConflict("sqlite busy: " + msg);
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw DbUniqueViolation("sqlite: " + msg);
        if (primary == SQLITE_FULL) throw DbFull("sqlite: " + msg);
        throw DbUnavailable("sqlite: " + msg);
    }

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;  // looked up by text only
};

SqliteDatabase::SqliteDatabase(const std::string& path, int readers) : path_(path) {
    // Readers are connections of their own: an in-memory database would be empty for them.
    if (path.empty() || path == ":memory:" || path.find("mode=memory") != std::string::npos)
        throw std::runtime_error(
            "--db sqlite: needs a file path (in-memory databases are not supported)");
    writer_ = std::make_unique<SqliteConnection>(path, false);
    writer_->raw("PRAGMA journal_mode=WAL");
    writer_->raw("PRAGMA synchronous=FULL");
    writer_->raw("PRAGMA foreign_keys=ON");
    migrate();
    for (int i = 0; i < std::max(1, readers); ++i) {
        readers_.push_back(std::make_unique<SqliteConnection>(path, true));
        // Readers map the file: hot rows are read without a system call per page.
        readers_.back()->raw("PRAGMA mmap_size=268435456");
        idle_.push_back(readers_.back().get());
    }
}

SqliteDatabase::~SqliteDatabase() = default;

void SqliteDatabase::migrate() {
    std::lock_guard<std::mutex> lock(writeMutex_);
    writer_->raw("BEGIN IMMEDIATE");
    try {
        writer_->raw("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        auto row = writer_->queryOne("SELECT MAX(version) FROM schema_version");
        int64_t have = row ? row->i(0) : 0;
        auto all = migrations("sqlite");
        if (have > static_cast<int64_t>(all.size()))
            throw std::runtime_error("database schema version " + std::to_string(have) +
                                     " is newer than this server knows");
        for (size_t v = static_cast<size_t>(have); v < all.size(); ++v) {
            for (const auto& stmt : all[v]) writer_->raw(stmt);
            writer_->exec("INSERT INTO schema_version (version) VALUES (?)", {int64_t(v + 1)});
        }
        writer_->raw("COMMIT");
    } catch (...) {
        writer_->raw("ROLLBACK");
        throw;
    }
}

SqliteConnection* SqliteDatabase::takeReader() {
    std::unique_lock<std::mutex> lock(poolMutex_);
    poolCv_.wait(lock, [&] { return !idle_.empty(); });
    SqliteConnection* c = idle_.back();
    idle_.pop_back();
    return c;
}

void SqliteDatabase::giveBack(SqliteConnection* c) {
    {
        std::lock_guard<std::mutex> lock(poolMutex_);
        idle_.push_back(c);
    }
    poolCv_.notify_one();
}

void SqliteDatabase::transact(Mode mode, const std::function<void(Tx&)>& body) {
    if (mode == Mode::Write) return write(body);
    for (int attempt = 0;; ++attempt) {
        try {
            SqliteConnection* c = takeReader();
            struct Return {
                SqliteDatabase* self;
                SqliteConnection* c;
                ~Return() { self->giveBack(c); }
            } guard{this, c};
            c->exec("BEGIN", {});
            try {
                body(*c);
                c->exec("COMMIT", {});
            } catch (...) {
                try {
                    c->raw("ROLLBACK");
                } catch (...) {
                }
                throw;
            }
            return;
        } catch (const DbConflict&) {
            if (attempt >= 8) throw DbUnavailable("sqlite stayed busy");
            std::this_thread::sleep_for(std::chrono::milliseconds(2 << attempt));
        }
    }
}

// Group commit: write requests that arrive while a commit is running wait in a queue; the next
// thread to find no batch running takes all of them and runs each in its own savepoint of one
// transaction, so one fsync covers the whole batch. A body that throws rolls back only its
// savepoint and gets its exception back. Nobody returns before the commit that holds its
// changes is durable.
void SqliteDatabase::write(const std::function<void(Tx&)>& body) {
    WriteJob job{&body};
    std::unique_lock<std::mutex> lock(writeMutex_);
    queue_.push_back(&job);
    while (!job.done) {
        if (batchRunning_) {
            writeCv_.wait(lock);
            continue;
        }
        batchRunning_ = true;
        std::vector<WriteJob*> batch;
        while (!queue_.empty() && batch.size() < kMaxBatch) {
            batch.push_back(queue_.front());
            queue_.pop_front();
        }
        lock.unlock();
        runBatch(batch);
        lock.lock();
        for (WriteJob* j : batch) j->done = true;
        batchRunning_ = false;
        writeCv_.notify_all();
    }
    if (job.error) std::rethrow_exception(job.error);
}

void SqliteDatabase::runBatch(const std::vector<WriteJob*>& batch) {
    for (int attempt = 0;; ++attempt) {
        try {
            writer_->exec("BEGIN IMMEDIATE", {});
            break;
        } catch (const DbConflict&) {
            // Another process holds the database; wait for it like a busy reader would.
            if (attempt >= 8) {
                for (WriteJob* j : batch)
                    j->error = std::make_exception_ptr(DbUnavailable("sqlite stayed busy"));
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2 << attempt));
        } catch (...) {
            for (WriteJob* j : batch) j->error = std::current_exception();
            return;
        }
    }
    try {
        for (WriteJob* j : batch) {
            writer_->exec("SAVEPOINT job", {});
            try {
                (*j->body)(*writer_);
                writer_->exec("RELEASE job", {});
            } catch (const DbConflict& e) {
                writer_->exec("ROLLBACK TO job", {});
                writer_->exec("RELEASE job", {});
                j->error = std::make_exception_ptr(DbUnavailable(e.what()));
            } catch (...) {
                j->error = std::current_exception();
                try {
                    writer_->exec("ROLLBACK TO job", {});
                    writer_->exec("RELEASE job", {});
                } catch (...) {
                    // SQLite already rolled the whole transaction back (a full
                    // disk, an I/O error): the batch is lost, for this job's reason.
                    std::rethrow_exception(j->error);
                }
            }
        }
        writer_->exec("COMMIT", {});
    } catch (...) {
        // The transaction itself failed (disk full, I/O error): nothing of the batch is kept.
        std::exception_ptr failure = std::current_exception();
        try {
            writer_->raw("ROLLBACK");
        } catch (...) {
        }
        for (WriteJob* j : batch) j->error = failure;
    }
}

}  // namespace lumba::server::storage
