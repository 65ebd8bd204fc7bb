// lumba-server: the game server program. Everything but the command line lives in the
// lumba_server library.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "server/core/Log.h"
#include "server/embedded/EmbeddedServer.h"

namespace {

const char* kHelp = R"(usage: lumba-server [options]

  --listen HOST:PORT        address to serve (default 127.0.0.1:8080; port 0 = any free port)
  --db sqlite:PATH          SQLite database file (default sqlite:lumba.db)
  --db postgresql://...     PostgreSQL database (several servers may share it)
  --economy FILE            economy file (JSON); default: the built-in server/economy/default.json
  --allow-platform-login    accept platform-account logins (off: they share one fixed password)
  --platform-password P     the platform-account password (default 731946)
  --payment-secret-file F   file holding the payment sandbox secret (or env LUMBA_PAYMENT_SECRET);
                            without it PayConfirm is disabled
  --session-idle SECONDS    end sessions unused this long (default 1800)
  --session-max SECONDS     end sessions this long after login (default 86400)
  --account-rate N          AutoRegister/Register/Login per minute and IP (default 30, 0 = off)
  --hash-cost default|minimum   argon2id cost (minimum is for tests only)
  --threads N               I/O threads (default: 16 per core, at most 64)
  --connections-per-ip N    open connections one address may hold (default 256, 0 = no cap;
                            behind a proxy every player has the proxy's address)
  --log access|errors|quiet     what to log on stderr (default errors)
  --port-file FILE          write the bound port to FILE once listening
  --help                    this text
)";

std::atomic<bool> gStop{false};
void onSignal(int) {
    gStop = true;
}

bool needValue(int i, int argc, const std::string& opt) {
    if (i + 1 < argc) return true;
    std::cerr << "lumba-server: " << opt << " needs a value (see --help)\n";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lumba::server;
    ServerOptions o;
    o.port = 8080;
    std::string portFile;
    if (const char* s = std::getenv("LUMBA_PAYMENT_SECRET")) o.settings.paymentSecret = s;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        try {
            if (a == "--help" || a == "-h") {
                std::cout << kHelp;
                return 0;
            } else if (a == "--listen") {
                if (!needValue(i, argc, a)) return 2;
                std::string v = argv[++i];
                auto colon = v.rfind(':');
                if (colon == std::string::npos)
                    throw std::invalid_argument("--listen wants HOST:PORT");
                o.host = v.substr(0, colon);
                if (o.host.size() > 2 && o.host.front() == '[')
                    o.host = o.host.substr(1, o.host.size() - 2);
                int port = std::stoi(v.substr(colon + 1));
                if (port < 0 || port > 65535) throw std::invalid_argument("port out of range");
                o.port = static_cast<uint16_t>(port);
            } else if (a == "--db") {
                if (!needValue(i, argc, a)) return 2;
                o.database = argv[++i];
            } else if (a == "--economy") {
                if (!needValue(i, argc, a)) return 2;
                o.economyFile = argv[++i];
            } else if (a == "--allow-platform-login") {
                o.settings.allowPlatformLogin = true;
            } else if (a == "--platform-password") {
                if (!needValue(i, argc, a)) return 2;
                o.settings.platformPassword = argv[++i];
            } else if (a == "--payment-secret-file") {
                if (!needValue(i, argc, a)) return 2;
                std::ifstream in(argv[++i]);
                if (!in) throw std::invalid_argument("cannot read the payment secret file");
                std::getline(in, o.settings.paymentSecret);
            } else if (a == "--session-idle") {
                if (!needValue(i, argc, a)) return 2;
                o.settings.sessionIdleSeconds = std::stoi(argv[++i]);
            } else if (a == "--session-max") {
                if (!needValue(i, argc, a)) return 2;
                o.settings.sessionMaxSeconds = std::stoi(argv[++i]);
            } else if (a == "--account-rate") {
                if (!needValue(i, argc, a)) return 2;
                o.settings.accountPerMinute = std::stod(argv[++i]);
            } else if (a == "--hash-cost") {
                if (!needValue(i, argc, a)) return 2;
                std::string v = argv[++i];
                if (v == "minimum")
                    o.settings.hashCost = HashCost::minimum();
                else if (v != "default")
                    throw std::invalid_argument("--hash-cost is default or minimum");
            } else if (a == "--threads") {
                if (!needValue(i, argc, a)) return 2;
                o.limits.ioThreads = std::stoi(argv[++i]);
            } else if (a == "--connections-per-ip") {
                if (!needValue(i, argc, a)) return 2;
                o.limits.connectionsPerIp = std::stoi(argv[++i]);
                if (o.limits.connectionsPerIp < 0) throw std::invalid_argument("negative");
            } else if (a == "--log") {
                if (!needValue(i, argc, a)) return 2;
                std::string v = argv[++i];
                setLogLevel(v == "access"  ? LogLevel::Access
                            : v == "quiet" ? LogLevel::Quiet
                                           : LogLevel::Errors);
            } else if (a == "--port-file") {
                if (!needValue(i, argc, a)) return 2;
                portFile = argv[++i];
            } else {
                std::cerr << "lumba-server: unknown option " << a << " (see --help)\n";
                return 2;
            }
        } catch (const std::exception& e) {
            std::cerr << "lumba-server: bad value for " << a << ": " << e.what() << "\n";
            return 2;
        }
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGPIPE, SIG_IGN);
    EmbeddedServer server(o);
    try {
        server.start();
    } catch (const std::exception& e) {
        std::cerr << "lumba-server: " << e.what() << "\n";
        return 1;
    }
    if (o.settings.hashCost.memLimit < HashCost::production().memLimit)
        logInfo("warning: minimum password hashing cost (for tests only)");
    logInfo("listening on " + server.baseUrl());
    if (!portFile.empty()) {
        std::ofstream(portFile + ".tmp") << server.port() << "\n";
        std::rename((portFile + ".tmp").c_str(), portFile.c_str());
    }
    while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.stop();
    return 0;
}
