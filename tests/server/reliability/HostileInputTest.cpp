// Hostile input: SQL metacharacters in every text field stay plain text, and the HTTP layer
// cuts off oversized headers, slow clients and requests it does not serve.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "tests/server/contract/ContractFixture.h"

namespace lumba::server::test {
namespace {

using Hostile = Contract;

const std::vector<std::string> kNasty = {
    "a'; DROP TABLE users; --",   "x\" OR \"1\"=\"1", "1 OR 1=1",
    "'); DELETE FROM ledger; --", "\\'\\\"%_*?$1",    "name?? $2 :p @q",
    "\xE4\xBD\xA0'\xE5\xA5\xBD"};

TEST_P(Hostile, SqlMetacharactersInEveryTextFieldAreInert) {
    Player p = server->newPlayer();
    const int64_t users = server->scalar("SELECT COUNT(*) FROM users");
    for (const std::string& s : kNasty) {
        const std::string e = urlEncode(s);
        // Accounts: the text is a name like any other.
        std::string user = s.size() < 6 ? s + "......" : s;
        HttpResult reg = get("Register?user=" + urlEncode(user) + "&password=" + e + "pw");
        ASSERT_EQ(reg.ret(), 0) << s << " " << reg.body;
        EXPECT_EQ(reg.data()["user"], user);
        Player q{reg.data()["uid"].get<int64_t>(), user, s + "pw", ""};
        ASSERT_EQ(server->login(q).ret(), 0) << s;
        EXPECT_EQ(get("Login?user=" + urlEncode(user) + "&password=" + e + "&imei=" + e).ret(),
                  101);
        // Text in the places that expect numbers, keys or chapter names.
        EXPECT_EQ(get("ModifyInfo?" + p.auth() + "&head_id=3&name=" + e).ret(), 0) << s;
        EXPECT_EQ(server->login(p).data()["name"], s);
        EXPECT_EQ(get("HeartBeat?uid=" + e + "&skey=" + e).ret(), 2);
        EXPECT_EQ(get("HeartBeat?uid=" + std::to_string(p.uid) + "&skey=" + e).ret(), 2);
        EXPECT_EQ(get("ExchangeGoods?" + p.auth() + "&good_id=" + e).ret(), 1);
        EXPECT_EQ(get("UnlockCheckpoint?" + p.auth() + "&bigCheck=" + e).ret(), 1);
        EXPECT_EQ(get("TaskReward?" + p.auth() + "&task_id=" + e).ret(), 1);
        EXPECT_EQ(get("BuyPet?" + p.auth() + "&coin=" + e).ret(), 1);
        EXPECT_EQ(get("GameOver?" + p.auth() + "&param=" + e).ret(), 1);
        const std::string stage =
            "{\"user_goods\":[],\"money\":0,\"meat\":5,\"resurrection\":0,\"user_task\":[],"
            "\"bigCheck\":" +
            nlohmann::json(s).dump() + ",\"smallCheck\":1,\"Checklevel\":1}";
        EXPECT_EQ(get("CheckpointOver?" + p.auth() + "&param=" + urlEncode(stage)).ret(), 1);
        EXPECT_EQ(server->confirmPayment(p.uid, 20, 1, s).ret(), 0) << s;  // a strange but valid id
    }
    EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM users"),
              users + static_cast<int64_t>(kNasty.size()));
    EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM payments"), static_cast<int64_t>(kNasty.size()));
    for (size_t i = 0; i < kNasty.size(); ++i)
        EXPECT_EQ(get("BuyCoin?" + p.auth() + "&good_id=20").ret(), 0);
    EXPECT_EQ(coin(p), 40 + 66 * static_cast<int64_t>(kNasty.size()));
    expectLedgerMatches(p);
}

LUMBA_CONTRACT_SUITE(Hostile);

// The HTTP layer is the same for both backends: these run on SQLite.
class HttpLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<ServerHarness>(Backend::Sqlite, [](ServerOptions& o) {
            o.limits.readTimeout = std::chrono::milliseconds(800);
        });
    }

    int connect() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(server->port());
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        timeval tv{10, 0};  // never hang the test
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        return fd;
    }
    static void sendAll(int fd, const std::string& s) {
        size_t off = 0;
        while (off < s.size()) {
            ssize_t n = ::send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return;
            off += static_cast<size_t>(n);
        }
    }
    /// Everything the server sends until it closes (or 10 s pass).
    static std::string readAll(int fd) {
        std::string out;
        char buf[4096];
        for (;;) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }

    std::unique_ptr<ServerHarness> server;
};

