// kill -9 during a burst of purchases: every purchase that was answered with ret 0 is still
// there when the server comes back, and the ledger still explains the balances.
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/server/contract/ContractFixture.h"
#include "tests/server/support/ServerProcess.h"

namespace lumba::server::test {
namespace {

using Crash = Contract;

TEST_P(Crash, KillDuringABurstLosesNoAnsweredRequest) {
    // The harness made the database; its own server steps aside for the child process.
    server->stopServer();
    Player p;
    {
        ServerProcess first(LUMBA_SERVER_BIN, server->databaseUrl());
        ASSERT_NE(first.port(), 0) << "lumba-server did not start";
        HttpResult reg = httpGet(first.port(), "AutoRegister");
        ASSERT_EQ(reg.ret(), 0) << reg.body;
        p.uid = reg.data()["uid"];
        p.user = reg.data()["user"];
        p.password = reg.data()["password"];
        HttpResult l = httpGet(first.port(), "Login?user=" + p.user + "&password=" + p.password);
        ASSERT_EQ(l.ret(), 0);
        p.skey = l.data()["skey"];
        setBalances(p, 0, 3'000'000);

        std::atomic<int> answered{0};
        std::atomic<bool> stop{false};
        std::vector<std::thread> clients;
        for (int t = 0; t < 6; ++t)
            clients.emplace_back([&] {
                for (int i = 0; i < 2000 && !stop; ++i)
                    if (httpGet(first.port(), "ExchangeGoods?" + p.auth() + "&good_id=4",
                                std::chrono::seconds(5))
                            .ret() == 0)
                        answered++;
            });
        while (answered.load() < 60) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        first.killHard();
        stop = true;
        for (auto& c : clients) c.join();
        ASSERT_GE(answered.load(), 60);
        const int64_t bought = good(p, 4) - 1;  // one banana (good 4) was owned from the start
        EXPECT_GE(bought, answered.load());
        EXPECT_EQ(money(p), 3'000'000 - 300 * bought);
        expectLedgerMatches(p);
    }
    // The database opens again and serves the same player.
    ServerProcess second(LUMBA_SERVER_BIN, server->databaseUrl());
    ASSERT_NE(second.port(), 0);
    HttpResult l = httpGet(second.port(), "Login?user=" + p.user + "&password=" + p.password);
    ASSERT_EQ(l.ret(), 0) << l.body;
    EXPECT_EQ(l.data()["user_goods"][3]["number"], good(p, 4));
}

LUMBA_CONTRACT_SUITE(Crash);

}  // namespace
}  // namespace lumba::server::test
