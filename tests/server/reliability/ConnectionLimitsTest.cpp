// Connections as a hostile or unlucky host makes them: one address holding too many, and a
// server process that runs out of file descriptors. Both run on SQLite (the HTTP layer is the
// same for both backends).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/server/support/ServerHarness.h"
#include "tests/server/support/ServerProcess.h"

namespace lumba::server::test {
namespace {

/// A TCP connection from `from` (any 127.x.y.z: all of 127/8 is loopback) to the server.
int connectFrom(const char* from, uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval tv{10, 0};  // never hang the test
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

/// Sends a keep-alive Ping and returns the reply (head and body), or what came before the
/// server closed the connection.
std::string ping(int fd) {
    const std::string request = "GET /Ping HTTP/1.1\r\nHost: x\r\n\r\n";
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) <= 0) return "";
    std::string out;
    char buf[1024];
    for (;;) {
        const size_t head = out.find("\r\n\r\n");
        const size_t length = out.find("Content-Length: ");
        if (head != std::string::npos && length != std::string::npos &&
            out.size() >= head + 4 + std::stoul(out.substr(length + 16)))
            return out;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return out;
        out.append(buf, static_cast<size_t>(n));
    }
}

/// Everything the server sends until it closes the connection.
std::string readToEnd(int fd) {
    std::string out;
    char buf[1024];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;)
        out.append(buf, static_cast<size_t>(n));
    return out;
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

TEST(ConnectionsPerAddress, OneAddressHoldsAtMostItsCapWhileOthersAreServed) {
    ServerHarness server(Backend::Sqlite, [](ServerOptions& o) { o.limits.connectionsPerIp = 4; });
    std::vector<int> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(connectFrom("127.0.0.1", server.port()));
        ASSERT_GE(held.back(), 0);
        ASSERT_TRUE(startsWith(ping(held.back()), "HTTP/1.1 200")) << i;
    }
    // The fifth is told the server is unavailable and closed, before it sends anything.
    int over = connectFrom("127.0.0.1", server.port());
    ASSERT_GE(over, 0);
    const std::string refused = readToEnd(over);
    ::close(over);
    EXPECT_TRUE(startsWith(refused, "HTTP/1.1 503")) << refused;
    // Another address is served meanwhile.
    int other = connectFrom("127.0.0.2", server.port());
    ASSERT_GE(other, 0);
    EXPECT_TRUE(startsWith(ping(other), "HTTP/1.1 200"));
    ::close(other);
    // The held connections still work; once one closes, its place is free again (the server
    // notices the close on its own thread, so the new connection may need a few tries).
    EXPECT_TRUE(startsWith(ping(held[3]), "HTTP/1.1 200"));
    ::close(held.back());
    held.pop_back();
    bool servedAgain = false;
    for (int attempt = 0; attempt < 200 && !servedAgain; ++attempt) {
        int fd = connectFrom("127.0.0.1", server.port());
        servedAgain = fd >= 0 && startsWith(ping(fd), "HTTP/1.1 200");
        if (fd >= 0) ::close(fd);
        if (!servedAgain) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(servedAgain);
    for (int fd : held) ::close(fd);
}

TEST(AcceptBackOff, RunningOutOfFileDescriptorsPausesTheListenerAndRecovers) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("lumba-fds-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string log = (dir / "server.log").string();
    ServerProcess server(LUMBA_SERVER_BIN, "sqlite:" + (dir / "fds.db").string(),
                         {{"--log", "errors", "--connections-per-ip", "0"}, 64, log});
    ASSERT_NE(server.port(), 0) << "lumba-server did not start with 64 descriptors";
    const auto readLog = [&] {
        std::stringstream ss;
        ss << std::ifstream(log).rdbuf();
        return ss.str();
    };
    const std::string pause = "cannot accept a connection";

    // More connections than the server has descriptors for: the ones it cannot take wait in the
    // listen backlog.
    const auto start = std::chrono::steady_clock::now();
    std::vector<int> clients;
    for (int i = 0; i < 120; ++i) {
        int fd = connectFrom("127.0.0.1", server.port());
        ASSERT_GE(fd, 0) << i;
        clients.push_back(fd);
    }
    for (int i = 0; i < 500 && readLog().find(pause) == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(readLog().find(pause), std::string::npos) << readLog();
    std::this_thread::sleep_for(std::chrono::seconds(1));  // a shortage that lasts a while
    for (int fd : clients) ::close(fd);

    // Descriptors free again: the listener takes connections again by itself.
    HttpResult r = httpGet(server.port(), "Ping");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.ret(), 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // One log line per pause, and the pauses double from 50 ms to 1 s: at most five lines in
    // the first 1.55 s and one a second after that. A listener that retried at once would have
    // written thousands. (A slower machine only writes fewer.)
    const std::string text = readLog();
    size_t lines = 0;
    for (size_t at = text.find(pause); at != std::string::npos; at = text.find(pause, at + 1))
        ++lines;
    EXPECT_GE(lines, 1u);
    EXPECT_LE(static_cast<double>(lines), seconds + 6) << text;
    EXPECT_NE(text.find("Too many open files"), std::string::npos) << text;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lumba::server::test
