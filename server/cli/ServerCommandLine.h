#pragma once
// The lumba-server command line, parsed into the server's options.
//
// Options are read from left to right; one given twice keeps its last value. A bad command line
// gives an error text ("unknown option X", "X needs a value", "bad value for X: why"); the
// program prints it after "lumba-server: " and exits with code 2. Nothing is half-applied.
#include <string>
#include <vector>

#include "server/core/Log.h"
#include "server/embedded/EmbeddedServer.h"

namespace lumba::server {

struct ServerCommandLine {
    ServerOptions options;  ///< port 8080 unless --listen says otherwise
    std::string portFile;   ///< where to write the bound port once listening ("" = nowhere)
    LogLevel logLevel = LogLevel::Warning;
    bool help = false;
};

struct ServerCommandLineResult {
    ServerCommandLine line;
    std::string error;  ///< empty when the command line is valid
};

/// `envPaymentSecret` is LUMBA_PAYMENT_SECRET's value ("" when unset); --payment-secret-file
/// replaces it.
ServerCommandLineResult parseServerCommandLine(const std::vector<std::string>& args,
                                               const std::string& envPaymentSecret);
/// The --help text.
std::string serverHelpText();

/// Where a database URL keeps its data, safe to log: a SQLite file as an absolute path; a
/// PostgreSQL URL without its user, password and parameters.
std::string databaseForLog(const std::string& url);

}  // namespace lumba::server
