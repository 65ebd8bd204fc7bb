// What an operator does with the server, done as the operator does it: a backup taken by a
// second lumba-server process while the first one serves players, restored into place; the
// health check and the metrics a monitor scrapes; a move from SQLite to PostgreSQL with the
// migrate command, after which the PostgreSQL server serves the same players.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "server/storage/SqliteFile.h"
#include "tests/server/support/ServerHarness.h"
#include "tests/server/support/ServerProcess.h"

namespace lumba::server::test {
namespace {

namespace fs = std::filesystem;

/// A folder of its own for one test, removed when it ends.
class TempDir {
public:
    explicit TempDir(const std::string& name)
        : path_(fs::temp_directory_path() /
                ("lumba-ops-" + name + "-" + std::to_string(getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

struct CommandRun {
    int status = -1;
    std::string output;  // stdout and stderr
};

/// Runs lumba-server with `args` (no shell: URLs go through as they are) and waits for it.
CommandRun runServerCommand(std::vector<std::string> args, const std::string& outputFile) {
    args.insert(args.begin(), LUMBA_SERVER_BIN);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        execv(LUMBA_SERVER_BIN, argv.data());
        _exit(127);
    }
    CommandRun r;
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream in(outputFile);
    std::stringstream text;
    text << in.rdbuf();
    r.output = text.str();
    return r;
}

struct Account {
    int64_t uid = 0;
    std::string user, password;
};

Account autoRegister(uint16_t port) {
    HttpResult r = httpGet(port, "AutoRegister");
    if (r.ret() != 0) return {};
    return {r.data()["uid"].get<int64_t>(), r.data()["user"].get<std::string>(),
            r.data()["password"].get<std::string>()};
}

HttpResult login(uint16_t port, const Account& a) {
    return httpGet(port, "Login?user=" + urlEncode(a.user) + "&password=" + urlEncode(a.password) +
                             "&imei=ops");
}

TEST(Operations, BackupWhileServingIsConsistentAndRestoresInPlace) {
    TempDir dir("backup");
    const std::string db = dir.file("lumba.db"), copy = dir.file("copy.db");
    auto server = std::make_unique<ServerProcess>(LUMBA_SERVER_BIN, "sqlite:" + db);
    ASSERT_NE(server->port(), 0);
    const uint16_t port = server->port();

    // Players keep registering (each a write transaction) while the copy is taken.
    std::vector<Account> before;
    for (int i = 0; i < 5; ++i) before.push_back(autoRegister(port));
    std::atomic<bool> stop{false};
    std::atomic<size_t> during{0};
    std::thread players([&] {
        while (!stop)
            if (autoRegister(port).uid != 0) ++during;
    });
    while (during < 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    CommandRun backup = runServerCommand({"backup", copy, "--db", "sqlite:" + db}, dir.file("out"));
    const size_t registeredBeforeTheCopyEnded = during;
    stop = true;
    players.join();
    ASSERT_EQ(backup.status, 0) << backup.output;
    EXPECT_NE(backup.output.find("backed up"), std::string::npos) << backup.output;
    EXPECT_EQ(storage::sqlite_file::check(copy).state, storage::sqlite_file::State::Sound);
    EXPECT_EQ(fs::status(copy).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none)
        << "the copy holds password hashes";

    {
        // The copy holds whole registrations only: each player with the rows made with it.
        auto copied = storage::openDatabase("sqlite:" + copy, 1);
        copied->transact(storage::Database::Mode::Read, [&](storage::Tx& tx) {
            const int64_t users = tx.queryOne("SELECT COUNT(*) FROM users")->i(0);
            // All answered before the copy began are in it; of those after, at most the one
            // registration committed but not yet answered when the copy ended.
            EXPECT_GE(users, 5 + 3);
            EXPECT_LE(users, static_cast<int64_t>(5 + registeredBeforeTheCopyEnded + 1));
            EXPECT_EQ(tx.queryOne("SELECT COUNT(*) FROM users WHERE uid NOT IN"
                                  " (SELECT uid FROM roles)")
                          ->i(0),
                      0);
            EXPECT_EQ(tx.queryOne("SELECT COUNT(DISTINCT uid) FROM roles")->i(0), users);
        });
    }

    // Restoring under a running server is refused, and the live database is left alone.
    const Account late = autoRegister(port);
    CommandRun refused =
        runServerCommand({"restore", copy, "--db", "sqlite:" + db}, dir.file("out"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.output.find("stop it before restoring"), std::string::npos) << refused.output;
    EXPECT_EQ(login(port, late).ret(), 0);

    // Killed hard, the server leaves its journal behind; the restore moves it aside with the
    // database it replaces, so nothing of it is replayed into the restored copy.
    server->killHard();
    // As root (a service's dynamic user owns the database), the restored file keeps its owner.
    const bool asRoot = geteuid() == 0;
    constexpr uid_t kServiceUser = 65534;
    if (asRoot) {
        ASSERT_EQ(::chown(db.c_str(), kServiceUser, kServiceUser), 0);
    }
    CommandRun restored =
        runServerCommand({"restore", copy, "--db", "sqlite:" + db}, dir.file("out"));
    ASSERT_EQ(restored.status, 0) << restored.output;
    EXPECT_TRUE(fs::exists(db + ".replaced"));
    struct stat restoredFile {};
    ASSERT_EQ(::stat(db.c_str(), &restoredFile), 0);
    if (asRoot) {
        EXPECT_EQ(restoredFile.st_uid, kServiceUser);
    }
    server = std::make_unique<ServerProcess>(LUMBA_SERVER_BIN, "sqlite:" + db);
    ASSERT_NE(server->port(), 0);
    for (const Account& a : before) EXPECT_EQ(login(server->port(), a).ret(), 0) << a.user;
    EXPECT_NE(login(server->port(), late).ret(), 0) << "registered after the copy";
}

/// The value of one sample line of a /metrics text, -1 when it is absent.
double sample(const std::string& text, const std::string& series) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(series + " ", 0) == 0) return std::stod(line.substr(series.size() + 1));
    return -1;
}

TEST(Operations, HealthCheckAndMetricsCountWhatWasAnswered) {
    ServerHarness server(Backend::Sqlite);
    HttpResult health = server.get("healthz");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok\n");

    for (int i = 0; i < 3; ++i) ASSERT_EQ(server.get("Ping").ret(), 0);
    EXPECT_EQ(server.get("HeartBeat?uid=1&skey=wrong").ret(), 2);
    EXPECT_EQ(server.get("NoSuchEndpoint%00").status, 404);
    EXPECT_EQ(server.get("AnotherOne").status, 404);

    const HttpResult scrape = server.get("metrics");
    ASSERT_EQ(scrape.status, 200);
    const std::string& m = scrape.body;
    EXPECT_NE(m.find("# TYPE lumba_requests_total counter\n"), std::string::npos);
    EXPECT_NE(m.find("# TYPE lumba_request_duration_seconds histogram\n"), std::string::npos);
    EXPECT_EQ(sample(m, R"(lumba_requests_total{endpoint="Ping",ret="0"})"), 3);
    EXPECT_EQ(sample(m, R"(lumba_requests_total{endpoint="HeartBeat",ret="2"})"), 1);
    EXPECT_EQ(sample(m, R"(lumba_requests_total{endpoint="healthz",ret="none"})"), 1);
    // Names nobody knows are counted together, so a client cannot add series.
    EXPECT_EQ(sample(m, R"(lumba_requests_total{endpoint="?",ret="1"})"), 2);
    EXPECT_EQ(m.find("NoSuchEndpoint"), std::string::npos);
    EXPECT_EQ(sample(m, R"(lumba_database_errors_total{kind="unavailable"})"), 0);

    // The histogram is cumulative and ends in the count.
    std::regex bucket(
        R"re(lumba_request_duration_seconds_bucket\{endpoint="Ping",le="([^"]+)"\} (\d+))re");
    double last = 0;
    int buckets = 0;
    for (auto it = std::sregex_iterator(m.begin(), m.end(), bucket); it != std::sregex_iterator();
         ++it, ++buckets) {
        const double n = std::stod((*it)[2]);
        EXPECT_GE(n, last) << (*it)[1];
        last = n;
    }
    EXPECT_GT(buckets, 2);
    EXPECT_EQ(last, 3);
    EXPECT_EQ(sample(m, R"(lumba_request_duration_seconds_count{endpoint="Ping"})"), 3);
    EXPECT_GT(sample(m, R"(lumba_request_duration_seconds_sum{endpoint="Ping"})"), 0);
}

TEST(Operations, MigrateMovesPlayersLedgerAndRunsToPostgres) {
    if (testPostgresUrl().empty())
        GTEST_SKIP() << "LUMBA_TEST_PG is not set: no PostgreSQL cluster to test against";
    TempDir dir("migrate");
    ServerHarness sqlite(Backend::Sqlite);
    Player p = sqlite.newPlayer();
    Player other = sqlite.newPlayer();
    ASSERT_EQ(sqlite.get("ExchangeGoods?" + p.auth() + "&good_id=2").ret(), 0);  // a purchase
    const std::string run = sqlite.startRun(p);
    const std::string report =
        "GameOver?" + p.auth() + run + "&param=" +
        urlEncode(R"({"user_goods":[],"fraction":20000,"distance":1200,"money":5000,)"
                  R"("meat":5,"resurrection":0,"user_task":[]})");
    const HttpResult credited = sqlite.get(report);
    ASSERT_EQ(credited.ret(), 0) << credited.body;
    const HttpResult before = sqlite.login(p);
    ASSERT_EQ(before.ret(), 0);
    const int64_t ledger = sqlite.scalar("SELECT COUNT(*) FROM ledger WHERE uid = ?", {p.uid});
    ASSERT_GT(ledger, 1);
    sqlite.stopServer();

    ServerHarness pg(Backend::Postgres);  // a fresh schema, given its tables by the server
    pg.stopServer();
    const std::vector<std::string> migrate = {"migrate", "--from", sqlite.databaseUrl(), "--to",
                                              pg.databaseUrl()};
    CommandRun moved = runServerCommand(migrate, dir.file("out"));
    ASSERT_EQ(moved.status, 0) << moved.output;
    EXPECT_EQ(moved.output.find("search_path"), std::string::npos) << "URL parameters logged";
    pg.startServer();

    HttpResult after = pg.login(p);
    ASSERT_EQ(after.ret(), 0) << after.body;
    for (const char* key : {"uid", "money", "coin", "meat", "fraction_history_high", "user_goods",
                            "role", "pet", "checkpoint"})
        EXPECT_EQ(after.data()[key], before.data()[key]) << key;
    EXPECT_EQ(pg.scalar("SELECT COUNT(*) FROM ledger WHERE uid = ?", {p.uid}), ledger);
    EXPECT_EQ(pg.login(other).ret(), 0);
    // The run came along: reported again, it is answered as before and credited once.
    const HttpResult again = pg.get("GameOver?" + p.auth() + run + "&param=" +
                                    urlEncode(R"({"user_goods":[],"fraction":20000,)"
                                              R"("distance":1200,"money":5000,"meat":5,)"
                                              R"("resurrection":0,"user_task":[]})"));
    EXPECT_EQ(again.data()["money"], credited.data()["money"]) << again.body;
    EXPECT_EQ(pg.scalar("SELECT money FROM users WHERE uid = ?", {p.uid}),
              before.data()["money"].get<int64_t>());
    // New rows get ids past the copied ones.
    const Account newcomer = autoRegister(pg.port());
    EXPECT_GT(newcomer.uid, other.uid);

    CommandRun twice = runServerCommand(migrate, dir.file("out"));
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.output.find("already holds data"), std::string::npos) << twice.output;
}

}  // namespace
}  // namespace lumba::server::test
