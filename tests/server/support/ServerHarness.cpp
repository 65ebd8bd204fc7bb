/*
 * Each harness owns a throwaway database, an in-process server running on it and a second database
 * handle, side_, opened on the same URL. The constructor settles the URL, starts the server and
 * then opens side_; the destructor closes both before it removes the file or schema. Players
 * register and act over HTTP, while sql and scalar bypass the server. url_ and clock_ outlive
 * server_, so stopServer followed by startServer continues on the same database and the same test
 * time.
 */
#include "tests/server/support/ServerHarness.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <pqxx/pqxx>

#include "server/auth/Passwords.h"
#include "server/game/PaymentSignature.h"
#include "server/storage/PostgresDatabase.h"

namespace lumba::server::test {

std::string backendName(Backend b) {
    return b == Backend::Sqlite ? "SQLite" : "PostgreSQL";
}

std::string testPostgresUrl() {
    const char* v = std::getenv("LUMBA_TEST_PG");
    return v ? v : "";
}

namespace {
// The process id separates test binaries running at once, the counter separates harnesses within
// one. The leading letter lets the name stand unquoted as a schema name. sodium_init returns 1
// when it has already run, so only a negative result is a failure.
std::string uniqueName() {
    static std::atomic<int> counter{0};
    if (sodium_init() < 0) throw std::runtime_error("sodium_init failed");
    return "t" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" + randomToken(6);
}
}  // namespace

ServerHarness::ServerHarness(Backend backend, const Tweak& tweak)
    : tweak_(tweak), clock_(std::make_shared<ManualClock>(kTestStart)) {
    storage::enablePostgres();
    const std::string name = uniqueName();
    if (backend == Backend::Sqlite) {
        file_ = (std::filesystem::temp_directory_path() / ("lumba-" + name + ".db")).string();
        url_ = "sqlite:" + file_;
    } else {
        const std::string base = testPostgresUrl();
        if (base.empty()) throw std::runtime_error("LUMBA_TEST_PG is not set");
        schema_ = name;
        pqxx::connection c(base);
        pqxx::work w(c);
        w.exec("CREATE SCHEMA " + schema_);
        w.commit();
        // A base URL that already has a query gets "&" instead of a second "?". %3D is an encoded
        // "=", so connections opened from this URL start with search_path set to the new schema.
        url_ = base + (base.find('?') == std::string::npos ? "?" : "&") +
               "options=-csearch_path%3D" + schema_;
    }
    startServer();
    side_ = storage::openDatabase(url_, 2);
}

ServerHarness::~ServerHarness() {
    stopServer();
    side_.reset();
    if (!file_.empty()) {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file_ + suffix);
    } else if (!schema_.empty()) {
        // An exception leaving a destructor would end the whole test binary.
        try {
            pqxx::connection c(testPostgresUrl());
            pqxx::work w(c);
            w.exec("DROP SCHEMA " + schema_ + " CASCADE");
            w.commit();
        } catch (const std::exception&) {
            // a leftover schema in a throwaway cluster does no harm
        }
    }
}

void ServerHarness::startServer() {
    ServerOptions o;
    o.database = url_;
    o.clock = clock_;
    o.settings.hashCost = HashCost::minimum();
    o.settings.accountPerMinute = 0;
    o.settings.paymentSecret = kPaymentSecret;
    o.limits.ioThreads = 4;
    o.limits.readTimeout = std::chrono::milliseconds(3000);
    o.dbPoolSize = 6;
    // Runs last, so a test can override any default above, and runs again on every restart.
    if (tweak_) tweak_(o);
    server_ = std::make_unique<EmbeddedServer>(o);
    server_->start();
}

// Until startServer runs again server_ is null, and port() and get() must not be called.
void ServerHarness::stopServer() {
    if (server_) server_->stop();
    server_.reset();
}

Player ServerHarness::newPlayer() {
    Player p;
    HttpResult r = get("AutoRegister");
    EXPECT_EQ(r.ret(), 0) << r.body;
    // EXPECT_EQ records the failure but does not return, hence the explicit exit before the fields
    // are read.
    if (r.ret() != 0) return p;
    p.uid = r.data()["uid"].get<int64_t>();
    p.user = r.data()["user"].get<std::string>();
    p.password = r.data()["password"].get<std::string>();
    HttpResult l = login(p);
    EXPECT_EQ(l.ret(), 0) << l.body;
    return p;
}

HttpResult ServerHarness::login(Player& p) {
    HttpResult l = get("Login?user=" + urlEncode(p.user) + "&password=" + urlEncode(p.password) +
                       "&imei=dev1");
    // A refused login leaves the previous skey in place.
    if (l.ret() == 0) p.skey = l.data()["skey"].get<std::string>();
    return l;
}

// With bigCheck "2" and stage 3 the request gains "&bigCheck=2&smallCheck=3"; with an empty
// bigCheck the stage is ignored.
std::string ServerHarness::startRun(const Player& p, const std::string& bigCheck, int stage) {
    HttpResult r =
        get("StartRun?" + p.auth() +
            (bigCheck.empty() ? std::string()
                              : "&bigCheck=" + bigCheck + "&smallCheck=" + std::to_string(stage)));
    EXPECT_EQ(r.ret(), 0) << r.body;
    if (r.ret() != 0) return "";
    return "&run_id=" + std::to_string(r.data()["run_id"].get<int64_t>());
}

void ServerHarness::sql(const std::string& statement, const std::vector<storage::Value>& params) {
    side_->transact(storage::Database::Mode::Write,
                    [&](storage::Tx& tx) { tx.exec(statement, params); });
}

// No matching row gives 0, the same as a stored 0.
int64_t ServerHarness::scalar(const std::string& query, const std::vector<storage::Value>& params) {
    int64_t out = 0;
    side_->transact(storage::Database::Mode::Read, [&](storage::Tx& tx) {
        auto r = tx.queryOne(query, params);
        out = r ? r->i(0) : 0;
    });
    return out;
}

HttpResult ServerHarness::confirmPayment(int64_t uid, int goodId, int64_t number,
                                         const std::string& txn) {
    // The signature covers the raw txn; only the URL carries the encoded form.
    const std::string sig = paymentSignature(kPaymentSecret, uid, goodId, number, txn);
    return get("PayConfirm?uid=" + std::to_string(uid) + "&good_id=" + std::to_string(goodId) +
               "&number=" + std::to_string(number) + "&txn=" + urlEncode(txn) + "&sig=" + sig);
}

}  // namespace lumba::server::test
