/*
 * Judges, sets aside, copies and puts back an SQLite database by its path alone, with no state
 * kept between calls. Reading goes through a short-lived read-only connection, while the lock
 * probe opens its own read-write one. Both copying functions build the new file under a ".tmp"
 * name and rename it last, so a failure before that leaves the old destination as it was. Failures
 * come back as text, in the result or through `error`.
 */
#include "server/storage/SqliteFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace lumba::server::storage::sqlite_file {
namespace {

namespace fs = std::filesystem;
// SQLite finds these by the database's exact name, so they must take the new name along with it.
constexpr const char* kJournalSuffixes[] = {"-wal", "-shm"};

// One read-only connection, closed on every path out.
class ReadOnly {
public:
    explicit ReadOnly(const std::string& path) {
        rc_ = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                              nullptr);
    }
    // SQLite can hand back a handle even when opening fails, so it is closed whatever rc_ says;
    // closing null does nothing.
    ~ReadOnly() { sqlite3_close(db_); }
    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3* db() const { return db_; }
    std::string error() const { return db_ ? sqlite3_errmsg(db_) : "out of memory"; }

private:
    sqlite3* db_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

// Looks at the name itself without following links: a dangling link counts as existing, so check()
// reports it as NotAFile, not Absent.
bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace

Check check(const std::string& path) {
    std::error_code ec;
    if (!exists(path)) return {};
    if (!fs::is_regular_file(path, ec)) return {State::NotAFile, ""};
    const auto size = fs::file_size(path, ec);
    if (ec) return {State::Damaged, "cannot be read: " + ec.message()};
    // Must come before the open: SQLite takes a 0-byte file for a valid empty database, which
    // would pass the check.
    if (size == 0) return {State::Damaged, "the file is empty"};
    ReadOnly db(path);
    if (!db.ok()) return {State::Damaged, db.error()};
    sqlite3_stmt* st = nullptr;
    // Opening does not read the file's header, so a file that is not a database can first fail
    // here.
    if (sqlite3_prepare_v2(db.db(), "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK)
        return {State::Damaged, db.error()};
    std::string verdict;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // A sound file gives the single row "ok", a broken one a row per problem. The first is
        // kept, but the loop runs on so that rc shows whether the check finished.
        if (verdict.empty() && text) verdict = text;
    }
    const std::string stepError = rc == SQLITE_DONE ? "" : db.error();
    sqlite3_finalize(st);
    if (!stepError.empty()) return {State::Damaged, stepError};
    if (verdict != "ok")
        return {State::Damaged, verdict.empty() ? "the check found errors" : verdict};
    return {State::Sound, ""};
}

std::string moveAside(const std::string& path, std::string& error, const std::string& suffix) {
    // A lone leftover journal also makes a name taken, or the renames below could overwrite it or
    // pair it with the wrong database.
    auto taken = [](const std::string& base) {
        if (exists(base)) return true;
        for (const char* s : kJournalSuffixes)
            if (exists(base + s)) return true;
        return false;
    };
    std::string target = path + suffix;
    // With "a.db.damaged" and "a.db.damaged.2-wal" present, n reaches 3 and the target is
    // "a.db.damaged.3".
    for (int n = 2; taken(target); ++n) target = path + suffix + "." + std::to_string(n);
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        error = "cannot move " + path + " aside: " + ec.message();
        return {};
    }
    for (const char* s : kJournalSuffixes) {
        if (!exists(path + s)) continue;
        fs::rename(path + s, target + s, ec);
        if (ec) {
            // Left behind, the journal would be replayed into the next database.
            error = "cannot move " + path + s + " aside: " + ec.message();
            return {};
        }
    }
    return target;
}

bool backUp(const std::string& path, const std::string& copy, std::string& error) {
    const std::string tmp = copy + ".tmp";
    std::error_code ec;
    // A leftover from an interrupted run would make the O_EXCL create below fail.
    fs::remove(tmp, ec);
    ReadOnly db(path);
    if (!db.ok()) {
        error = "cannot open " + path + ": " + db.error();
        return false;
    }
    // VACUUM INTO fills an empty file: made owner-only first, the copy is never readable by
    // others, not even while it is written.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + tmp + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db.db(), "VACUUM INTO ?", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        // Binding the name spares quoting it inside the SQL.
        sqlite3_bind_text(st, 1, tmp.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE && rc != SQLITE_OK) {
        error = "cannot copy " + path + ": " + db.error();
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, copy, ec);
    if (ec) {
        error = "cannot replace " + copy + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool inUse(const std::string& path) {
    if (!exists(path)) return false;
    sqlite3* db = nullptr;
    bool busy = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
        SQLITE_OK) {
        // No busy timeout: a lock held by another process is the answer, not a wait.
        sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
        // In WAL mode this alone would succeed beside idle connections; the exclusive locking mode
        // makes it need the whole file. Errors other than a held lock count as not in use.
        const int rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        busy = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
        if (rc == SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return busy;
}

bool restore(const std::string& copy, const std::string& path, std::string& error) {
    const std::string tmp = path + ".tmp";
    std::error_code ec;
    fs::remove(tmp, ec);
    fs::copy_file(copy, tmp, fs::copy_options::overwrite_existing, ec);
    // Permissions are narrowed before the rename, so `path` never appears with the mode of `copy`.
    if (!ec) fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write, ec);
    if (!ec) fs::rename(tmp, path, ec);
    if (ec) {
        // The message is built first because the remove below overwrites ec.
        error = "cannot restore " + copy + " to " + path + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace lumba::server::storage::sqlite_file
