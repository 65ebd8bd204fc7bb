#pragma once
// Starts a real server on an ephemeral loopback port for one test: SQLite in a fresh temporary
// file, or PostgreSQL in a fresh schema of the cluster named by LUMBA_TEST_PG. The clock is a
// ManualClock the test moves. A side connection to the same database sets up and checks state.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/core/Clock.h"
#include "server/embedded/EmbeddedServer.h"
#include "server/storage/Database.h"
#include "tests/server/support/TestClient.h"

namespace lumba::server::test {

enum class Backend { Sqlite, Postgres };
std::string backendName(Backend b);

/// The PostgreSQL URL for tests, or empty when LUMBA_TEST_PG is not set.
std::string testPostgresUrl();

/// A fixed start time: 12:00:00 UTC of a fixed day.
inline constexpr int64_t kTestDay = 20500;
inline constexpr int64_t kTestStart = kTestDay * 86400 + 12 * 3600;
inline const std::string kPaymentSecret = "test-payment-secret";

struct Player {
    int64_t uid = 0;
    std::string user, password, skey;
    std::string auth() const { return "uid=" + std::to_string(uid) + "&skey=" + skey; }
};

class ServerHarness {
public:
    using Tweak = std::function<void(ServerOptions&)>;
    explicit ServerHarness(Backend backend, const Tweak& tweak = {});
    ~ServerHarness();

    uint16_t port() const { return server_->port(); }
    ManualClock& clock() { return *clock_; }
    std::shared_ptr<ManualClock> sharedClock() { return clock_; }
    const std::string& databaseUrl() const { return url_; }

    HttpResult get(const std::string& pathAndQuery) const { return httpGet(port(), pathAndQuery); }
    /// AutoRegister then Login; fails the test (and returns an empty player) on an error.
    Player newPlayer();
    /// Login again; updates player.skey.
    HttpResult login(Player& player);

    /// StartRun for an endless run (empty `bigCheck`) or a stage; returns "&run_id=N" to append
    /// to the report's query (fails the test and returns "" when refused).
    std::string startRun(const Player& player, const std::string& bigCheck = "", int stage = 0);

    /// Side channel to the server's database.
    void sql(const std::string& statement, const std::vector<storage::Value>& params = {});
    int64_t scalar(const std::string& query, const std::vector<storage::Value>& params = {});
    /// Records a confirmed payment through PayConfirm, signed with the test secret.
    HttpResult confirmPayment(int64_t uid, int goodId, int64_t number, const std::string& txn);

    void stopServer();  // for restarts: start again with startServer()
    void startServer();

private:
    Tweak tweak_;
    std::string url_, schema_, file_;
    std::shared_ptr<ManualClock> clock_;
    std::unique_ptr<EmbeddedServer> server_;
    std::unique_ptr<storage::Database> side_;
};

}  // namespace lumba::server::test
