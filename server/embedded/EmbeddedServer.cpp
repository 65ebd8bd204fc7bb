/*
 * Builds the server as a chain: the database, the game service on top of it, and the HTTP server
 * on top of that. start() assembles the chain in a local and moves it into parts_ last; a non-null
 * parts_ is what start() and stop() take to mean running, so repeated calls do nothing.
 */
#include "server/embedded/EmbeddedServer.h"

#include <sodium.h>

#include <stdexcept>

#include "server/economy/Economy.h"
#include "server/game/GameService.h"
#include "server/storage/Database.h"

namespace lumba::server {

// Members are destroyed in reverse order, so http goes first and db last, after the game built on
// it.
struct EmbeddedServer::Parts {
    std::unique_ptr<storage::Database> db;
    std::unique_ptr<GameService> game;
    std::unique_ptr<HttpServer> http;
};

EmbeddedServer::EmbeddedServer(ServerOptions options) : options_(std::move(options)) {
    clock_ = options_.clock ? options_.clock : std::make_shared<SystemClock>();
}

EmbeddedServer::~EmbeddedServer() {
    stop();
}

void EmbeddedServer::start() {
    if (parts_) return;
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
    auto parts = std::make_unique<Parts>();
    Economy economy = loadEconomy(options_.economyFile);
    parts->db = storage::openDatabase(options_.database, options_.dbPoolSize, options_.dbQueue);
    parts->game =
        std::make_unique<GameService>(*parts->db, std::move(economy), *clock_, options_.settings);
    parts->http = std::make_unique<HttpServer>(*parts->game, options_.limits);
    try {
        port_ = parts->http->listen(options_.host, options_.port);
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot listen on " + options_.host + ":" +
                                 std::to_string(options_.port) + ": " + e.what());
    }
    parts->http->start();
    // A throw before this point destroys the local chain and leaves parts_ null, so start() can be
    // tried again.
    parts_ = std::move(parts);
}

void EmbeddedServer::stop() {
    if (!parts_) return;
    parts_->http->stop();
    parts_.reset();
}

std::string EmbeddedServer::baseUrl() const {
    const std::string host =
        options_.host.find(':') != std::string::npos ? "[" + options_.host + "]" : options_.host;
    return "http://" + host + ":" + std::to_string(port_) + "/";
}

}  // namespace lumba::server
