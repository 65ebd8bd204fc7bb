#pragma once
// Each contract test runs once per storage backend against a real server on a loopback port.
// PostgreSQL runs need LUMBA_TEST_PG (scripts/test starts a throwaway cluster and sets it).
#include <gtest/gtest.h>

#include <memory>

#include "tests/server/support/ServerHarness.h"
#include "tests/server/support/Shape.h"

namespace lumba::server::test {

class Contract : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Postgres && testPostgresUrl().empty())
            GTEST_SKIP() << "LUMBA_TEST_PG is not set: no PostgreSQL cluster to test against "
                            "(scripts/test starts one)";
        server = std::make_unique<ServerHarness>(GetParam(), tweak());
    }
    virtual ServerHarness::Tweak tweak() { return {}; }

    HttpResult get(const std::string& path) { return server->get(path); }
    int64_t coin(const Player& p) {
        return server->scalar("SELECT coin FROM users WHERE uid = ?", {p.uid});
    }
    int64_t money(const Player& p) {
        return server->scalar("SELECT money FROM users WHERE uid = ?", {p.uid});
    }
    int64_t good(const Player& p, int id) {
        return server->scalar("SELECT number FROM goods WHERE uid = ? AND good_id = ?",
                              {p.uid, int64_t{id}});
    }
    /// Sets balances directly, recording the change in the ledger as the server would.
    void setBalances(const Player& p, int64_t coinValue, int64_t moneyValue) {
        const int64_t dc = coinValue - coin(p), dm = moneyValue - money(p);
        server->sql("UPDATE users SET coin = ?, money = ? WHERE uid = ?",
                    {coinValue, moneyValue, p.uid});
        server->sql(
            "INSERT INTO ledger (uid, at, currency, delta, balance, reason) VALUES (?, 0, 'coin', "
            "?, ?, 'test')",
            {p.uid, dc, coinValue});
        server->sql(
            "INSERT INTO ledger (uid, at, currency, delta, balance, reason) VALUES (?, 0, 'money', "
            "?, ?, 'test')",
            {p.uid, dm, moneyValue});
    }
    /// Sets a good's count directly, recording the change in the ledger as the server would.
    void setGood(const Player& p, int id, int64_t number) {
        const int64_t delta = number - good(p, id);
        server->sql("UPDATE goods SET number = ? WHERE uid = ? AND good_id = ?",
                    {number, p.uid, int64_t{id}});
        server->sql(
            "INSERT INTO ledger (uid, at, currency, delta, balance, reason) VALUES (?, 0, ?, ?, ?, "
            "'test')",
            {p.uid, "good:" + std::to_string(id), delta, number});
    }
    /// Sets the meat directly, likewise.
    void setMeat(const Player& p, int64_t meat) {
        const int64_t delta =
            meat - server->scalar("SELECT meat FROM users WHERE uid = ?", {p.uid});
        server->sql("UPDATE users SET meat = ? WHERE uid = ?", {meat, p.uid});
        server->sql(
            "INSERT INTO ledger (uid, at, currency, delta, balance, reason) VALUES (?, 0, 'meat', "
            "?, ?, 'test')",
            {p.uid, delta, meat});
    }
    /// The ledger explains the balances: the deltas of each currency (diamonds, gold, meat and
    /// every good) add up to what the player holds.
    void expectLedgerMatches(const Player& p) {
        const std::string sum =
            "SELECT COALESCE(SUM(delta), 0) FROM ledger WHERE uid = ? AND currency = ";
        EXPECT_EQ(server->scalar(sum + "'coin'", {p.uid}), coin(p)) << "diamonds";
        EXPECT_EQ(server->scalar(sum + "'money'", {p.uid}), money(p)) << "gold";
        EXPECT_EQ(server->scalar(sum + "'meat'", {p.uid}),
                  server->scalar("SELECT meat FROM users WHERE uid = ?", {p.uid}))
            << "meat";
        for (int id = 1; id <= 11; ++id)
            EXPECT_EQ(server->scalar(sum + "?", {p.uid, "good:" + std::to_string(id)}), good(p, id))
                << "good " << id;
    }

    std::unique_ptr<ServerHarness> server;
};

inline std::string backendParamName(const ::testing::TestParamInfo<Backend>& info) {
    return backendName(info.param);
}

#define LUMBA_CONTRACT_SUITE(Suite)                                                       \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                             \
                             ::testing::Values(::lumba::server::test::Backend::Sqlite,    \
                                               ::lumba::server::test::Backend::Postgres), \
                             ::lumba::server::test::backendParamName)

}  // namespace lumba::server::test
