#pragma once
// The game server as an object, for the desktop game (which starts it in-process on a loopback
// port with its SQLite file in the player's data folder), the lumba-server program and tests.
//
//   lumba::server::ServerOptions o;
//   o.database = "sqlite:" + dataDir + "/lumba.db";
//   lumba::server::EmbeddedServer server(o);
//   server.start();                       // throws std::runtime_error with a clear message
//   std::string url = server.baseUrl();   // "http://127.0.0.1:PORT/"
//   server.stop();                        // also done by the destructor
#include <cstdint>
#include <memory>
#include <string>

#include "server/core/Clock.h"
#include "server/game/Settings.h"
#include "server/http/HttpServer.h"

namespace lumba::server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    uint16_t port = 0;  // 0: an ephemeral port, see EmbeddedServer::port()
    std::string database = "sqlite:lumba.db";
    std::string economyFile;  // empty: the built-in default economy
    Settings settings;
    HttpLimits limits;
    size_t dbQueue = 0;  // requests waiting for the database; 0: the backend's default
    int dbPoolSize = 0;  // SQLite readers or PostgreSQL connections; 0: the backend's default
    std::shared_ptr<const Clock> clock;  // null: the system clock
};

class EmbeddedServer {
public:
    explicit EmbeddedServer(ServerOptions options);
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    /// Loads the economy, opens (and migrates) the database, binds and starts serving.
    void start();
    void stop();
    uint16_t port() const { return port_; }
    std::string baseUrl() const;

private:
    ServerOptions options_;
    std::shared_ptr<const Clock> clock_;
    struct Parts;
    std::unique_ptr<Parts> parts_;
    uint16_t port_ = 0;
};

}  // namespace lumba::server
