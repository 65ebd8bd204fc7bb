/*
 * Sends one HTTP GET to the loopback address and gathers the reply, running an io_context inside
 * the call until the connection, and then the exchange, has finished. An error on the way returns
 * the untouched result, so its status stays 0.
 */
#include "tests/server/support/TestClient.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace lumba::server::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

HttpResult httpGet(uint16_t port, const std::string& pathAndQuery,
                   std::chrono::milliseconds timeout) {
    HttpResult out;
    asio::io_context ioc;
    beast::tcp_stream stream(ioc);
    // Set once, so connecting, writing and reading share one deadline. Beast applies it to
    // asynchronous operations, hence the async calls in a blocking function.
    stream.expires_after(timeout);
    beast::error_code ec;
    stream.async_connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port),
                         [&](beast::error_code e) { ec = e; });
    ioc.run();
    if (ec) return out;
    http::request<http::empty_body> req{http::verb::get, "/" + pathAndQuery, 11};
    req.set(http::field::host, "127.0.0.1");
    req.keep_alive(false);
    http::response<http::string_body> res;
    beast::flat_buffer buffer;
    // The first run() ended out of work, which leaves the context stopped; without restart() the
    // next run() would return at once.
    ioc.restart();
    http::async_write(stream, req, [&](beast::error_code e, std::size_t) {
        ec = e;
        if (ec) return;
        http::async_read(stream, buffer, res, [&](beast::error_code e2, std::size_t) { ec = e2; });
    });
    ioc.run();
    if (ec) return out;
    out.status = static_cast<int>(res.result_int());
    out.body = res.body();
    // With exceptions off, a body that is not JSON gives a discarded value.
    out.json = nlohmann::json::parse(out.body, nullptr, false);
    return out;
}

std::string urlEncode(const std::string& s) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half, then low half: '/' is 0x2F and becomes %2F.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace lumba::server::test
