#include "server/storage/SqliteDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "server/storage/Schema.h"

namespace lumba::server::storage {

namespace {
// The database whose batch this thread is running (the writer thread, inside a batch), and the
// one whose read job this thread runs in place (it must not wait for a commit).
thread_local const SqliteDatabase* tlBatchOf = nullptr;
thread_local const SqliteDatabase* tlWriterOf = nullptr;  // the writer's thread, all its life
thread_local const SqliteDatabase* tlInlineReadOf = nullptr;

// SQLite's memory statistics (which nothing here reads) take one mutex of the whole process
// on every allocation, for every connection: the writer and every reader would queue on it.
// They can only be turned off before SQLite starts, so this runs before the first connection
// opens; when something else started SQLite first, they simply stay on.
void configureSqliteOnce() {
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

// "FOR UPDATE" has no meaning in SQLite (its write transactions hold the database lock).
std::string toSqlite(const std::string& sql) {
    static const std::string kLock = " FOR UPDATE";
    auto pos = sql.find(kLock);
    if (pos == std::string::npos) return sql;
    std::string out = sql;
    out.erase(pos, kLock.size());
    return out;
}

// SQLite gathers a RETURNING clause's rows in a temporary table made and dropped on every run
// (a tenth of a StartRun's work on the writer). For the common "INSERT INTO t (...) VALUES
// (...) RETURNING key", where key is t's auto-increment primary key (SQLite's row id), the
// same answer is the connection's last inserted row id: returns the statement without its
// RETURNING then. Anything else (several rows, a SELECT, an upsert, another column) is left
// as it is.
std::optional<std::string> withoutRowidReturning(sqlite3* db, const std::string& sql) {
    static const std::string kInsert = "INSERT INTO ", kReturning = " RETURNING ";
    if (sql.rfind(kInsert, 0) != 0) return std::nullopt;
    const size_t returning = sql.rfind(kReturning);
    if (returning == std::string::npos) return std::nullopt;
    const std::string column = sql.substr(returning + kReturning.size());
    const size_t tableEnd = sql.find_first_of(" (", kInsert.size());
    const std::string table = sql.substr(kInsert.size(), tableEnd - kInsert.size());
    const auto isName = [](const std::string& name) {
        return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        });
    };
    const std::string head = sql.substr(0, returning);
    const size_t values = head.find(" VALUES (");
    if (!isName(column) || !isName(table) || values == std::string::npos ||
        head.find(" VALUES (", values + 1) != std::string::npos ||
        head.find("),") != std::string::npos || head.find("SELECT") != std::string::npos ||
        head.find("ON CONFLICT") != std::string::npos)
        return std::nullopt;
    int primaryKey = 0, autoIncrement = 0;
    if (sqlite3_table_column_metadata(db, "main", table.c_str(), column.c_str(), nullptr, nullptr,
                                      nullptr, &primaryKey, &autoIncrement) != SQLITE_OK ||
        !primaryKey || !autoIncrement)  // only the row id's own column may be AUTOINCREMENT
        return std::nullopt;
    return head;
}
}  // namespace

class SqliteConnection final : public Tx {
public:
    static constexpr int kBusyTimeoutMs = 5000;  // for a lock another process holds
    explicit SqliteConnection(const std::string& path, bool readOnly) {
        configureSqliteOnce();
        int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        flags |= SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw std::runtime_error("cannot open SQLite database " + path + ": " + msg);
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        sqlite3_extended_result_codes(db_, 1);
    }
    ~SqliteConnection() override {
        for (auto& [sql, p] : cache_) sqlite3_finalize(p.st);
        sqlite3_close(db_);
    }

    /// False while a transaction is open (SQLite rolls one back by itself on some errors).
    bool autocommit() const { return sqlite3_get_autocommit(db_) != 0; }
    /// Calls `onCommit(pages in the log)` after each commit (the connection's only WAL hook).
    void onCommit(int (*hook)(void*, sqlite3*, const char*, int), void* arg) {
        sqlite3_wal_hook(db_, hook, arg);
    }
    /// Copies the whole log into the database file and waits, up to `waitMs`, for the readers
    /// still reading an older state of it, so that the next commit starts the log again from
    /// its beginning. False when a reader outlasted the wait (what could be copied was).
    bool checkpoint(int waitMs) {
        sqlite3_busy_timeout(db_, waitMs);
        const int rc =
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        return rc == SQLITE_OK;
    }

    void raw(const std::string& sql) {
        char* err = nullptr;
        int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
        std::string msg = err ? err : "";
        sqlite3_free(err);
        if (rc != SQLITE_OK) throwFor(rc, msg);
    }

