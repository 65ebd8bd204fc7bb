// lumba-server: the game server program. Everything but the command line lives in the
// lumba_server library; the command line is read by lumba_server_cli.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "server/cli/ServerCommandLine.h"
#include "server/cli/ServerCommands.h"
#include "server/cli/ServerConfigFile.h"
#include "server/core/Log.h"
#include "server/embedded/EmbeddedServer.h"
#include "server/storage/PostgresDatabase.h"

namespace {

/// The config file read when --config is not given: an installed server's, when there is one.
/// A server run from its build folder reads none, so tests never meet the machine's settings.
std::string defaultConfigFile() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string buildTree = LUMBA_BUILD_TREE;
    // The prefix must end in "/": with a build tree /a/build, a server in /a/build2 is not taken
    // for one run from it. An unreadable link also means no config file.
    if (ec || self.string().rfind(buildTree + "/", 0) == 0) return "";
    const char* file = lumba::server::kDefaultConfigFile;
    return std::filesystem::exists(file, ec) ? file : "";
}

// The handler does nothing but set this flag, since little else may be done inside a signal
// handler; main polls it and does the real shutdown on its own thread.
std::atomic<bool> gStop{false};
void onSignal(int) {
    gStop = true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lumba::server;
    storage::enablePostgres();
    const char* envSecret = std::getenv("LUMBA_PAYMENT_SECRET");
    ServerCommandLineResult parsed =
        parseServerCommandLine(std::vector<std::string>(argv + 1, argv + argc),
                               envSecret ? envSecret : "", defaultConfigFile());
    if (!parsed.error.empty()) {
        std::cerr << "lumba-server: " << parsed.error << " (see --help)\n";
        return 2;
    }
    if (parsed.line.help) {
        std::cout << serverHelpText();
        return 0;
    }
    setLogLevel(parsed.line.logLevel);
    // The maintenance commands return here, before the signal handlers are set, so Ctrl+C keeps
    // its default effect on them unless they change it.
    switch (parsed.line.command) {
        case ServerCommand::Backup:
            return runBackup(parsed.line);
        case ServerCommand::Restore:
            return runRestore(parsed.line);
        case ServerCommand::Migrate:
            return runMigrate(parsed.line);
        case ServerCommand::Serve:
            break;
    }
    const ServerOptions& o = parsed.line.options;

    // Set before start(): a stop signal that arrives while the server is starting is remembered in
    // gStop, and the wait loop below then ends at its first test.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Without this, writing to a connection whose peer has gone could end the process; ignored,
    // the write fails with EPIPE instead.
    std::signal(SIGPIPE, SIG_IGN);
    EmbeddedServer server(o);
    try {
        server.start();
    } catch (const std::exception& e) {
        std::cerr << "lumba-server: " << e.what() << "\n";
        return 1;
    }
    if (o.settings.hashCost.memLimit < HashCost::production().memLimit)
        logWarning("minimum password hashing cost (for tests only)");
    logNotice("listening on " + server.baseUrl());
    logNotice("data in " + databaseForLog(o.database));
    if (!parsed.line.configFile.empty()) logNotice("settings from " + parsed.line.configFile);
    const std::string& portFile = parsed.line.portFile;
    if (!portFile.empty()) {
        // The temporary stream is closed at the end of this statement, so the rename puts a
        // finished file in place and a reader waiting for it does not find a half-written port.
        std::ofstream(portFile + ".tmp") << server.port() << "\n";
        std::rename((portFile + ".tmp").c_str(), portFile.c_str());
    }
    while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.stop();
    return 0;
}
