#include "server/http/HttpServer.h"

#include <sched.h>

#include <algorithm>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "server/core/BoundedPool.h"
#include "server/core/Errors.h"
#include "server/core/Log.h"
#include "server/http/Metrics.h"
#include "server/http/Query.h"

namespace lumba::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
// Concrete executor types (no type erasure on the hot path): each connection runs on a strand.
using ConnectionExecutor = asio::strand<asio::io_context::executor_type>;
using ConnectionSocket = asio::basic_stream_socket<tcp, ConnectionExecutor>;
using ConnectionStream = beast::basic_stream<tcp, ConnectionExecutor, beast::unlimited_rate_policy>;

// Pauses of the listener after a failed accept (out of file descriptors, say): doubling from
// the first to the last, so a lasting shortage costs one retry and one log line a second.
constexpr std::chrono::milliseconds kFirstAcceptPause{50};
constexpr std::chrono::milliseconds kLastAcceptPause{1000};

// What a connection over its address's cap is told before it is closed.
constexpr std::string_view kOverCapReply =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: 20\r\n"
    "Connection: close\r\n\r\nService Unavailable\n";

struct HttpServer::Impl {
    GameService& game;
    HttpLimits limits;
    // Open connections per peer address. Declared before the I/O context: connections still
    // queued in it give their place back when it destroys them.
    std::mutex peersMutex;
    std::unordered_map<std::string, int> peers;
    asio::io_context ioc;
    tcp::acceptor acceptor{ioc};
    asio::steady_timer acceptPause{ioc};
    std::chrono::milliseconds acceptBackoff{0};  // touched only by the accept chain
    std::vector<std::thread> threads;
    const int ioThreads;
    BoundedPool hashPool;
    Metrics metrics;
    bool running = false;

    Impl(GameService& g, HttpLimits l, int cores)
        : game(g),
          limits(l),
          ioc(ioThreadCount(l, cores)),
          ioThreads(ioThreadCount(l, cores)),
          hashPool(l.hashThreads, l.hashQueue),
          metrics(countedEndpoints(g)) {}

    /// The names requests are counted under: the game's endpoints and the server's own paths.
    static std::vector<std::string> countedEndpoints(const GameService& g) {
        std::vector<std::string> names = g.endpoints();
        names.insert(names.end(), {"Ping", "healthz", "metrics"});
        return names;
    }

    void accept();
    void onAcceptError(const beast::error_code& ec);
    void refuse(ConnectionSocket& socket, const std::string& ip);

    /// Takes one of the address's places; false when it has none left.
    bool takePlace(const std::string& ip) {
        if (limits.connectionsPerIp <= 0) return true;
        std::lock_guard<std::mutex> lock(peersMutex);
        int& open = peers[ip];
        if (open >= limits.connectionsPerIp) return false;
        ++open;
        return true;
    }
    void givePlaceBack(const std::string& ip) {
        if (limits.connectionsPerIp <= 0) return;
        std::lock_guard<std::mutex> lock(peersMutex);
        auto it = peers.find(ip);
        if (it != peers.end() && --it->second <= 0) peers.erase(it);
    }
};

/// The peer's address as the per-address cap and the access log know it.
static std::string peerAddress(const ConnectionSocket& socket) {
    beast::error_code ec;
    auto ep = socket.remote_endpoint(ec);
    return ec ? "?" : ep.address().to_string();
}

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
public:
    /// Holds one of `ip`'s places (taken by the caller) and gives it back when destroyed.
    Connection(ConnectionSocket socket, HttpServer::Impl& server, std::string ip)
        : stream_(std::move(socket)), server_(server), ip_(std::move(ip)) {}
    ~Connection() { server_.givePlaceBack(ip_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void start() {
        asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->read(); });
    }

