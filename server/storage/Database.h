#pragma once
// Storage behind one interface. Game rules are written once as SQL with `?` placeholders; each
// backend binds the values (never pastes them into the text), so player text cannot change
// what a statement does. "FOR UPDATE" locks the row on PostgreSQL and is dropped on SQLite,
// whose write transactions are exclusive anyway.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace lumba::server::storage {

using Value = std::variant<std::nullptr_t, int64_t, std::string>;

struct Row {
    std::vector<Value> cols;
    int64_t i(size_t c) const;      // integer column (text is converted; null reads 0)
    std::string s(size_t c) const;  // text column (integers are formatted; null reads "")
    bool isNull(size_t c) const { return std::holds_alternative<std::nullptr_t>(cols.at(c)); }
};

/// A statement and its values.
struct Statement {
    std::string sql;
    std::vector<Value> params;
};

/// One open transaction. Every method throws DbUnavailable when the database is gone.
class Tx {
public:
    virtual ~Tx() = default;
    /// Runs a statement; returns the number of rows it changed.
    virtual int64_t exec(const std::string& sql, const std::vector<Value>& params = {}) = 0;
    /// Runs a statement whose outcome the caller does not read: a backend may send it with the
    /// next statement or the commit instead of waiting for it (a failure then surfaces there,
    /// and fails the transaction all the same). By default it runs at once.
    virtual void execLater(const std::string& sql, const std::vector<Value>& params = {}) {
        exec(sql, params);
    }
    virtual std::vector<Row> query(const std::string& sql,
                                   const std::vector<Value>& params = {}) = 0;
    std::optional<Row> queryOne(const std::string& sql, const std::vector<Value>& params = {});
    /// Runs the statements one after the other and returns the rows of each. None may need
    /// another's result (each sees the others' effects, in order): a backend may send them at
    /// once. By default they run one by one.
    virtual std::vector<std::vector<Row>> queryEach(const std::vector<Statement>& statements);
};

/// The database cannot be reached or failed; the request gets an error reply.
struct DbUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};
/// The database's disk is full: nothing could be written. A DbUnavailable,
/// so callers that do not tell them apart still refuse the request.
struct DbFull : DbUnavailable {
    using DbUnavailable::DbUnavailable;
};
/// A transaction lost a race (busy, serialization failure, deadlock); it is retried.
struct DbConflict : std::runtime_error {
    using std::runtime_error::runtime_error;
};
/// A unique key was violated (e.g. a user name taken between check and insert).
struct DbUniqueViolation : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Thrown by transact(Write) on a thread that must not wait for a commit (a job submitted as a
/// read and run on the caller's thread): the job is run again on the writer. Not a
/// std::exception, so handlers that turn failures into replies let it through.
struct WriterNeeded {};

/// A request's database work, queued by Database::submit. `run` does the work through
/// transact() and keeps its own result; `finish` is called once after it, with null when all
/// that `run` wrote is durable, or with the failure of the commit that held it (nothing `run`
/// wrote was kept, so its result must not be told to anyone). `run` may be called more than
/// once (its first attempt having thrown WriterNeeded); it must not throw anything else.
struct Job {
    std::function<void()> run;
    std::function<void(std::exception_ptr failure)> finish;
};

class Database {
public:
    enum class Mode { Read, Write };
    virtual ~Database() = default;
    /// Queues `job`, whose transactions are all of `mode` (a Read job may still write: it then
    /// moves to the writer). False at once, with nothing run, when the queue is full, so the
    /// caller can answer "busy". A Read job may run and finish on the calling thread before
    /// this returns; other jobs run and finish on the database's own threads.
    virtual bool submit(Mode mode, Job job) = 0;
    /// Returns once every job submitted so far has finished (for shutting down).
    virtual void drain() = 0;
    /// Runs `body` in one transaction, committed when it returns and rolled back when it throws
    /// (the exception then propagates). Conflicts are retried a few times with a fresh
    /// transaction, so `body` must be safe to run again.
    virtual void transact(Mode mode, const std::function<void(Tx&)>& body) = 0;
    virtual std::string backend() const = 0;  // "sqlite" or "postgresql"
};

/// Opens "sqlite:PATH" or "postgresql://..." and brings the schema to the current version.
/// Throws std::runtime_error with a clear message when that fails.
/// `poolSize`: SQLite's reader connections, or PostgreSQL's connections (shared by its read loop
/// and the threads that run its writes); 0 picks the backend's default. `maxQueued`: jobs that may
/// wait (for the writer, for a thread) before submit() refuses; 0 picks the backend's default.
/// A postgresql:// URL needs the PostgreSQL backend, which programs that serve or copy such
/// databases link and enable (enablePostgres() in PostgresDatabase.h); the game's embedded server
/// does without it. Without it, such a URL is refused with a message saying so.
std::unique_ptr<Database> openDatabase(const std::string& url, int poolSize, size_t maxQueued = 0);

/// What opens a postgresql:// URL (set by enablePostgres()).
using PostgresOpener = std::unique_ptr<Database> (*)(const std::string& url, int poolSize,
                                                     size_t maxQueued);
void setPostgresOpener(PostgresOpener opener);

}  // namespace lumba::server::storage
