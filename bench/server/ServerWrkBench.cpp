// Loopback benchmark of lumba-server with wrk: requests per second and p99 latency of Ping (the
// HTTP stack alone), HeartBeat (the timer request every player sends), StartRun and GameOver (write
// transactions), on SQLite and, when LUMBA_TEST_PG is set, PostgreSQL. The server runs as its own
// process pinned to two cores when the machine has four or more (wrk then gets others).
//
// Honest figures: every reply is checked in wrk's own threads ("ret":0 and status 200), the
// counts of all threads are summed at the end, and the benchmark fails (exit 1) when any reply
// was refused or any connection failed. Each GameOver reports a run of its own, started by the
// StartRun phase before it, so every GameOver is a first report that credits the run (a repeated
// report would only read the stored reply). The players get their endless runs for free (an
// economy file with no meat cost), so StartRun is never refused for want of meat.
//
// Under each figure: the CPU the server processes used and, for PostgreSQL on this machine, the
// CPU of the database's backends, in cores and per request, so a run shows which side is the limit.
//
// With --compare OTHER_BIN the same run measures another lumba-server build as well (the one
// before a change, say): each endpoint is run against both, one right after the other, on
// databases of their own, and the ratio is printed, so both figures see the same machine load.
// A ratio of the two-process figure to the one-process one is printed with --servers 2.
//
//   server_wrk_bench [--duration S] [--connections N] [--backend sqlite|postgresql]
//                    [--threads N] [--servers 1|2] [--compare OTHER_BIN] [--first-core C]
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
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/economy/DefaultEconomy.h"
#include "server/storage/Database.h"
#include "server/storage/PostgresDatabase.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace fs = std::filesystem;

constexpr int kWrkThreads = 2;
constexpr int kPlayers = 64;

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

std::string scratchFile(const std::string& name) {
    return (fs::temp_directory_path() / ("lumba-bench-" + std::to_string(getpid()) + "-" + name))
        .string();
}

