// With the database gone the server answers at once with an error, its health check says so,
// and it recovers by itself when the database returns. PostgreSQL is reached through a TCP relay
// that the test can cut.
#include <boost/asio.hpp>
#include <chrono>
#include <mutex>
#include <thread>

#include "tests/server/contract/ContractFixture.h"

namespace lumba::server::test {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

/// Relays loopback TCP connections to the database; down() drops them all and refuses new ones.
class Relay {
public:
    // `host` must be a numeric address, since make_address resolves no names. Port 0 lets the
    // system pick a free port, which port() reads back. The first accept() is queued before the
    // thread starts because run() returns at once when it has no work.
    Relay(const std::string& host, uint16_t port) : target_(asio::ip::make_address(host), port) {
        acceptor_.open(tcp::v4());
        acceptor_.bind(tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        acceptor_.listen();
        accept();
        thread_ = std::thread([this] { ioc_.run(); });
    }
    // stop() makes run() return even with reads pending, and the join ensures no handler is still
    // using the members when they are destroyed.
    ~Relay() {
        ioc_.stop();
        thread_.join();
    }
    uint16_t port() const { return acceptor_.local_endpoint().port(); }
    // Posted to the relay thread, so `up_` and `sockets_` need no lock once it runs. The call
    // returns before the sockets are closed. The acceptor stays open, which keeps the port the
    // same for up().
    void down() {
        asio::post(ioc_, [this] {
            up_ = false;
            for (auto& s : sockets_) {
                boost::system::error_code ec;
                s->close(ec);
            }
            sockets_.clear();
        });
    }
    void up() {
        asio::post(ioc_, [this] { up_ = true; });
    }

private:
    using Sock = std::shared_ptr<tcp::socket>;
    // Takes one connection and then queues itself again; an accept error ends the chain. While the
    // relay is down a client still connects, but is closed at once.
    void accept() {
        acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket s) {
            if (ec) return;
            auto client = std::make_shared<tcp::socket>(std::move(s));
            if (!up_) {
                client->close(ec);
            } else {
                auto server = std::make_shared<tcp::socket>(ioc_);
                // Both ends are recorded before the connect finishes, so down() can also cut a
                // pair that is still connecting.
                sockets_.push_back(client);
                sockets_.push_back(server);
                server->async_connect(target_, [this, client, server](boost::system::error_code e) {
                    if (e) return;
                    pump(client, server);
                    pump(server, client);
                });
            }
            accept();
        });
    }
    // Copies one direction; each connection runs two of these. The next read starts only after the
    // whole chunk is written, so a slow receiver holds back the sender. The handlers' shared
    // pointers keep the buffer and both sockets alive in between.
    void pump(Sock from, Sock to) {
        auto buf = std::make_shared<std::array<char, 16384>>();
        from->async_read_some(
            asio::buffer(*buf), [this, from, to, buf](boost::system::error_code ec, size_t n) {
                if (ec) {
                    // Closing the other end makes its own pending read fail, which ends the
                    // opposite direction too.
                    to->close(ec);
                    return;
                }
                asio::async_write(*to, asio::buffer(*buf, n),
                                  [this, from, to, buf](boost::system::error_code e, size_t) {
                                      if (e) {
                                          from->close(e);
                                          return;
                                      }
                                      pump(from, to);
                                  });
            });
    }

    // Declared first so that it is destroyed last, after the acceptor and sockets that use it.
    asio::io_context ioc_;
    tcp::acceptor acceptor_{ioc_};
    tcp::endpoint target_;
    std::vector<Sock> sockets_;
    bool up_ = true;
    std::thread thread_;
};

/// host and port of a postgresql://user@host:port/db URL; empty host when not of that form.
std::pair<std::string, uint16_t> hostPort(const std::string& url) {
    auto at = url.find('@');
    auto start = at == std::string::npos ? url.find("//") + 2 : at + 1;
    auto slash = url.find('/', start);
    std::string hp = url.substr(start, slash - start);
    auto colon = hp.rfind(':');
    if (colon == std::string::npos || hp.empty() || hp[0] == '/') return {"", 0};
    return {hp.substr(0, colon), static_cast<uint16_t>(std::stoi(hp.substr(colon + 1)))};
}