private:
    void read() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(server_.limits.headerLimit));
        parser_->body_limit(server_.limits.bodyLimit);
        stream_.expires_after(server_.limits.readTimeout);
        http::async_read(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
            ec == asio::error::operation_aborted || ec == asio::error::connection_reset ||
            ec == asio::error::eof)
            return close();
        started_ = std::chrono::steady_clock::now();
        if (ec == http::error::header_limit)
            return sendStatus(http::status::request_header_fields_too_large, false);
        if (ec == http::error::body_limit)
            return sendStatus(http::status::payload_too_large, false);
        if (ec) return sendStatus(http::status::bad_request, false);

        auto& req = parser_->get();
        keepAlive_ = req.keep_alive();
        version_ = req.version();
        if (req.method() != http::verb::get)
            return sendStatus(http::status::method_not_allowed, false);

        Request request;
        request.ip = ip_;
        if (!parseTarget(std::string(req.target()), request)) {
            endpoint_ = "?";
            return sendReply(http::status::bad_request,
                             Reply::error(ret::kBadRequest, desc::kBadRequest));
        }
        const bool operatorPath = request.endpoint == "healthz" || request.endpoint == "metrics";
        endpoint_ =
            server_.game.knows(request.endpoint) || request.endpoint == "Ping" || operatorPath
                ? request.endpoint
                : "?";
        if (request.endpoint == "Ping")
            return sendReply(http::status::ok, Reply::ok(nlohmann::json::object()));
        // For the operator's monitoring: plain text, not the game's JSON replies.
        if (request.endpoint == "healthz") {
            const bool up = server_.game.databaseAnswers();
            return sendText(up ? http::status::ok : http::status::service_unavailable,
                            up ? "ok\n" : "database unavailable\n", "text/plain; charset=utf-8");
        }
        if (request.endpoint == "metrics")
            return sendText(http::status::ok,
                            server_.metrics.text({server_.game.databaseUnavailableCount(),
                                                  server_.game.databaseFullCount()}),
                            "text/plain; version=0.0.4; charset=utf-8");
        if (!server_.game.knows(request.endpoint))
            return sendReply(http::status::not_found,
                             Reply::error(ret::kBadRequest, desc::kBadRequest));

        if (GameService::hashesPasswords(request.endpoint)) {
            auto self = shared_from_this();
            bool queued = server_.hashPool.tryPost([self, request = std::move(request)] {
                Reply reply = self->server_.game.handle(request);
                asio::post(self->stream_.get_executor(),
                           [self, reply = std::move(reply)]() mutable {
                               self->sendReply(http::status::ok, reply);
                           });
            });
            if (!queued) sendReply(http::status::ok, Reply::error(ret::kBusy, desc::kBusy));
            return;
        }
        submit(std::move(request));
    }

    // The reply is written once the database says the work is durable: on this connection's
    // strand, which a read job finishing in place is already on.
    void submit(Request request) {
        auto self = shared_from_this();
        auto reply = std::make_shared<Reply>();
        const auto mode = GameService::readsOnly(request.endpoint) ? storage::Database::Mode::Read
                                                                   : storage::Database::Mode::Write;
        auto shared = std::make_shared<const Request>(std::move(request));
        storage::Job job{
            [self, reply, shared] { *reply = self->server_.game.handle(*shared); },
            [self, reply, shared](std::exception_ptr failure) {
                if (failure) *reply = self->server_.game.failureReply(shared->endpoint, failure);
                asio::dispatch(self->stream_.get_executor(),
                               [self, reply] { self->sendReply(http::status::ok, *reply); });
            }};
        if (!server_.game.database().submit(mode, std::move(job)))
            sendReply(http::status::ok, Reply::error(ret::kBusy, desc::kBusy));
    }

    void sendStatus(http::status status, bool keepAlive) {
        keepAlive_ = keepAlive;
        if (endpoint_.empty()) endpoint_ = "?";
        res_ = {};
        res_.version(11);
        res_.result(status);
        res_.set(http::field::content_type, "text/plain");
        res_.keep_alive(false);
        res_.body() = std::string(http::obsolete_reason(status)) + "\n";
        res_.prepare_payload();
        write(-1);
    }

    void sendText(http::status status, std::string body, const char* contentType) {
        res_ = {};
        res_.version(version_ ? version_ : 11);
        res_.result(status);
        res_.set(http::field::content_type, contentType);
        res_.keep_alive(keepAlive_);
        res_.body() = std::move(body);
        res_.prepare_payload();
        write(-1);
    }

    void sendReply(http::status status, const Reply& reply) {
        res_ = {};
        res_.version(version_ ? version_ : 11);
        res_.result(status);
        res_.set(http::field::content_type, "application/json; charset=utf-8");
        res_.keep_alive(keepAlive_);
        res_.body() = reply.body();
        res_.prepare_payload();
        write(reply.ret);
    }

    void write(int ret) {
        const auto took = std::chrono::steady_clock::now() - started_;
        const double ms = std::chrono::duration<double, std::milli>(took).count();
        server_.metrics.record(server_.metrics.endpointIndex(endpoint_), ret, took);
        logAccess(ip_, endpoint_, static_cast<int>(res_.result_int()), ret, ms);
        stream_.expires_after(server_.limits.writeTimeout);
        http::async_write(stream_, res_,
                          [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              if (ec || !self->res_.keep_alive()) return self->close();
                              self->endpoint_.clear();
                              self->read();
                          });
    }

    void close() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.close();
    }

    ConnectionStream stream_;
    HttpServer::Impl& server_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::empty_body>> parser_;
    http::response<http::string_body> res_;
    std::string ip_, endpoint_;
    bool keepAlive_ = true;
    unsigned version_ = 11;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace

