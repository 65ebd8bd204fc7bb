// Loopback benchmark of lumba-server with wrk: requests per second and p99 latency of Ping
// (the HTTP stack alone), HeartBeat (the timer request every player sends) and GameOver (a
// write transaction), for SQLite and, when LUMBA_TEST_PG is set, PostgreSQL. The server runs
// as its own process with 32 I/O threads (its default on two cores), pinned to two cores when
// the machine has four or more (wrk then gets the others).
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace fs = std::filesystem;

nlohmann::json get(uint16_t port, const std::string& target) {
    asio::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    http::request<http::empty_body> req{http::verb::get, "/" + target, 11};
    req.set(http::field::host, "127.0.0.1");
    http::write(stream, req);
    beast::flat_buffer buf;
    http::response<http::string_body> res;
    http::read(stream, buf, res);
    return nlohmann::json::parse(res.body(), nullptr, false);
}

void pin(int first, int count) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c = first; c < first + count; ++c) CPU_SET(c, &set);
    sched_setaffinity(0, sizeof set, &set);
}

struct Server {
    pid_t pid = -1;
    uint16_t port = 0;
    Server(const std::string& db, bool pinned, const std::string& threads) {
        const std::string portFile =
            (fs::temp_directory_path() / ("lumba-bench-port-" + std::to_string(getpid()))).string();
        fs::remove(portFile);
        pid = fork();
        if (pid == 0) {
            if (pinned) pin(0, 2);
            execl(LUMBA_SERVER_BIN, LUMBA_SERVER_BIN, "--listen", "127.0.0.1:0", "--db", db.c_str(),
                  "--threads", threads.c_str(), "--hash-cost", "minimum", "--account-rate", "0",
                  "--connections-per-ip", "0", "--log", "quiet", "--port-file", portFile.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 200 && port == 0; ++i) {
            std::ifstream in(portFile);
            if (!(in >> port)) port = 0;
            if (!port) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        fs::remove(portFile);
    }
    ~Server() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

struct Result {
    double rps = 0;
    std::string p99 = "?";
    long errors = 0;
};

Result runWrk(uint16_t port, const std::string& luaFile, int seconds, int connections,
              bool pinned) {
    std::string cmd =
        std::string(
            pinned ? "taskset -c 2-" +
                         std::to_string(std::min(5u, std::thread::hardware_concurrency() - 1)) + " "
                   : "") +
        "wrk -t2 -c" + std::to_string(connections) + " -d" + std::to_string(seconds) +
        "s --latency -s " + luaFile + " http://127.0.0.1:" + std::to_string(port) + "/ 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    if (p) pclose(p);
    Result r;
    std::smatch m;
    if (std::regex_search(out, m, std::regex(R"(Requests/sec:\s+([0-9.]+))")))
        r.rps = std::stod(m[1]);
    if (std::regex_search(out, m, std::regex(R"(99%\s+([0-9.]+\w+))"))) r.p99 = m[1];
    if (std::regex_search(out, m, std::regex(R"(Non-2xx or 3xx responses:\s+(\d+))")))
        r.errors += std::stol(m[1]);
    if (std::regex_search(out, m,
                          std::regex(R"(Socket errors:.*?(\d+), write (\d+), timeout (\d+))")))
        r.errors += std::stol(m[1]) + std::stol(m[2]);
    if (r.rps == 0) std::cerr << "wrk output:\n" << out << "\n";
    return r;
}

/// A wrk script that sends `paths` round-robin per connection thread; replies with "ret":0
/// anywhere else than at the start count as failures in `bad`.
std::string writeLua(const std::string& name, const std::vector<std::string>& paths) {
    const std::string file = (fs::temp_directory_path() /
                              ("lumba-bench-" + name + "-" + std::to_string(getpid()) + ".lua"))
                                 .string();
    std::ofstream out(file);
    out << "local paths = {\n";
    for (const auto& p : paths) out << "  [[/" << p << "]],\n";
    out << "}\nlocal i = 0\nrequest = function()\n  i = i % #paths + 1\n  return "
           "wrk.format(\"GET\", paths[i])\nend\n"
        << "local bad = 0\nresponse = function(status, headers, body)\n"
        << "  if status ~= 200 or not string.find(body, '\"ret\":0', 1, true) then bad = bad + 1 "
           "end\nend\n"
        << "done = function(summary, latency, requests)\n  io.write(string.format(\"replies with "
           "an error: %d\\n\", bad))\nend\n";
    return file;
}

void benchBackend(const std::string& label, const std::string& db, int seconds, int connections,
                  bool pinned) {
    // 16 I/O threads per core, as the server's default on two cores.
    Server server(db, pinned, "32");
    if (!server.port) {
        std::cerr << label << ": lumba-server did not start\n";
        return;
    }
    std::vector<std::string> beats, overs;
    for (int i = 0; i < 64; ++i) {
        auto reg = get(server.port, "AutoRegister")["data"];
        auto login =
            get(server.port, "Login?user=" + reg["user"].get<std::string>() +
                                 "&password=" + reg["password"].get<std::string>())["data"];
        const std::string auth = "uid=" + std::to_string(login["uid"].get<int64_t>()) +
                                 "&skey=" + login["skey"].get<std::string>();
        beats.push_back("HeartBeat?" + auth + "&now_use_role=1&now_use_pet=1&meat=5");
        overs.push_back("GameOver?" + auth +
                        "&param={\"user_goods\":[{\"good_id\":2,\"number\":1}],\"fraction\":4000,"
                        "\"distance\":900,"
                        "\"money\":20,\"meat\":5,\"resurrection\":0,\"user_task\":[{\"task_id\":1,"
                        "\"current_n\":3}]}");
    }
    const struct {
        const char* name;
        std::vector<std::string> paths;
    } cases[] = {{"Ping", {"Ping"}}, {"HeartBeat", beats}, {"GameOver", overs}};
    for (const auto& c : cases) {
        const std::string lua = writeLua(c.name, c.paths);
        Result r = runWrk(server.port, lua, seconds, connections, pinned);
        fs::remove(lua);
        std::printf("%-11s %-10s %10.0f req/s   p99 %-9s  transport errors %ld\n", label.c_str(),
                    c.name, r.rps, r.p99.c_str(), r.errors);
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 10, connections = 64;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--duration" && i + 1 < argc)
            seconds = std::atoi(argv[++i]);
        else if (a == "--connections" && i + 1 < argc)
            connections = std::atoi(argv[++i]);
        else if (a == "--backend" && i + 1 < argc)
            only = argv[++i];
        else {
            std::cout << "usage: server_wrk_bench [--duration S] [--connections N] [--backend "
                         "sqlite|postgresql]\n"
                         "PostgreSQL runs when LUMBA_TEST_PG names a cluster (a scratch database "
                         "is made there).\n";
            return a == "--help" ? 0 : 2;
        }
    }
    if (std::system("wrk --version >/dev/null 2>&1") != 0 &&
        std::system("command -v wrk >/dev/null") != 0) {
        std::cerr << "wrk is not installed (Debian package wrk)\n";
        return 1;
    }
    const bool pinned = std::thread::hardware_concurrency() >= 4;
    std::printf("lumba-server on %s, %d connections, %d s per endpoint\n",
                pinned ? "2 pinned cores (wrk on others)" : "all cores shared with wrk",
                connections, seconds);
    if (only.empty() || only == "sqlite") {
        const fs::path dir =
            fs::temp_directory_path() / ("lumba-bench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        benchBackend("SQLite", "sqlite:" + (dir / "bench.db").string(), seconds, connections,
                     pinned);
        fs::remove_all(dir);
    }
    const char* pg = std::getenv("LUMBA_TEST_PG");
    if ((only.empty() || only == "postgresql") && pg && *pg) {
        const std::string dbName = "lumba_bench_" + std::to_string(getpid());
        try {
            pqxx::connection c(pg);
            pqxx::nontransaction w(c);
            w.exec("CREATE DATABASE " + dbName);
        } catch (const std::exception& e) {
            std::cerr << "PostgreSQL: cannot create the scratch database: " << e.what() << "\n";
            return 1;
        }
        std::string url = pg;
        auto slash = url.rfind('/');
        url = url.substr(0, slash + 1) + dbName;
        benchBackend("PostgreSQL", url, seconds, connections, pinned);
        try {
            pqxx::connection c(pg);
            pqxx::nontransaction w(c);
            w.exec("DROP DATABASE " + dbName);
        } catch (const std::exception&) {
        }
    } else if (only == "postgresql") {
        std::cerr << "LUMBA_TEST_PG is not set\n";
        return 1;
    }
    return 0;
}
