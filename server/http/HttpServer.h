#pragma once
// The HTTP/1.1 front of the game server (Boost.Beast, asynchronous). GET only; the first path
// segment names the endpoint. Every read has a deadline (slow or idle clients are cut off),
// headers and bodies have size limits, and password-hashing endpoints run on their own bounded
// pool. "Ping" answers an empty success without touching the database (for benchmarks).
// One peer address may hold only so many connections; when the process runs out of file
// descriptors the listener pauses (with a log line) instead of retrying in a busy loop.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/game/GameService.h"

namespace lumba::server {

struct HttpLimits {
    size_t headerLimit = 8 * 1024;                 // bytes of request line and headers
    size_t bodyLimit = 0;                          // GET requests carry no body
    std::chrono::milliseconds readTimeout{10000};  // to receive one whole request (also idle)
    std::chrono::milliseconds writeTimeout{10000};
    /// Connections one peer address may hold open at once; the next one is answered 503 and
    /// closed. 0: no cap (behind a proxy, where every player has the proxy's address).
    int connectionsPerIp = 256;
    int ioThreads = 0;  // 0: 16 per core, at most 64
    int hashThreads = 2;
    size_t hashQueue = 64;
};

class HttpServer {
public:
    HttpServer(GameService& game, HttpLimits limits);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Binds and listens; port 0 picks a free one. Returns the bound port. Throws on failure.
    uint16_t listen(const std::string& host, uint16_t port);
    void start();  // runs the I/O threads
    void stop();   // closes the listener and every connection, joins the threads

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace lumba::server
