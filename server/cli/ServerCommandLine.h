#pragma once
// The lumba-server command line, parsed into the server's options.
//
// Options are read from left to right; one given twice keeps its last value. A bad command line
// gives an error text ("unknown option X", "X needs a value", "bad value for X: why"); the
// program prints it after "lumba-server: " and exits with code 2. Nothing is half-applied.
//
// The settings of a config file (ServerConfigFile.h) come first, so the command line wins:
// the file named by --config FILE, else the default file handed in (an installed server's
// /etc/lumba/server.conf when it exists). A first word names a command other than serving:
//   lumba-server backup FILE [options]     a consistent copy of the SQLite database (--db)
//   lumba-server restore FILE [options]    puts a backup in place of the stopped database
//   lumba-server migrate --to URL [--from URL] [options]
//                                          copies the database (--from, else --db) into an
//                                          empty one of the other backend
#include <string>
#include <vector>

#include "server/core/Log.h"
#include "server/embedded/EmbeddedServer.h"

namespace lumba::server {

enum class ServerCommand { Serve, Backup, Restore, Migrate };

struct ServerCommandLine {
    ServerCommand command = ServerCommand::Serve;
    ServerOptions options;  ///< port 8080 unless --listen says otherwise
    std::string portFile;   ///< where to write the bound port once listening ("" = nowhere)
    LogLevel logLevel = LogLevel::Warning;
    bool help = false;
    std::string configFile;   ///< the config file that was read ("" = none)
    std::string commandFile;  ///< backup, restore: the copy's path
    std::string migrateTo;    ///< migrate: the database to fill (options.database is the source)
};

struct ServerCommandLineResult {
    ServerCommandLine line;
    std::string error;  ///< empty when the command line is valid
};

/// `envPaymentSecret` is LUMBA_PAYMENT_SECRET's value ("" when unset); --payment-secret-file
/// replaces it. `defaultConfigFile` is read when --config is not given ("" = no file).
ServerCommandLineResult parseServerCommandLine(const std::vector<std::string>& args,
                                               const std::string& envPaymentSecret,
                                               const std::string& defaultConfigFile = "");
/// The --help text.
std::string serverHelpText();

/// Where a database URL keeps its data, safe to log: a SQLite file as an absolute path; a
/// PostgreSQL URL without its user, password and parameters.
std::string databaseForLog(const std::string& url);

}  // namespace lumba::server
