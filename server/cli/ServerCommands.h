#pragma once
// The operator's commands of lumba-server besides serving: backup, restore and migrate. Each
// prints what it did (or why it could not) after "lumba-server: " and returns the exit code:
// 0 done, 1 failed (nothing changed).
#include "server/cli/ServerCommandLine.h"

namespace lumba::server {

/// A consistent copy of the SQLite database (--db) in line.commandFile, while it is served.
int runBackup(const ServerCommandLine& line);
/// Puts the backup line.commandFile in place of the SQLite database (--db). Refused while a
/// server has the database open; the database it replaces is kept as "<path>.replaced".
int runRestore(const ServerCommandLine& line);
/// Copies the SQLite database (--from, else --db) into the empty database line.migrateTo.
int runMigrate(const ServerCommandLine& line);

}  // namespace lumba::server
