// Races: parallel spends, replayed purchases and parallel daily claims (also across a UTC
// midnight) change balances exactly as often as they should, and the ledger agrees.
#include <atomic>
#include <thread>
#include <vector>

#include "server/core/Clock.h"
#include "tests/server/contract/ContractFixture.h"

namespace lumba::server::test {
namespace {

using Concurrency = Contract;

/// Runs `n` calls of `fn(i)` at once and returns how many answered ret 0.
int burst(int n, const std::function<HttpResult(int)>& fn) {
    std::atomic<int> ok{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&, i] {
            ready++;
            while (ready.load() < n) std::this_thread::yield();
            if (fn(i).ret() == 0) ok++;
        });
    for (auto& t : threads) t.join();
    return ok.load();
}

TEST_P(Concurrency, FiftySpendsOnABalanceThatCoversOneLetExactlyOneThrough) {
    Player p = server->newPlayer();
    setBalances(p, 0, 500);  // one shield
    int ok = burst(50, [&](int) { return get("ExchangeGoods?" + p.auth() + "&good_id=2"); });
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(money(p), 0);
    EXPECT_EQ(good(p, 2), 2);
    EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM ledger WHERE uid = ? AND reason = "
                             "'ExchangeGoods:2' AND currency = 'money'",
                             {p.uid}),
              1);
    expectLedgerMatches(p);
}

TEST_P(Concurrency, ADuplicatedOrReplayedPurchaseCreditsOnce) {
    Player p = server->newPlayer();
    ASSERT_EQ(server->confirmPayment(p.uid, 22, 1, "dup-1").ret(), 0);
    int ok = burst(30, [&](int i) {
        if (i % 3 == 0) server->confirmPayment(p.uid, 22, 1, "dup-1");
        return get("BuyCoin?" + p.auth() + "&good_id=22");
    });
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(coin(p), 40 + 350);
    EXPECT_EQ(server->scalar(
                  "SELECT COUNT(*) FROM ledger WHERE uid = ? AND reason LIKE 'BuyCoin:%'", {p.uid}),
              1);
    expectLedgerMatches(p);
}

TEST_P(Concurrency, ADailyRewardClaimedInParallelCreditsOncePerDayAlsoAcrossMidnight) {
    Player p = server->newPlayer();
    EXPECT_EQ(burst(20, [&](int) { return get("LoginReward?" + p.auth()); }), 1);
    EXPECT_EQ(money(p), 2500);

    // The next day, the claims start a second before midnight and the clock turns midway.
    const int64_t midnight = (kTestDay + 2) * 86400;
    server->clock().set(midnight - 1);
    ASSERT_EQ(server->login(p).ret(), 0);  // the old session has expired meanwhile
    int ok = burst(20, [&](int i) {
        if (i == 10) server->clock().set(midnight);
        return get("LoginReward?" + p.auth());
    });
    ok += burst(20, [&](int) { return get("LoginReward?" + p.auth()); });
    // One claim for each of the two days at most, and one on the new day for certain.
    EXPECT_GE(ok, 1);
    EXPECT_LE(ok, 2);
    EXPECT_EQ(
        server->scalar("SELECT COUNT(*) FROM ledger WHERE uid = ? AND reason LIKE 'LoginReward:%'",
                       {p.uid}),
        1 + ok);
    EXPECT_EQ(
        server->scalar(
            "SELECT COUNT(*) FROM ledger WHERE uid = ? AND reason LIKE 'LoginReward:%' AND at >= ?",
            {p.uid, midnight}),
        1);
    EXPECT_LE(server->scalar("SELECT COUNT(*) FROM ledger WHERE uid = ? AND reason LIKE "
                             "'LoginReward:%' AND at >= ? AND at < ?",
                             {p.uid, midnight - 86400, midnight}),
              1);
    expectLedgerMatches(p);
}

TEST_P(Concurrency, ParallelPlayersDoNotDisturbEachOther) {
    std::vector<Player> players;
    for (int i = 0; i < 8; ++i) players.push_back(server->newPlayer());
    for (const Player& p : players) setMeat(p, 99);  // an endless run costs one
    std::vector<std::string> runs;              // one run per report
    for (int i = 0; i < 64; ++i) runs.push_back(server->startRun(players[i % 8]));
    int ok = burst(64, [&](int i) {
        const Player& p = players[i % 8];
        return get("GameOver?" + p.auth() + runs[i] +
                   "&param={\"user_goods\":[],\"fraction\":2000,\"distance\":0,\"money\":10,"
                   "\"meat\":5,\"resurrection\":0,\"user_task\":[]}");
    });
    EXPECT_EQ(ok, 64);
    for (const Player& p : players) {
        EXPECT_EQ(money(p), 2000 + 8 * 10);
        expectLedgerMatches(p);
    }
}

TEST_P(Concurrency, TwoServersOnOneDatabaseStillLetExactlyOneSpendThrough) {
    Player p = server->newPlayer();
    setBalances(p, 0, 500);
    ServerOptions o;
    o.database = server->databaseUrl();
    o.settings.hashCost = HashCost::minimum();
    o.clock = server->sharedClock();
    EmbeddedServer second(o);
    second.start();
    std::atomic<int> refused{0};
    int ok = burst(40, [&](int i) {
        const std::string q = "ExchangeGoods?" + p.auth() + "&good_id=2";
        HttpResult r = i % 2 ? httpGet(second.port(), q) : get(q);
        if (r.ret() == 3) refused++;  // not enough gold: both servers did check the balance
        return r;
    });
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(refused.load(), 39);
    EXPECT_EQ(money(p), 0);
    EXPECT_EQ(good(p, 2), 2);
    expectLedgerMatches(p);
}

LUMBA_CONTRACT_SUITE(Concurrency);

}  // namespace
}  // namespace lumba::server::test
