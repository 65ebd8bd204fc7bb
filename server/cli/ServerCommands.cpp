/*
 * Carries out backup, restore and migrate for an operator and turns each outcome into an exit
 * code. Backup and restore first reduce --db to a file path and then judge files with
 * sqlite_file::check, backup also after copying. Restore has a fixed order: check the backup,
 * refuse a database in use, move the old one aside, put the backup in its place, then hand the
 * file back to its former owner. Migrate leaves the work to copyDatabase and reports the counts it
 * returns.
 */
#include "server/cli/ServerCommands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "server/storage/CopyDatabase.h"
#include "server/storage/SqliteFile.h"

namespace lumba::server {
namespace {

namespace sqlite_file = storage::sqlite_file;

// Returns 1 so that a command can print its reason and end in one statement, `return failed(...)`.
int failed(const std::string& why) {
    std::cerr << "lumba-server: " << why << "\n";
    return 1;
}

/// The SQLite file of --db, or "" with a message when --db is not SQLite.
std::string sqlitePath(const ServerCommandLine& line, const char* command) {
    const std::string& url = line.options.database;
    // rfind from position 0 can match only at the start of the URL. 7 is the length of "sqlite:",
    // so sqlite:data/a.db gives data/a.db.
    if (url.rfind("sqlite:", 0) == 0) return url.substr(7);
    std::cerr << "lumba-server: " << command << " works on a SQLite database (--db sqlite:PATH); "
              << "a PostgreSQL database is backed up with the PostgreSQL tools\n";
    return "";
}

// The reason for a failed check, led by the path. Sound gives "", so callers rule that state out
// before they build a message.
std::string whyNotSound(const std::string& path, const sqlite_file::Check& c) {
    switch (c.state) {
        case sqlite_file::State::Absent:
            return path + ": no such database";
        case sqlite_file::State::NotAFile:
            return path + ": not a file";
        case sqlite_file::State::Damaged:
            return path + ": damaged (" + c.problem + ")";
        case sqlite_file::State::Sound:
            break;
    }
    return "";
}

}  // namespace

int runBackup(const ServerCommandLine& line) {
    const std::string path = sqlitePath(line, "backup");
    if (path.empty()) return 1;
    const sqlite_file::Check c = sqlite_file::check(path);
    if (c.state != sqlite_file::State::Sound) return failed(whyNotSound(path, c));
    std::string error;
    if (!sqlite_file::backUp(path, line.commandFile, error)) return failed(error);
    // The copy is read back before success is reported: exit code 0 means that the written file
    // passed the same check as its source.
    const sqlite_file::Check copy = sqlite_file::check(line.commandFile);
    if (copy.state != sqlite_file::State::Sound)
        return failed("the copy did not pass the check: " + whyNotSound(line.commandFile, copy));
    std::cerr << "lumba-server: backed up " << databaseForLog(line.options.database) << " to "
              << line.commandFile << "\n";
    return 0;
}

int runRestore(const ServerCommandLine& line) {
    const std::string path = sqlitePath(line, "restore");
    if (path.empty()) return 1;
    // The backup is checked before the target is touched, so a damaged or absent one leaves the
    // current database where it was.
    const sqlite_file::Check copy = sqlite_file::check(line.commandFile);
    if (copy.state != sqlite_file::State::Sound)
        return failed("cannot restore " + whyNotSound(line.commandFile, copy));
    if (sqlite_file::inUse(path))
        return failed(path + " is open in a running server; stop it before restoring");
    std::string error, keptAs;
    struct stat old {};
    // The owner is recorded now because the move below takes the file away from this path. When
    // there is no old database, the move and the change of owner are both skipped.
    const bool hadOne = ::lstat(path.c_str(), &old) == 0;
    // The journal files go with the old database: replayed into the restored one they would
    // damage it.
    if (hadOne && (keptAs = sqlite_file::moveAside(path, error, ".replaced")).empty())
        return failed(error);
    if (!sqlite_file::restore(line.commandFile, path, error)) return failed(error);
    // Restored by root for a service with a user of its own, the file keeps that user as owner.
    if (hadOne && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
        ::chown(path.c_str(), old.st_uid, old.st_gid) != 0)
        std::cerr << "lumba-server: warning: cannot give " << path
                  << " the owner of the database it replaced: " << std::strerror(errno) << "\n";
    std::cerr << "lumba-server: restored " << line.commandFile << " to "
              << databaseForLog(line.options.database)
              << (keptAs.empty() ? "" : "; the database it replaced is " + keptAs) << "\n";
    return 0;
}

int runMigrate(const ServerCommandLine& line) {
    const storage::CopyResult r = storage::copyDatabase(line.options.database, line.migrateTo);
    if (!r.error.empty())
        return failed("migrate: " + r.error + " (no rows were written to " +
                      databaseForLog(line.migrateTo) + ")");
    // Two tables of 3 and 5 rows are reported as 8 rows of 2 tables.
    int64_t total = 0;
    for (const auto& [table, rows] : r.rows) total += rows;
    std::cerr << "lumba-server: copied " << total << " rows of " << r.rows.size() << " tables from "
              << databaseForLog(line.options.database) << " to " << databaseForLog(line.migrateTo)
              << "\n";
    return 0;
}

}  // namespace lumba::server
