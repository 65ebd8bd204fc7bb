/*
 * Runs the HTTP client against a tiny server on the loopback interface and records what its
 * callbacks receive. A request goes out through send(), and its callback runs later, while the
 * test thread steps the director; stepUntil() does that stepping until enough replies are in. The
 * tests check reply order, the calling thread, failures that arrive as code -1, and shutdown with
 * work still pending. The log is captured as well, to show that session keys from the URLs stay
 * out of it.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/services/HttpClient.h"

namespace eng {
namespace {

/// A loopback HTTP/1.0 server for the test: "/ok" 200 "hello", "/missing" 404,
/// "/hang" accepts and never answers (until stopped). Listening before the
/// constructor returns, so it is ready for the first request.
class TinyServer {
public:
    // Binding to port 0 lets the system choose a free port, which getsockname then reads back. If
    // bind or listen fails, port_ stays 0 and no thread is started.
    TinyServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;  // ephemeral
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(fd_, 16) != 0)
            return;
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~TinyServer() {
        // The flag must be set before the join, since serve() runs until it sees it. The socket is
        // closed last because the thread polls it.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    // Handles one connection at a time on the server thread, so a client that is slow to send its
    // request holds up the next one for up to 2 s per wait.
    void serve() {
        std::vector<int> hanging;
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The short wait of 20 ms brings the loop back to check stop_ even when nobody
            // connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string req;
            char buf[1024];
            // A request may arrive in several pieces, so reading goes on until the blank line that
            // ends the headers, or until the client closes or stalls.
            while (req.find("\r\n\r\n") == std::string::npos) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 2000) <= 0) break;
                const ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0) break;
                req.append(buf, static_cast<size_t>(n));
            }
            const size_t sp = req.find(' ');
            // Takes the text between the first two spaces. For "GET /ok HTTP/1.1" the first is at
            // 3 and the second at 7, so 7 - 3 - 1 = 3 characters from index 4 give "/ok".
            const std::string path = req.substr(sp + 1, req.find(' ', sp + 1) - sp - 1);
            // Compares just the start of the path, so a query such as "?skey=secret" does not
            // change the route.
            if (path.rfind("/hang", 0) == 0) {
                // Kept open without an answer, so the client sees neither data nor a close until
                // the server stops.
                hanging.push_back(c);
                continue;
            }
            std::string reply;
            if (path.rfind("/ok", 0) == 0)
                reply = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello";
            else
                reply = "HTTP/1.0 404 Not Found\r\nContent-Length: 2\r\n\r\nno";
            (void)!::write(c, reply.data(), reply.size());
            ::close(c);
        }
        for (int c : hanging) ::close(c);
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

/// A loopback port with nobody listening (bound, then closed).
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    // The port was read back before the close, so the number is still known although the socket is
    // gone.
    return ntohs(addr.sin_port);
}

// Copies of what a callback saw, so a test can check it after the response object is gone.
struct Reply {
    std::string tag;
    long code;
    bool succeed;
    std::string body;
    std::string error;
    void* userData;
    std::thread::id thread;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance();
        setLogSink([this](const std::string& line) { logged += line + "\n"; });
    }
    void TearDown() override {
        // The client goes first, while the director that steps its callbacks still exists.
        HttpClient::destroyInstance();
        Director::destroyInstance();
        setLogSink(nullptr);
    }
    // Callbacks append to the fixture's replies, and the fixture's own address goes along as user
    // data so a test can check that it comes back unchanged.
    void send(const std::string& url, const std::string& tag, int readTimeout = 0) {
        HttpRequest r;
        r.setUrl(url);
        r.setTag(tag);
        r.setConnectTimeout(2);
        r.setReadTimeout(readTimeout);
        r.setUserData(this);
        HttpClient::getInstance()->send(r, [this](const HttpResponse& resp) {
            replies.push_back(Reply{resp.getHttpRequest().getTag(), resp.getResponseCode(),
                                    resp.isSucceed(), resp.getResponseData(), resp.getErrorBuffer(),
                                    resp.getHttpRequest().getUserData(),
                                    std::this_thread::get_id()});
        });
    }
    /// Steps the director until `count` replies arrived or 15 s passed.
    void stepUntil(size_t count) {
        // The deadline turns a lost reply into a failed size check instead of a test that hangs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (replies.size() < count && std::chrono::steady_clock::now() < deadline) {
            // Callbacks run inside this call, which is why they see the test's thread.
            Director::getInstance()->stepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::vector<Reply> replies;
    std::string logged;
};

TEST_F(HttpClientTest, RepliesArriveInOrderOnTheMainThreadWithTheirTags) {
    TinyServer server;
    ASSERT_NE(server.port(), 0);
    send(server.url("/ok?uid=1&skey=secret"), "Login");
    send(server.url("/missing"), "Heart");
    stepUntil(2);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].tag, "Login");
    EXPECT_EQ(replies[0].code, 200);
    EXPECT_TRUE(replies[0].succeed);
    EXPECT_EQ(replies[0].body, "hello");
    EXPECT_EQ(replies[0].userData, this);
    EXPECT_EQ(replies[1].tag, "Heart");
    EXPECT_EQ(replies[1].code, 404);
    EXPECT_EQ(replies[1].body, "no");
    for (const Reply& r : replies) EXPECT_EQ(r.thread, std::this_thread::get_id());
}

TEST_F(HttpClientTest, FailuresArriveAsCodeMinusOneWithErrorText) {
    TinyServer server;
    send("http://127.0.0.1:" + std::to_string(closedPort()) + "/ok?skey=secret", "refused");
    // The server accepts this one and stays silent, so it is the read timeout of 1 that ends it,
    // not the connect timeout.
    send(server.url("/hang?skey=secret"), "timeout", 1);
    send("ftp://127.0.0.1/file", "scheme");
    send("not a url", "garbage");
    stepUntil(4);
    ASSERT_EQ(replies.size(), 4u);
    for (const Reply& r : replies) {
        SCOPED_TRACE(r.tag);
        EXPECT_EQ(r.code, -1);
        EXPECT_FALSE(r.succeed);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.thread, std::this_thread::get_id());
    }
    // The quick refusal comes before the slow timeout, matching the order in which they were sent.
    EXPECT_EQ(replies[0].tag, "refused");
    EXPECT_EQ(replies[1].tag, "timeout");
    EXPECT_NE(replies[1].error.find("timed out"), std::string::npos) << replies[1].error;
    EXPECT_EQ(logged.find("secret"), std::string::npos) << "the session key was logged";
}

TEST_F(HttpClientTest, SendFromOtherThreadsAndNoCallbackAfterShutdown) {
    TinyServer server;
    std::vector<std::thread> workers;
    // The loop counter is captured by value, because the threads may run after it has changed.
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&, i] { send(server.url("/ok"), "w" + std::to_string(i)); });
    // All four requests are handed over before stepping starts. The replies vector itself is
    // touched on this thread alone, as the callbacks run in stepFrame().
    for (auto& w : workers) w.join();
    stepUntil(4);
    ASSERT_EQ(replies.size(), 4u);

    // A reply that arrives after shutdown is never delivered.
    send(server.url("/ok"), "late");
    // No frame is stepped during this wait, so the reply can be queued but its callback can't run
    // yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // it reaches the main queue
    // The long read timeout of 30 keeps this transfer open, so the shutdown has to break it off.
    send(server.url("/hang"), "aborted", 30);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    HttpClient::destroyInstance();  // aborts the hanging transfer promptly
    // These frames would run anything still queued; the count must stay at the four earlier
    // replies.
    for (int i = 0; i < 5; ++i) Director::getInstance()->stepFrame();
    EXPECT_EQ(replies.size(), 4u);
}

}  // namespace
}  // namespace eng
