/*
 * Turns a database URL into an open backend and supplies the backend-independent parts of rows and
 * transactions. The URL's prefix picks the backend; PostgreSQL is reached through a registered
 * function pointer, so setPostgresOpener must run before such a URL is opened. The Tx helpers rest
 * on the virtual query(), so a backend's override serves them too.
 */
#include "server/storage/Database.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <thread>

#include "server/storage/SqliteDatabase.h"

namespace lumba::server::storage {

int64_t Row::i(size_t c) const {
    const Value& v = cols.at(c);
    if (auto p = std::get_if<int64_t>(&v)) return *p;
    if (auto s = std::get_if<std::string>(&v)) {
        int64_t out = 0;
        // Stops at the first non-digit: "12abc" reads 12, while "abc", "+5" or a number too large
        // for int64_t leaves 0.
        std::from_chars(s->data(), s->data() + s->size(), out);
        return out;
    }
    return 0;
}

std::string Row::s(size_t c) const {
    const Value& v = cols.at(c);
    if (auto p = std::get_if<std::string>(&v)) return *p;
    if (auto n = std::get_if<int64_t>(&v)) return std::to_string(*n);
    return {};
}

std::optional<Row> Tx::queryOne(const std::string& sql, const std::vector<Value>& params) {
    auto rows = query(sql, params);
    if (rows.empty()) return std::nullopt;
    // Rows after the first are dropped, not reported as an error.
    return std::move(rows.front());
}

std::vector<std::vector<Row>> Tx::queryEach(const std::vector<Statement>& statements) {
    std::vector<std::vector<Row>> out;
    out.reserve(statements.size());
    for (const Statement& s : statements) out.push_back(query(s.sql, s.params));
    return out;
}

namespace {
std::atomic<PostgresOpener> postgresOpener{nullptr};
}  // namespace

void setPostgresOpener(PostgresOpener opener) {
    postgresOpener = opener;
}

std::unique_ptr<Database> openDatabase(const std::string& url, int poolSize, size_t maxQueued) {
    // Searching back from position 0 matches only a prefix. With poolSize 0, 12 cores give 16
    // readers; an unknown core count (0) gives 8.
    if (url.rfind("sqlite:", 0) == 0)
        // Reads run on the server's I/O threads (one per core) and its hashing threads: a
        // reader each, so none waits for another's connection.
        return std::make_unique<SqliteDatabase>(
            url.substr(7),
            poolSize > 0 ? poolSize
                         : std::max(8, static_cast<int>(std::thread::hardware_concurrency()) + 4),
            maxQueued > 0 ? maxQueued : SqliteDatabase::kDefaultMaxQueued);
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        // Loaded once, so the pointer tested is the one called.
        if (PostgresOpener open = postgresOpener.load()) return open(url, poolSize, maxQueued);
        throw std::runtime_error(
            "this program has no PostgreSQL backend: its database must be sqlite:PATH");
    }
    throw std::runtime_error("--db must be sqlite:PATH or postgresql://...: got an unknown scheme");
}

}  // namespace lumba::server::storage