/// One lumba-server process; `firstCore` >= 0 pins it to that core and the next.
struct Server {
    pid_t pid = -1;
    uint16_t port = 0;
    Server(const std::string& bin, const std::string& db, int firstCore, const std::string& threads,
           const std::string& economy, int index) {
        const std::string portFile = scratchFile("port-" + std::to_string(index));
        fs::remove(portFile);
        pid = fork();
        if (pid == 0) {
            if (firstCore >= 0) pin(firstCore, 2);
            std::vector<std::string> args = {
                bin,       "--listen",       "127.0.0.1:0", "--db",
                db,        "--economy",      economy,       "--hash-cost",
                "minimum", "--account-rate", "0",           "--connections-per-ip",
                "0",       "--log",          "quiet",       "--port-file",
                portFile};
            if (!threads.empty()) args.insert(args.end(), {"--threads", threads});
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(bin.c_str(), argv.data());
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

/// CPU time a process has used so far, in seconds; 0 when it cannot be read (it is gone, or
/// runs on another machine).
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 1));
    std::string skip;
    for (int field = 3; field < 14; ++field) rest >> skip;  // state ... cmajflt
    double user = 0, system = 0;
    rest >> user >> system;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/// CPU seconds used so far by each PostgreSQL backend serving the database `url` names (on this
/// machine), by process id; empty for SQLite or when it cannot be asked.
std::map<int, double> backendCpu(const std::string& url) {
    std::map<int, double> out;
    if (url.rfind("postgres", 0) != 0) return out;
    try {
        pqxx::connection c(url);
        pqxx::nontransaction w(c);
        for (const auto& row : w.exec("SELECT pid FROM pg_stat_activity WHERE datname ="
                                      " current_database() AND pid <> pg_backend_pid()"))
            out[row[0].as<int>()] = cpuSeconds(row[0].as<int>());
    } catch (const std::exception&) {
    }
    return out;
}

/// Cores used over `seconds` between two samples of backendCpu (a backend that appeared in
/// between counts from zero).
double backendCores(const std::map<int, double>& before, const std::map<int, double>& after,
                    double seconds) {
    double used = 0;
    for (const auto& [pid, cpu] : after) {
        auto it = before.find(pid);
        used += cpu - (it == before.end() ? 0.0 : it->second);
    }
    return seconds > 0 ? used / seconds : 0;
}

struct Result {
    double serverCores = 0;     // CPU the server processes used during the run
    double databaseCores = -1;  // CPU PostgreSQL's backends used (-1: not measured)
    double rps = 0;
    std::string p99 = "?";
    long refused = -1;   // replies that were not a success (-1: wrk did not say)
    long transport = 0;  // connect/read/write errors, timeouts and non-2xx statuses
    long runsOut = 0;    // GameOver threads that ran out of started runs
};

std::string runCommand(const std::string& cmd) {
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    if (p) pclose(p);
    return out;
}

Result parseWrk(const std::string& out) {
    Result r;
    std::smatch m;
    if (std::regex_search(out, m, std::regex(R"(Requests/sec:\s+([0-9.]+))")))
        r.rps = std::stod(m[1]);
    if (std::regex_search(out, m, std::regex(R"(99%\s+([0-9.]+\w+))"))) r.p99 = m[1];
    if (std::regex_search(out, m, std::regex(R"(refused replies: (\d+))")))
        r.refused = std::stol(m[1]);
    if (std::regex_search(out, m, std::regex(R"(threads out of runs: (\d+))")))
        r.runsOut = std::stol(m[1]);
    if (std::regex_search(out, m, std::regex(R"(Non-2xx or 3xx responses:\s+(\d+))")))
        r.transport += std::stol(m[1]);
    if (std::regex_search(
            out, m,
            std::regex(R"(Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+))")))
        r.transport += std::stol(m[1]) + std::stol(m[2]) + std::stol(m[3]) + std::stol(m[4]);
    if (r.rps == 0 || r.refused < 0) std::cerr << "wrk output:\n" << out << "\n";
    return r;
}

std::string wrkCommand(uint16_t port, const std::string& luaFile, int seconds, int connections,
                       const std::string& cores) {
    return (cores.empty() ? std::string() : "taskset -c " + cores + " ") + "wrk -t" +
           std::to_string(kWrkThreads) + " -c" + std::to_string(connections) + " -d" +
           std::to_string(seconds) + "s --latency -s " + luaFile +
           " http://127.0.0.1:" + std::to_string(port) + "/ 2>&1";
}

/// Runs one wrk per server at once; figures are summed (rate, counts), p99 is the worst.
Result runWrk(const std::vector<uint16_t>& ports, const std::vector<std::string>& luaFiles,
              int seconds, int connections, const std::vector<std::string>& cores) {
    std::vector<std::thread> runs;
    std::vector<std::string> outs(ports.size());
    for (size_t i = 0; i < ports.size(); ++i)
        runs.emplace_back([&, i] {
            outs[i] = runCommand(wrkCommand(ports[i], luaFiles[i], seconds, connections, cores[i]));
        });
    for (auto& t : runs) t.join();
    Result total;
    total.refused = 0;
    double worst = -1;
    for (const std::string& out : outs) {
        Result r = parseWrk(out);
        total.rps += r.rps;
        total.refused = (r.refused < 0 || total.refused < 0) ? -1 : total.refused + r.refused;
        total.transport += r.transport;
        total.runsOut += r.runsOut;
        std::smatch m;
        if (std::regex_match(r.p99, m, std::regex(R"(([0-9.]+)(us|ms|s))"))) {
            double v = std::stod(m[1]) * (m[2] == "us" ? 0.001 : m[2] == "s" ? 1000.0 : 1.0);
            if (v > worst) {
                worst = v;
                total.p99 = r.p99;
            }
        }
    }
    return total;
}

/// The Lua part every script shares: each wrk thread learns its number (0, 1, ...) and counts
/// the replies that are not a success in its own Lua state; done() sums the threads' counts.
const char* kLuaCommon = R"(
local threads = {}
local nextId = 0
setup = function(thread)
  thread:set("tid", nextId)
  nextId = nextId + 1
  table.insert(threads, thread)
end
refused = 0
runsOut = 0
response = function(status, headers, body)
  if status ~= 200 or not string.find(body, '"ret":0', 1, true) then refused = refused + 1 end
end
done = function(summary, latency, requests)
  local r, o = 0, 0
  for _, t in ipairs(threads) do
    r = r + t:get("refused")
    o = o + t:get("runsOut")
  end
  io.write(string.format("refused replies: %d\nthreads out of runs: %d\n", r, o))
end
)";