    int64_t exec(const std::string& sql, const std::vector<Value>& params) override {
        sqlite3_stmt* st = prepare(sql, params).st;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) throwFor(rc, sqlite3_errmsg(db_));
        return sqlite3_changes(db_);
    }

    std::vector<Row> query(const std::string& sql, const std::vector<Value>& params) override {
        const Prepared prepared = prepare(sql, params);
        sqlite3_stmt* st = prepared.st;
        std::vector<Row> rows;
        if (prepared.returnsRowid) {
            const int rc = sqlite3_step(st);
            sqlite3_reset(st);
            if (rc != SQLITE_DONE) throwFor(rc, sqlite3_errmsg(db_));
            if (sqlite3_changes(db_) == 1)
                rows.push_back(Row{{Value{int64_t{sqlite3_last_insert_rowid(db_)}}}});
            return rows;
        }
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
    struct Prepared {
        sqlite3_stmt* st = nullptr;
        bool returnsRowid = false;  // its RETURNING was dropped: it answers the row id
    };

    Prepared prepare(const std::string& sql, const std::vector<Value>& params) {
        Prepared p;
        auto it = cache_.find(sql);
        if (it != cache_.end()) {
            p = it->second;
        } else {
            std::string text = toSqlite(sql);
            if (auto plain = withoutRowidReturning(db_, text)) {
                text = std::move(*plain);
                p.returnsRowid = true;
            }
            int rc = sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &p.st,
                                        nullptr);
            if (rc != SQLITE_OK) throwFor(rc, sqlite3_errmsg(db_));
            cache_.emplace(sql, p);
        }
        sqlite3_stmt* st = p.st;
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
        return p;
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
    std::unordered_map<std::string, Prepared> cache_;  // looked up by text only
};

SqliteDatabase::SqliteDatabase(const std::string& path, int readers, size_t maxQueued)
    : path_(path), maxQueued_(maxQueued) {
    // Readers are connections of their own: an in-memory database would be empty for them.
    if (path.empty() || path == ":memory:" || path.find("mode=memory") != std::string::npos)
        throw std::runtime_error(
            "--db sqlite: needs a file path (in-memory databases are not supported)");
    writer_ = std::make_unique<SqliteConnection>(path, false);
    writer_->raw("PRAGMA journal_mode=WAL");
    writer_->raw("PRAGMA synchronous=FULL");
    writer_->raw("PRAGMA foreign_keys=ON");
    migrate();
    // Checkpoints copy the log back into the file and sync it. SQLite would run one inside
    // every commit that finds the log long, and every request of that batch would wait for it;
    // the writer runs them between batches instead, once the batch before is answered. Not on
    // a thread of their own: one beside the writer never catches up with a busy writer, so
    // the log never starts again from its beginning and grows without end, and its syncs of
    // the database file slow the commits' syncs of the log.
    writer_->raw("PRAGMA wal_autocheckpoint=0");
    writer_->onCommit(
        [](void* self, sqlite3*, const char*, int pages) {
            static_cast<SqliteDatabase*>(self)->logPages_ = pages;
            return SQLITE_OK;
        },
        this);
    for (int i = 0; i < std::max(1, readers); ++i) {
        readers_.push_back(std::make_unique<SqliteConnection>(path, true));
        // Readers map the file: hot rows are read without a system call per page.
        readers_.back()->raw("PRAGMA mmap_size=268435456");
        idle_.push_back(readers_.back().get());
    }
    writerThread_ = std::thread([this] { runWriter(); });
}

// After a batch, once its jobs are answered: the next batch waits for the copy, none of the
// requests answered already does. The log starts again from its beginning only when no reader
// reads an older state of it, and the I/O threads read all the time (one preempted inside its
// read holds that state for a while): without waiting for them the log mostly went on growing
// (34 MB after 30 s of StartRun beside HeartBeats). Reads are short, so the wait is brief; a
// long one (a backup) is not waited for, and then the next try comes kCheckpointPages pages
// later instead of after every batch.
void SqliteDatabase::checkpointIfDue() {
    if (logPages_ < checkpointedAt_) checkpointedAt_ = 0;  // the log started again
    if (logPages_ - checkpointedAt_ < kCheckpointPages) return;
    writer_->checkpoint(kCheckpointWaitMs);
    checkpointedAt_ = logPages_;
}

SqliteDatabase::~SqliteDatabase() {
    {
        std::lock_guard<std::mutex> lock(writeMutex_);
        stopping_ = true;  // the jobs already queued still run
    }
    writeCv_.notify_all();
    if (writerThread_.joinable()) writerThread_.join();
}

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
    if (tlBatchOf == this) return inBatch(body);
    if (mode == Mode::Read) return read(body);
    if (tlInlineReadOf == this) throw WriterNeeded{};
    writeAndWait(body);
}

