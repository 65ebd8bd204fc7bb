// Three hours of play on both clocks (the server's ManualClock and the
// client's scheduler, moved together one second at a time): endless runs
// with revives, diamond packs bought (one of whose delivery is lost), the
// daily reward on two days, a spell in the background longer than the
// session's idle expiry, meat refills, and a server restart in the middle.
// At the end the server's ledger, its balances and the client's top bar
// agree, and everything the player earned is there.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "game/app/AppDelegate.h"
#include "game/core/GameGlobal.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/RunTicket.h"
#include "game/platform/Buy.h"
#include "game/run/GameOver.h"
#include "game/run/RunResults.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/TopLayer.h"
#include "tests/game/net/LiveServerFixture.h"

namespace {

class SoakTest : public LiveServerFixture {
protected:
    User* u() const { return GameGlobal::getInstance()->user; }
    /// One second on both clocks; the replies that arrived are handled.
    void second() {
        server->clock().advance(1);
        eng::Director::getInstance()->getScheduler()->update(1.f);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    /// The client's clock stands still (it waits for a reply in real time).
    bool waitFor(const char* tag, int before) {
        for (int i = 0; i < 20000; ++i) {
            if (finished(tag) > before) return true;
            eng::Director::getInstance()->getScheduler()->update(0.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    int64_t ledgerSum(const char* currency, const char* reasonLike) const {
        return server->scalar(
            "SELECT COALESCE(SUM(delta), 0) FROM ledger WHERE uid = ? AND currency = ? AND reason "
            "LIKE ?",
            {player.uid, std::string(currency), std::string(reasonLike)});
    }
};

TEST_F(SoakTest, ThreeHoursOfPlayEndWithLedgerBalancesAndTopBarAgreeing) {
    // 22:00 UTC: the day rolls over two hours in.
    server->clock().set(lumba::server::test::kTestDay * 86400 + 22 * 3600);
    logIn(/*keepTimers=*/true);
    GameOver* panel = place(GameOver::create());
    const int hours = 3;
    int runs = 0, revives = 0, packsBought = 0, rewardsClaimed = 0;
    for (int t = 1; t <= hours * 3600; ++t) {
        second();
        if (t % 1200 == 0 && u()->getMeat() >= 1) {
            // An endless run: its id (and its meat) first, a revive in every
            // other run, then its report.
            int before = finished(Endpoint::kStartRun);
            RunTicket::current().request(-1, -1);
            ASSERT_TRUE(waitFor(Endpoint::kStartRun, before)) << t;
            ASSERT_EQ(outcomeCode(Endpoint::kStartRun), 0) << t;
            RunTicket::current().begin(-1, -1);
            u()->setFH_Count(0);
            if (runs % 2 == 1) {
                panel->setVisible(true);
                before = finished(Endpoint::kRevive);
                panel->GameOver_callback_menu(GameOver::kRevive);
                ASSERT_TRUE(waitFor(Endpoint::kRevive, before)) << t;
                ASSERT_EQ(outcomeCode(Endpoint::kRevive), 0) << t;
                ++revives;
            }
            NetRequests::RunReport r;
            r.fraction = 20000;
            r.money = 50;
            r.meat = u()->getMeat();
            r.resurrection = u()->getFH_Count();
            before = finished(Endpoint::kGameOver);
            RunResults::sendGameOver(r);
            ASSERT_TRUE(waitFor(Endpoint::kGameOver, before)) << t;
            ASSERT_EQ(outcomeCode(Endpoint::kGameOver), 0) << t;
            ++runs;
        }
        if (t == 1800 || t == 5000) {
            // A pack bought and reported by the platform at once.
            ASSERT_EQ(server->confirmPayment(player.uid, 21, 1, "pack-" + std::to_string(t)).ret(),
                      0);
            Buy::BuyZs(220);
            ++packsBought;
        }
        if (t == 8000) {
            // A pack paid whose report never reached the game.
            ASSERT_EQ(server->confirmPayment(player.uid, 21, 1, "pack-lost").ret(), 0);
            ++packsBought;
        }
        if (t == 600 || t == 7500) {
            const int before = finished(Endpoint::kLoginReward);
            GameGlobal::getInstance()->net->request(
                NetRequests::loginReward(u()->getUid(), u()->getSkey()), Endpoint::kLoginReward);
            ASSERT_TRUE(waitFor(Endpoint::kLoginReward, before)) << t;
            ASSERT_EQ(outcomeCode(Endpoint::kLoginReward), 0) << t;
            ++rewardsClaimed;
        }
        if (t == 3000) {
            // Forty minutes in the background: the client's clock stops, the
            // server's does not, and the session expires meanwhile.
            AppDelegate app;
            app.applicationDidEnterBackground();
            server->clock().advance(40 * 60);
            app.applicationWillEnterForeground();
        }
        if (t == 5400) {
            server->stopServer();
            server->startServer();
        }
    }
    // Let the last replies land, then one heartbeat for the final figures.
    const int beats = finished(Endpoint::kHeartBeat);
    GameGlobal::thread_beat();
    ASSERT_TRUE(waitFor(Endpoint::kHeartBeat, beats));
    for (int i = 0; i < 50; ++i) {
        eng::Director::getInstance()->getScheduler()->update(0.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    ASSERT_EQ(runs, 9);
    // The ledger explains the balances.
    EXPECT_EQ(ledgerSum("coin", "%"), serverCoin());
    EXPECT_EQ(ledgerSum("money", "%"), serverMoney());
    // Nothing earned is missing, nothing was credited twice.
    EXPECT_EQ(ledgerSum("money", "GameOver"), runs * 50);
    EXPECT_EQ(ledgerSum("coin", "BuyCoin:%"), packsBought * 220);
    EXPECT_EQ(ledgerSum("coin", "Revive:%"), -revives * 20);
    EXPECT_EQ(
        server->scalar("SELECT COUNT(*) FROM runs WHERE uid = ? AND reply IS NULL", {player.uid}),
        0);
    EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM payments WHERE status = 'confirmed'"), 0);
    EXPECT_EQ(server->scalar("SELECT reward_day FROM users WHERE uid = ?", {player.uid}),
              lumba::server::test::kTestDay + 1);
    EXPECT_EQ(rewardsClaimed, 2);
    // The client shows the server's figures, on its top bar too.
    EXPECT_EQ(u()->getCoin(), serverCoin());
    EXPECT_EQ(u()->getMoney(), serverMoney());
    EXPECT_EQ(u()->getMeat(), serverMeat());
    TopLayer* top = place(TopLayer::create());
    EXPECT_EQ(ScreenWidgets::getText(top->getNumberLabel(TopLayer::kGoldBarTag)),
              std::to_string(serverMoney()));
    EXPECT_EQ(ScreenWidgets::getText(top->getNumberLabel(TopLayer::kDiamondBarTag)),
              std::to_string(serverCoin()));
    EXPECT_EQ(ScreenWidgets::getText(top->getNumberLabel(TopLayer::kMeatBarTag)),
              std::to_string(serverMeat()));
}

}  // namespace