/// A script that sends `paths` round-robin, thread t starting at its own offset.
std::string writeRoundRobinLua(const std::string& name, const std::vector<std::string>& paths) {
    const std::string file = scratchFile(name + ".lua");
    std::ofstream out(file);
    out << kLuaCommon << "local paths = {\n";
    for (const auto& p : paths) out << "  [[/" << p << "]],\n";
    out << "}\nlocal i = 0\ninit = function(args) i = tid * 7 end\n"
        << "request = function()\n  i = i % #paths + 1\n  return wrk.format(\"GET\", "
           "paths[i])\nend\n";
    return file;
}

/// A script whose requests each use one entry of `paths` once: thread t takes the entries
/// t, t + threads, ...; a thread that has used all its entries stops and says so.
std::string writeOnceEachLua(const std::string& name, const std::vector<std::string>& paths) {
    const std::string file = scratchFile(name + ".lua");
    std::ofstream out(file);
    out << kLuaCommon << "local paths = {\n";
    for (const auto& p : paths) out << "  [[/" << p << "]],\n";
    out << "}\nlocal i = 0\ninit = function(args) i = tid + 1 end\n"
        << "request = function()\n"
           "  if i > #paths then\n"
           "    if runsOut == 0 then runsOut = 1; wrk.thread:stop() end\n"
           "    return wrk.format(\"GET\", \"/Ping\")\n"
           "  end\n"
           "  local p = paths[i]\n  i = i + "
        << kWrkThreads << "\n  return wrk.format(\"GET\", p)\nend\n";
    return file;
}

struct Player {
    int64_t uid = 0;
    std::string auth;  // "uid=...&skey=..."
};

std::vector<Player> registerPlayers(uint16_t port, int count) {
    std::vector<Player> out;
    for (int i = 0; i < count; ++i) {
        auto reg = get(port, "AutoRegister")["data"];
        auto login = get(port, "Login?user=" + reg["user"].get<std::string>() +
                                   "&password=" + reg["password"].get<std::string>())["data"];
        Player p;
        p.uid = login["uid"].get<int64_t>();
        p.auth = "uid=" + std::to_string(p.uid) + "&skey=" + login["skey"].get<std::string>();
        out.push_back(p);
    }
    return out;
}

const char* kRunReport =
    "&param={\"user_goods\":[{\"good_id\":2,\"number\":1}],\"fraction\":4000,\"distance\":900,"
    "\"money\":20,\"meat\":5,\"resurrection\":0,\"user_task\":[{\"task_id\":1,\"current_n\":3}]}";

bool report(const std::string& label, const char* name, const Result& r) {
    std::printf("%-11s %-10s %10.0f req/s   p99 %-9s  refused %ld  transport errors %ld\n",
                label.c_str(), name, r.rps, r.p99.c_str(), r.refused, r.transport);
    // Where the time goes: the server's cores, and PostgreSQL's per request.
    if (r.rps > 0) {
        std::printf("%-11s %-10s   cpu: server %.2f cores (%.0f us/request)", label.c_str(), name,
                    r.serverCores, r.serverCores / r.rps * 1e6);
        if (r.databaseCores >= 0)
            std::printf(", postgresql backends %.2f cores (%.0f us/request)", r.databaseCores,
                        r.databaseCores / r.rps * 1e6);
        std::printf("\n");
    }
    std::fflush(stdout);
    if (r.runsOut > 0)
        std::printf("%-11s %-10s FAILED: %ld wrk threads ran out of started runs\n", label.c_str(),
                    name, r.runsOut);
    return r.rps > 0 && r.refused == 0 && r.transport == 0 && r.runsOut == 0;
}