void SqliteDatabase::read(const std::function<void(Tx&)>& body) {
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

bool SqliteDatabase::submit(Mode mode, Job job) {
    if (mode == Mode::Read && tlBatchOf != this) {
        struct InPlace {
            const SqliteDatabase* previous = tlInlineReadOf;
            explicit InPlace(const SqliteDatabase* db) { tlInlineReadOf = db; }
            ~InPlace() { tlInlineReadOf = previous; }
        };
        try {
            InPlace inPlace(this);
            job.run();
        } catch (const WriterNeeded&) {
            return submit(Mode::Write, std::move(job));
        } catch (...) {
            job.finish(std::current_exception());
            return true;
        }
        job.finish(nullptr);
        return true;
    }
    {
        std::lock_guard<std::mutex> lock(writeMutex_);
        if (stopping_ || queue_.size() >= maxQueued_) return false;
        queue_.push_back(std::move(job));
    }
    writeCv_.notify_one();
    return true;
}

void SqliteDatabase::drain() {
    std::unique_lock<std::mutex> lock(writeMutex_);
    idleCv_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

// A write from a thread of its own (a login on the hashing pool, a tool): queued like any job
// (past the queue's bound: the caller's own pool bounds these), and waited for until the batch
// holding it is committed. The body's own exception wins over the batch's.
void SqliteDatabase::writeAndWait(const std::function<void(Tx&)>& body) {
    // A job's finish that wrote again would wait for the very thread it runs on.
    if (tlWriterOf == this)
        throw std::logic_error("sqlite: a write from a job's finish would wait for itself");
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr own, failure;
    Job job{[&] {
                try {
                    inBatch(body);
                } catch (...) {
                    own = std::current_exception();
                }
            },
            [&](std::exception_ptr f) {
                std::lock_guard<std::mutex> lock(m);
                failure = f;
                done = true;
                cv.notify_one();
            }};
    {
        std::lock_guard<std::mutex> lock(writeMutex_);
        if (stopping_) throw DbUnavailable("sqlite: the database is closing");
        queue_.push_back(std::move(job));
    }
    writeCv_.notify_one();
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return done; });
    if (own) std::rethrow_exception(own);
    if (failure) std::rethrow_exception(failure);
}

void SqliteDatabase::runWriter() {
    tlWriterOf = this;
    for (;;) {
        std::deque<Job> batch;
        {
            std::unique_lock<std::mutex> lock(writeMutex_);
            writeCv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, with every queued job done
            while (!queue_.empty() && batch.size() < kMaxBatch) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
            busy_ = true;
        }
        runBatch(batch);
        checkpointIfDue();
        {
            std::lock_guard<std::mutex> lock(writeMutex_);
            busy_ = false;
        }
        idleCv_.notify_all();
    }
}

bool SqliteDatabase::beginBatch(std::deque<Job>& batch) {
    for (int attempt = 0;; ++attempt) {
        std::exception_ptr failure;
        try {
            writer_->exec("BEGIN IMMEDIATE", {});
            return true;
        } catch (const DbConflict&) {
            // Another process holds the database; wait for it like a busy reader would.
            if (attempt < 8) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2 << attempt));
                continue;
            }
            failure = std::make_exception_ptr(DbUnavailable("sqlite stayed busy"));
        } catch (...) {
            failure = std::current_exception();
        }
        for (Job& j : batch) j.finish(failure);
        batch.clear();
        return false;
    }
}

// Runs the batch's jobs in one transaction and commits it; each job finishes only after the
// commit that holds its changes (or with the reason nothing of them was kept). When SQLite
// rolls the whole transaction back under a job (a full disk, an I/O error), the jobs run so far
// finish with that failure and the rest run in a fresh transaction.
void SqliteDatabase::runBatch(std::deque<Job>& batch) {
    while (!batch.empty()) {
        if (!beginBatch(batch)) return;
        batchLost_ = nullptr;
        std::vector<Job> ran;
        tlBatchOf = this;
        while (!batch.empty() && !batchLost_) {
            ran.push_back(std::move(batch.front()));
            batch.pop_front();
            try {
                ran.back().run();
            } catch (...) {
                // Jobs keep their own failures; anything escaping one is not the batch's.
            }
            if (!batchLost_ && writer_->autocommit())
                batchLost_ =
                    std::make_exception_ptr(DbUnavailable("sqlite: the transaction was lost"));
        }
        tlBatchOf = nullptr;
        std::exception_ptr failure = batchLost_;
        batchLost_ = nullptr;
        if (!failure) {
            try {
                writer_->exec("COMMIT", {});
            } catch (...) {
                failure = std::current_exception();
            }
        }
        if (failure) {
            try {
                writer_->raw("ROLLBACK");
            } catch (...) {
            }
        }
        for (Job& j : ran) j.finish(failure);
    }
}

// One transaction's body inside the running batch, in a savepoint of its own: a body that
// throws rolls back only what it did and gets its exception back.
void SqliteDatabase::inBatch(const std::function<void(Tx&)>& body) {
    if (batchLost_) std::rethrow_exception(batchLost_);
    writer_->exec("SAVEPOINT job", {});
    try {
        body(*writer_);
        writer_->exec("RELEASE job", {});
    } catch (...) {
        std::exception_ptr error = std::current_exception();
        try {
            writer_->exec("ROLLBACK TO job", {});
            writer_->exec("RELEASE job", {});
        } catch (...) {
            // SQLite already rolled the whole transaction back: the batch is lost, for this
            // body's reason.
            batchLost_ = error;
        }
        try {
            std::rethrow_exception(error);
        } catch (const DbConflict& e) {
            throw DbUnavailable(e.what());  // a batch cannot be retried for one body
        }
    }
}

}  // namespace lumba::server::storage