void HttpServer::Impl::accept() {
    acceptor.async_accept(
        asio::make_strand(ioc), [this](beast::error_code ec, ConnectionSocket socket) {
            if (!acceptor.is_open()) return;
            if (ec) return onAcceptError(ec);
            acceptBackoff = std::chrono::milliseconds(0);
            std::string ip = peerAddress(socket);
            if (takePlace(ip))
                std::make_shared<Connection>(std::move(socket), *this, std::move(ip))->start();
            else
                refuse(socket, ip);
            accept();
        });
}

void HttpServer::Impl::onAcceptError(const beast::error_code& ec) {
    // The peer gave up before its connection was taken: take the next one.
    if (ec == asio::error::connection_aborted) return accept();
    // Anything else (most often no file descriptor left: EMFILE/ENFILE) would fail again at
    // once; the pending connections wait in the backlog while the listener pauses.
    acceptBackoff = std::clamp(acceptBackoff * 2, kFirstAcceptPause, kLastAcceptPause);
    logError("cannot accept a connection (" + ec.message() + "); pausing the listener for " +
             std::to_string(acceptBackoff.count()) + " ms");
    acceptPause.expires_after(acceptBackoff);
    acceptPause.async_wait([this](beast::error_code waitError) {
        if (!waitError && acceptor.is_open()) accept();
    });
}

void HttpServer::Impl::refuse(ConnectionSocket& socket, const std::string& ip) {
    // A fresh socket's send buffer takes the short reply at once, so nothing waits on this
    // peer: the descriptor is free again before the next accept.
    beast::error_code ec;
    socket.non_blocking(true, ec);
    socket.write_some(asio::buffer(kOverCapReply.data(), kOverCapReply.size()), ec);
    socket.shutdown(tcp::socket::shutdown_send, ec);
    socket.close(ec);
    logAccess(ip, "?", 503, -1, 0.0);
}

int affinityCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    return std::max(1, CPU_COUNT(&set));
}

int ioThreadCount(const HttpLimits& limits, int cores) {
    // The I/O threads never wait on the database or on hashing: one per core keeps every core
    // busy without threads preempting each other in the middle of a request (a long tail).
    return limits.ioThreads > 0 ? limits.ioThreads : std::max(1, cores);
}

HttpServer::HttpServer(GameService& game, HttpLimits limits)
    : impl_(std::make_unique<Impl>(game, limits, affinityCores())) {}

HttpServer::~HttpServer() {
    stop();
}

uint16_t HttpServer::listen(const std::string& host, uint16_t port) {
    auto address = asio::ip::make_address(host);
    tcp::endpoint ep(address, port);
    impl_->acceptor.open(ep.protocol());
    impl_->acceptor.set_option(asio::socket_base::reuse_address(true));
    impl_->acceptor.bind(ep);
    impl_->acceptor.listen(asio::socket_base::max_listen_connections);
    return impl_->acceptor.local_endpoint().port();
}

void HttpServer::start() {
    if (impl_->running) return;
    impl_->running = true;
    impl_->accept();
    for (int i = 0; i < impl_->ioThreads; ++i)
        impl_->threads.emplace_back([this] { impl_->ioc.run(); });
}

void HttpServer::stop() {
    if (!impl_ || !impl_->running) return;
    impl_->running = false;
    // Stop the threads first: the acceptor and the connections are only touched by handlers, so
    // once no thread runs them they can be closed without a race.
    impl_->hashPool.stop();
    impl_->ioc.stop();
    for (auto& t : impl_->threads)
        if (t.joinable()) t.join();
    impl_->threads.clear();
    // Jobs still with the database hold connections and the game: they finish (their replies
    // go to the stopped I/O context and are dropped with it) before either goes away.
    impl_->game.database().drain();
    beast::error_code ec;
    impl_->acceptor.close(ec);
}

}  // namespace lumba::server
