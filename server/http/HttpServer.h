#pragma once
// The HTTP/1.1 front of the game server (Boost.Beast, asynchronous). GET only; the first path
// segment names the endpoint. Every read has a deadline (slow or idle clients are cut off),
// headers and bodies have size limits. The I/O threads (one per core the process may run on)
// read, parse and write; the database's work is submitted to the database (reads run at once,
// writes queue for its writer, both bounded: a full queue answers "busy" at once), and
// password-hashing endpoints run on their own bounded pool, so neither a commit nor a burst of
// logins holds the threads that serve everybody else. "Ping" answers an empty success on the
// I/O thread without touching the database (for benchmarks).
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
    /// 0: one per core the process may run on (its CPU affinity, so `taskset` is obeyed).
    int ioThreads = 0;
    int hashThreads = 2;
    size_t hashQueue = 64;
};

/// Cores this process may run on (sched_getaffinity), at least 1.
int affinityCores();
/// The I/O threads `limits` gives on `cores` cores.
int ioThreadCount(const HttpLimits& limits, int cores);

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
