#pragma once
// The SQLite database file of the embedded server, looked at before the server opens it: whether
// it is sound, moving a damaged one aside with its journal files, and a consistent copy of a
// sound one to fall back on.
//
//   check(path):        Absent; NotAFile (a folder or device at the name: left for the server
//                       to refuse); Sound (opens read-only and passes SQLite's quick check); or
//                       Damaged with the reason (0 bytes, not a database, fails the check).
//                       Nothing is written.
//   moveAside(path):    renames path and its "-wal" and "-shm" files to "<path>.damaged"
//                       (".damaged.2", ... when taken; another suffix when given), so the kept
//                       copy stays whole; returns the new name, empty with `error` when the
//                       rename fails.
//   inUse(path):        whether a process has the database open (a server serving it): its
//                       connections keep a shared lock on the file, so an exclusive one fails.
//   backUp(path, copy): writes a consistent copy of a sound database (VACUUM INTO a temporary
//                       name, then renamed over `copy`), owner-only from its creation (0600:
//                       it holds password hashes and session keys). Safe while the server is
//                       running, from another process too.
//   restore(copy, path): copies a sound backup to `path` (0600).
#include <string>

namespace lumba::server::storage::sqlite_file {

enum class State { Absent, NotAFile, Sound, Damaged };
struct Check {
    State state = State::Absent;
    std::string problem;  // when Damaged
};

Check check(const std::string& path);
std::string moveAside(const std::string& path, std::string& error,
                      const std::string& suffix = ".damaged");
bool inUse(const std::string& path);
bool backUp(const std::string& path, const std::string& copy, std::string& error);
bool restore(const std::string& copy, const std::string& path, std::string& error);

}  // namespace lumba::server::storage::sqlite_file