struct Setup {
    int seconds = 10;
    int connections = 64;
    std::string threads;  // "" = the server's own default
    int servers = 1;
    bool pinned = false;
    int firstCore = 0;  // servers on cores from here, wrk on the ones after them
};

/// One server build measured in the run: its program, its own database and what it serves.
struct Variant {
    std::string name;  // "" for the build under test alone
    std::string bin;
    std::string db;
    std::vector<std::unique_ptr<Server>> servers;
    std::vector<uint16_t> ports;
    std::vector<std::vector<Player>> players;
};

/// Runs every endpoint against every variant; `rates` gets the first variant's figures.
bool benchBackend(const std::string& label, std::vector<Variant>& variants, const Setup& s,
                  std::map<std::string, double>& rates) {
    const std::string economy = scratchFile("economy.json");
    {
        nlohmann::json e = nlohmann::json::parse(lumba::server::defaultEconomyText());
        e["endless"]["meat_cost"] = 0;  // StartRun is never refused for want of meat
        std::ofstream(economy) << e.dump();
    }
    // Two cores per server (the variants take turns on the same cores); wrk on the cores after.
    std::vector<std::string> wrkCores;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    for (size_t v = 0; v < variants.size(); ++v)
        for (int i = 0; i < s.servers; ++i) {
            variants[v].servers.push_back(std::make_unique<Server>(
                variants[v].bin, variants[v].db, s.pinned ? s.firstCore + 2 * i : -1, s.threads,
                economy, static_cast<int>(v) * 2 + i));
            if (!variants[v].servers.back()->port) {
                std::cerr << label << ": lumba-server " << variants[v].bin << " did not start\n";
                fs::remove(economy);
                return false;
            }
        }
    for (int i = 0; i < s.servers; ++i) {
        const int first = s.firstCore + 2 * s.servers + 2 * i;
        wrkCores.push_back(s.pinned && first + 1 < cores
                               ? std::to_string(first) + "-" + std::to_string(first + 1)
                               : std::string());
    }
    for (Variant& v : variants)
        for (auto& sv : v.servers) {
            v.ports.push_back(sv->port);
            v.players.push_back(registerPlayers(sv->port, kPlayers / s.servers));
        }
    bool ok = true;
    auto runCase = [&](const char* name, auto pathsOf, bool onceEach, int seconds) {
        std::vector<double> rps;
        for (Variant& v : variants) {
            std::vector<std::string> luas;
            for (size_t i = 0; i < v.servers.size(); ++i) {
                std::vector<std::string> paths = pathsOf(v, i);
                luas.push_back(onceEach ? writeOnceEachLua(name + std::to_string(i), paths)
                                        : writeRoundRobinLua(name + std::to_string(i), paths));
            }
            double serverBefore = 0;
            for (auto& sv : v.servers) serverBefore += cpuSeconds(sv->pid);
            const auto dbBefore = backendCpu(v.db);
            const auto started = std::chrono::steady_clock::now();
            Result r = runWrk(v.ports, luas, seconds, s.connections / s.servers, wrkCores);
            const double took =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            double serverAfter = 0;
            for (auto& sv : v.servers) serverAfter += cpuSeconds(sv->pid);
            r.serverCores = took > 0 ? (serverAfter - serverBefore) / took : 0;
            if (!dbBefore.empty()) r.databaseCores = backendCores(dbBefore, backendCpu(v.db), took);
            for (auto& l : luas) fs::remove(l);
            ok = report(v.name.empty() ? label : label + " " + v.name, name, r) && ok;
            rps.push_back(r.rps);
        }
        rates[name] = rps[0];
        if (rps.size() == 2 && rps[1] > 0)
            std::printf("%-11s %-10s %s / %s: %.2f\n", label.c_str(), name,
                        variants[0].name.c_str(), variants[1].name.c_str(), rps[0] / rps[1]);
    };
    runCase(
        "Ping", [](Variant&, size_t) { return std::vector<std::string>{"Ping"}; }, false,
        s.seconds);
    runCase(
        "HeartBeat",
        [&](Variant& v, size_t i) {
            std::vector<std::string> paths;
            for (const Player& p : v.players[i])
                paths.push_back("HeartBeat?" + p.auth + "&now_use_role=1&now_use_pet=1&meat=5");
            return paths;
        },
        false, s.seconds);
    // StartRun runs longer than GameOver, so GameOver has a fresh run for every request.
    runCase(
        "StartRun",
        [&](Variant& v, size_t i) {
            std::vector<std::string> paths;
            for (const Player& p : v.players[i]) paths.push_back("StartRun?" + p.auth);
            return paths;
        },
        false, s.seconds * 2);
    std::vector<std::vector<std::vector<std::string>>> overs(variants.size());
    try {
        for (size_t v = 0; v < variants.size(); ++v) {
            auto reader = lumba::server::storage::openDatabase(variants[v].db, 1);
            overs[v].resize(variants[v].servers.size());
            for (size_t i = 0; i < variants[v].servers.size(); ++i) {
                std::unordered_map<int64_t, const Player*> byUid;
                for (const Player& p : variants[v].players[i]) byUid[p.uid] = &p;
                reader->transact(
                    lumba::server::storage::Database::Mode::Read,
                    [&](lumba::server::storage::Tx& tx) {
                        for (const auto& row :
                             tx.query("SELECT uid, run_id FROM runs WHERE reported_at IS "
                                      "NULL ORDER BY run_id")) {
                            auto it = byUid.find(row.i(0));
                            if (it == byUid.end()) continue;
                            overs[v][i].push_back("GameOver?" + it->second->auth + "&run_id=" +
                                                  std::to_string(row.i(1)) + kRunReport);
                        }
                    });
            }
        }
    } catch (const std::exception& e) {
        std::cerr << label << ": cannot read the started runs: " << e.what() << "\n";
        fs::remove(economy);
        return false;
    }
    runCase(
        "GameOver",
        [&](Variant& v, size_t i) {
            const size_t index = static_cast<size_t>(&v - variants.data());
            return overs[index][i];
        },
        true, s.seconds);
    for (Variant& v : variants) v.servers.clear();
    fs::remove(economy);
    return ok;
}