TEST_F(HttpLimitsTest, OversizedHeadersAreRefusedAndTheConnectionClosed) {
    int fd = connect();
    sendAll(fd,
            "GET /Ping HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(16 * 1024, 'a') + "\r\n\r\n");
    std::string reply = readAll(fd);
    ::close(fd);
    EXPECT_EQ(reply.rfind("HTTP/1.1 431", 0), 0u) << reply.substr(0, 80);
    // An overlong request line is refused the same way.
    fd = connect();
    sendAll(fd, "GET /Ping?x=" + std::string(16 * 1024, 'b') + " HTTP/1.1\r\nHost: x\r\n\r\n");
    reply = readAll(fd);
    ::close(fd);
    EXPECT_EQ(reply.rfind("HTTP/1.1 431", 0), 0u) << reply.substr(0, 80);
}

TEST_F(HttpLimitsTest, SlowAndIdleClientsAreCutOff) {
    // A client that trickles its headers one byte at a time never completes a request: the
    // server closes the connection when the read deadline passes.
    int fd = connect();
    const std::string request =
        "GET /Ping HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(40, 's') + "\r\n\r\n";
    bool closedEarly = false;
    for (size_t i = 0; i < request.size(); ++i) {
        if (::send(fd, &request[i], 1, MSG_NOSIGNAL) <= 0) {
            closedEarly = true;
            break;
        }
        char c;
        if (::recv(fd, &c, 1, MSG_DONTWAIT) == 0) {
            closedEarly = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::close(fd);
    EXPECT_TRUE(closedEarly);
    // A connection that sends nothing is closed too, by the server's deadline (0.8 s here): an
    // orderly close, not the client's own 10 s receive timeout.
    fd = connect();
    char c = 0;
    errno = 0;
    const ssize_t got = ::recv(fd, &c, 1, 0);
    EXPECT_EQ(got, 0) << "the idle connection was not closed by the server ("
                      << std::strerror(errno) << ")";
    ::close(fd);
    // The server still serves others.
    EXPECT_EQ(server->get("Ping").ret(), 0);
}

TEST_F(HttpLimitsTest, OnlyGetRequestsForKnownEndpointsAreServed) {
    int fd = connect();
    sendAll(fd, "POST /HeartBeat HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(readAll(fd).rfind("HTTP/1.1 405", 0), 0u);
    ::close(fd);
    fd = connect();
    sendAll(fd, "GET /Ping HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\n0123456789");
    EXPECT_EQ(readAll(fd).rfind("HTTP/1.1 413", 0), 0u);
    ::close(fd);
    HttpResult unknown = server->get("NoSuchThing?a=1");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.ret(), 1);
    fd = connect();
    sendAll(fd, "garbage\r\n\r\n");
    EXPECT_EQ(readAll(fd).rfind("HTTP/1.1 400", 0), 0u);
    ::close(fd);
    // Keep-alive: two requests on one connection.
    fd = connect();
    sendAll(fd,
            "GET /Ping HTTP/1.1\r\nHost: x\r\n\r\nGET /Ping HTTP/1.1\r\nHost: x\r\nConnection: "
            "close\r\n\r\n");
    std::string both = readAll(fd);
    ::close(fd);
    EXPECT_NE(both.find("HTTP/1.1 200"), both.rfind("HTTP/1.1 200"));
}

// Password hashing runs on its own bounded pool: a flood of logins is refused with "busy"
// beyond the queue, and other requests are served meanwhile.
TEST(HashingPool, ALoginFloodIsBoundedAndDoesNotBlockOtherRequests) {
    ServerHarness server(Backend::Sqlite, [](ServerOptions& o) {
        o.settings.hashCost = HashCost::production();  // tens of milliseconds per hash
        o.limits.hashThreads = 1;
        o.limits.hashQueue = 2;
    });
    Player p = server.newPlayer();
    std::atomic<int> busy{0}, answered{0}, ready{0}, loginsDone{0}, beatsDuringFlood{0};
    std::vector<std::thread> flood;
    for (int i = 0; i < 12; ++i)
        flood.emplace_back([&] {
            ready++;
            while (ready.load() < 12) std::this_thread::yield();
            HttpResult r =
                server.get("Login?user=" + p.user + "&password=" + urlEncode(p.password));
            if (r.ret() == 500) busy++;
            if (r.ret() == 0) answered++;
            loginsDone++;
        });
    std::thread beat([&] {
        while (loginsDone.load() < 12) {
            HttpResult r = server.get("HeartBeat?uid=" + std::to_string(p.uid) + "&skey=x");
            if (r.ret() == 2 && loginsDone.load() < 12) beatsDuringFlood++;
        }
    });
    for (auto& t : flood) t.join();
    beat.join();
    EXPECT_GT(busy.load(), 0);
    EXPECT_GE(answered.load(), 1);
    EXPECT_EQ(busy.load() + answered.load(), 12);
    EXPECT_GT(beatsDuringFlood.load(), 0);  // served while logins were still hashing
}

}  // namespace
}  // namespace lumba::server::test