TEST(DatabaseOutage, PostgresDownGivesQuickErrorsAndTheServerRecovers) {
    const std::string base = testPostgresUrl();
    if (base.empty())
        GTEST_SKIP() << "LUMBA_TEST_PG is not set: no PostgreSQL cluster to test against";
    const auto target = hostPort(base);
    const std::string host = target.first;
    const uint16_t port = target.second;
    if (host.empty()) GTEST_SKIP() << "LUMBA_TEST_PG is not a host:port URL; the relay needs TCP";
    // Declared before the server, so it is destroyed after it and the server's database
    // connections keep their relay until the end.
    Relay relay(host, port);
    const std::string relayed = std::to_string(relay.port());
    ServerHarness server(Backend::Postgres, [&](ServerOptions& o) {
        const std::string from = host + ":" + std::to_string(port);
        // Needs the harness URL to spell host:port exactly as testPostgresUrl() does: replace()
        // throws if the text is not found.
        o.database.replace(o.database.find(from), from.size(), "127.0.0.1:" + relayed);
    });
    Player p = server.newPlayer();
    const std::string beat = "HeartBeat?" + p.auth() + "&now_use_role=1&now_use_pet=1&meat=5";
    ASSERT_EQ(server.get(beat).ret(), 0);
    EXPECT_EQ(server.get("healthz").status, 200);

    relay.down();
    // down() only queues the cut; this gives the relay thread time to carry it out.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int i = 0; i < 5; ++i) {
        // The client gives up after 5 s; the server must have answered long before.
        HttpResult r = httpGet(server.port(), beat, std::chrono::seconds(5));
        // An outage is reported in the body's ret while the HTTP status stays 200; only healthz
        // below answers with HTTP 503.
        ASSERT_EQ(r.status, 200) << "no answer while the database is down";
        EXPECT_EQ(r.ret(), 503) << r.body;
        EXPECT_FALSE(r.json["desc"].get<std::string>().empty());
    }
    HttpResult spend =
        httpGet(server.port(), "ExchangeGoods?" + p.auth() + "&good_id=2", std::chrono::seconds(5));
    EXPECT_EQ(spend.ret(), 503);
    EXPECT_EQ(server.get("Ping").ret(), 0);  // the server itself stays up
    HttpResult health = httpGet(server.port(), "healthz", std::chrono::seconds(5));
    EXPECT_EQ(health.status, 503) << health.body;
    // Read before the relay comes back, because heartbeats retried during recovery could add to
    // the 503 count. The 5 is the loop above; the first heartbeat had ret 0 and the purchase
    // counts under its own endpoint.
    const std::string metrics = server.get("metrics").body;
    EXPECT_NE(metrics.find("lumba_requests_total{endpoint=\"HeartBeat\",ret=\"503\"} 5\n"),
              std::string::npos)
        << metrics;
    EXPECT_EQ(metrics.find("lumba_database_errors_total{kind=\"unavailable\"} 0\n"),
              std::string::npos)
        << "database errors are counted";

    relay.up();
    int ret = -1;
    // The old connections are gone, so the server has to open new ones. It gets up to 100 tries
    // with 100 ms between them, about 10 s plus the requests' own time.
    for (int i = 0; i < 100 && ret != 0; ++i) {
        ret = server.get(beat).ret();
        if (ret != 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(ret, 0) << "the server did not recover";
    EXPECT_EQ(server.get("healthz").status, 200);
    // The purchase refused during the outage now goes through, so writes have recovered as well.
    EXPECT_EQ(server.get("ExchangeGoods?" + p.auth() + "&good_id=2").ret(), 0);
}

}  // namespace
}  // namespace lumba::server::test