/// The variants of a run: the build under test, and the one to compare with when given.
std::vector<Variant> variantsFor(const std::string& compare,
                                 const std::function<std::string(const std::string&)>& dbFor) {
    std::vector<Variant> out;
    out.push_back({compare.empty() ? "" : "this", LUMBA_SERVER_BIN, dbFor("this"), {}, {}, {}});
    if (!compare.empty()) out.push_back({"other", compare, dbFor("other"), {}, {}, {}});
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    lumba::server::storage::enablePostgres();
    Setup s;
    std::string only, compare;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--duration" && i + 1 < argc)
            s.seconds = std::atoi(argv[++i]);
        else if (a == "--connections" && i + 1 < argc)
            s.connections = std::atoi(argv[++i]);
        else if (a == "--backend" && i + 1 < argc)
            only = argv[++i];
        else if (a == "--threads" && i + 1 < argc)
            s.threads = argv[++i];
        else if (a == "--servers" && i + 1 < argc)
            s.servers = std::max(1, std::min(2, std::atoi(argv[++i])));
        else if (a == "--compare" && i + 1 < argc)
            compare = argv[++i];
        else if (a == "--first-core" && i + 1 < argc)
            s.firstCore = std::max(0, std::atoi(argv[++i]));
        else {
            std::cout << "usage: server_wrk_bench [--duration S] [--connections N] [--backend "
                         "sqlite|postgresql] [--threads N] [--servers 1|2] [--compare BIN] "
                         "[--first-core C]\n"
                         "--threads is passed to lumba-server (default: its own choice); "
                         "--servers 2 runs one, then two server processes over one database;\n"
                         "--compare BIN measures another lumba-server build too, endpoint by "
                         "endpoint.\n--first-core C pins the servers from core C on (wrk on the "
                         "cores after them), so two benchmarks can share a machine.\n"
                         "PostgreSQL runs when LUMBA_TEST_PG names a cluster (a scratch database "
                         "is made there).\nExit code 1 when any reply was refused.\n";
            return a == "--help" ? 0 : 2;
        }
    }
    if (std::system("command -v wrk >/dev/null") != 0) {
        std::cerr << "wrk is not installed (Debian package wrk)\n";
        return 1;
    }
    bool ok = true;
    // With two processes, one process is measured first in the same run: the ratio is printed.
    auto runBackend = [&](const std::string& label,
                          const std::function<std::string(const std::string&)>& dbFor) {
        std::map<std::string, double> one, two;
        const int wanted = s.servers;
        for (int n = wanted == 2 ? 1 : wanted; n <= wanted; ++n) {
            Setup each = s;
            each.servers = n;
            each.pinned =
                std::thread::hardware_concurrency() >= static_cast<unsigned>(s.firstCore + 4 * n);
            std::printf(
                "%s: %d lumba-server process%s on %s, %d connections, %d s per endpoint\n",
                label.c_str(), n, n > 1 ? "es" : "",
                each.pinned ? "2 pinned cores each (wrk on others)" : "all cores shared with wrk",
                each.connections, each.seconds);
            std::fflush(stdout);
            auto variants = variantsFor(
                compare, [&](const std::string& name) { return dbFor(name + std::to_string(n)); });
            ok = benchBackend(label, variants, each, n == 1 ? one : two) && ok;
        }
        if (wanted == 2)
            for (const auto& [name, rate] : two)
                if (one[name] > 0)
                    std::printf("%-11s %-10s two processes / one: %.2f\n", label.c_str(),
                                name.c_str(), rate / one[name]);
    };
    if (only.empty() || only == "sqlite") {
        const fs::path dir = scratchFile("sqlite");
        fs::create_directories(dir);
        runBackend("SQLite", [&](const std::string& name) {
            return "sqlite:" + (dir / (name + ".db")).string();
        });
        fs::remove_all(dir);
    }
    const char* pg = std::getenv("LUMBA_TEST_PG");
    if ((only.empty() || only == "postgresql") && pg && *pg) {
        std::vector<std::string> made;
        const std::string base = pg;
        runBackend("PostgreSQL", [&](const std::string& name) {
            const std::string dbName = "lumba_bench_" + std::to_string(getpid()) + "_" + name;
            try {
                pqxx::connection c(base);
                pqxx::nontransaction w(c);
                w.exec("CREATE DATABASE " + dbName);
                made.push_back(dbName);
            } catch (const std::exception& e) {
                std::cerr << "PostgreSQL: cannot create the scratch database: " << e.what() << "\n";
            }
            return base.substr(0, base.rfind('/') + 1) + dbName;
        });
        for (const std::string& dbName : made) {
            try {
                pqxx::connection c(base);
                pqxx::nontransaction w(c);
                w.exec("DROP DATABASE " + dbName);
            } catch (const std::exception&) {
            }
        }
    } else if (only == "postgresql") {
        std::cerr << "LUMBA_TEST_PG is not set\n";
        return 1;
    }
    if (!ok) std::printf("FAILED: some replies were refused or connections failed\n");
    return ok ? 0 : 1;
}
