#pragma once
// Storage behind one interface. Game rules are written once as SQL with `?` placeholders; each
// backend binds the values (never pastes them into the text), so player text cannot change
// what a statement does. "FOR UPDATE" locks the row on PostgreSQL and is dropped on SQLite,
// whose write transactions are exclusive anyway.
#include <cstdint>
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

/// One open transaction. Every method throws DbUnavailable when the database is gone.
class Tx {
public:
    virtual ~Tx() = default;
    /// Runs a statement; returns the number of rows it changed.
    virtual int64_t exec(const std::string& sql, const std::vector<Value>& params = {}) = 0;
    virtual std::vector<Row> query(const std::string& sql,
                                   const std::vector<Value>& params = {}) = 0;
    std::optional<Row> queryOne(const std::string& sql, const std::vector<Value>& params = {});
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

class Database {
public:
    enum class Mode { Read, Write };
    virtual ~Database() = default;
    /// Runs `body` in one transaction, committed when it returns and rolled back when it throws
    /// (the exception then propagates). Conflicts are retried a few times with a fresh
    /// transaction, so `body` must be safe to run again.
    virtual void transact(Mode mode, const std::function<void(Tx&)>& body) = 0;
    virtual std::string backend() const = 0;  // "sqlite" or "postgresql"
};

/// Opens "sqlite:PATH" or "postgresql://..." and brings the schema to the current version.
/// Throws std::runtime_error with a clear message when that fails.
std::unique_ptr<Database> openDatabase(const std::string& url, int poolSize);

}  // namespace lumba::server::storage
