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
    /// The ledger explains the balances: the deltas of each currency add up to its value.
    void expectLedgerMatches(const Player& p) {
        EXPECT_EQ(
            server->scalar(
                "SELECT COALESCE(SUM(delta), 0) FROM ledger WHERE uid = ? AND currency = 'coin'",
                {p.uid}),
            coin(p));
        EXPECT_EQ(
            server->scalar(
                "SELECT COALESCE(SUM(delta), 0) FROM ledger WHERE uid = ? AND currency = 'money'",
                {p.uid}),
            money(p));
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
