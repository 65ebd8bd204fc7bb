// The game and the server together over a session: keys that expire or are
// replaced, the server's meat, payments delivered once, runs with their ids
// and revives, outcomes per request, refusals that are heard, the chapter
// prize, the gift pack, and countdowns from the server's clock. Every case
// runs the game's own code against a real server.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Menu.h"
#include "game/app/AppDelegate.h"
#include "game/core/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/data/LiBaoInfo.h"
#include "game/data/StorageKeys.h"
#include "game/data/User.h"
#include "game/data/UserUtils.h"
#include "game/entry/LoadMainLayer.h"
#include "game/entry/RegisterLayer.h"
#include "game/net/HttpNet.h"
#include "game/net/LastProfile.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/PurchaseSenders.h"
#include "game/net/RunTicket.h"
#include "game/run/GameOver.h"
#include "game/run/JieSuanGk.h"
#include "game/run/RunResults.h"
#include "game/screens/DaLiBaoLayer.h"
#include "game/screens/GetPetLayer.h"
#include "game/screens/PetShopLayer.h"
#include "game/screens/ReadyLayer.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/ShopZSLayer.h"
#include "game/screens/UnLockLayer.h"
#include "tests/game/net/LiveServerFixture.h"

namespace {

class ClientServerTest : public LiveServerFixture {
protected:
    User* u() const { return GameGlobal::getInstance()->user; }
    HttpNet* net() const { return GameGlobal::getInstance()->net; }
    /// A run started as the ready screen starts it; its id once issued.
    int startRun(int chapter, int stage) {
        const int before = finished(Endpoint::kStartRun);
        RunTicket::current().request(chapter, stage);
        EXPECT_TRUE(waitFinished(Endpoint::kStartRun, before));
        EXPECT_EQ(outcomeCode(Endpoint::kStartRun), 0);
        RunTicket::current().begin(chapter, stage);  // the run scene takes it
        return RunTicket::current().id();
    }
    NetRequests::RunReport endless(int fraction, int money, int revives = 0) {
        NetRequests::RunReport r;
        r.fraction = fraction;
        r.money = money;
        r.meat = u()->getMeat();
        r.resurrection = revives;
        return r;
    }
    void heartBeat() {
        const int before = finished(Endpoint::kHeartBeat);
        GameGlobal::thread_beat();
        ASSERT_TRUE(waitFinished(Endpoint::kHeartBeat, before));
    }
};

TEST_F(ClientServerTest, AnExpiredOrReplacedSessionIsRenewedAndNothingIsLost) {
    logIn();
    const std::string firstKey = u()->getSkey();
    // Idle past the server's 30 minutes: the run still starts and is credited.
    server->clock().advance(31 * 60);
    const int runId = startRun(-1, -1);
    EXPECT_GT(runId, 0);
    EXPECT_NE(u()->getSkey(), firstKey) << "logged in again by itself";
    const int before = finished(Endpoint::kGameOver);
    RunResults::sendGameOver(endless(20000, 100));
    ASSERT_TRUE(waitFinished(Endpoint::kGameOver, before));
    EXPECT_EQ(outcomeCode(Endpoint::kGameOver), 0);
    EXPECT_EQ(serverMoney(), 2000 + 100);
    EXPECT_EQ(u()->getMoney(), 2000 + 100);

    // Another device logs in with the same account: the key is replaced.
    const std::string secondKey = u()->getSkey();
    ASSERT_EQ(server->login(player).ret(), 0);
    heartBeat();
    EXPECT_EQ(outcomeCode(Endpoint::kHeartBeat), 0);
    EXPECT_NE(u()->getSkey(), secondKey);

    // Back from 40 minutes in the background: a heartbeat renews the session.
    server->clock().advance(40 * 60);
    const std::string thirdKey = u()->getSkey();
    const int beats = finished(Endpoint::kHeartBeat);
    AppDelegate().applicationWillEnterForeground();
    ASSERT_TRUE(waitFinished(Endpoint::kHeartBeat, beats));
    EXPECT_EQ(outcomeCode(Endpoint::kHeartBeat), 0);
    EXPECT_NE(u()->getSkey(), thirdKey);
    EXPECT_EQ(
        server->get("Countdown?uid=" + std::to_string(u()->getUid()) + "&skey=" + u()->getSkey())
            .ret(),
        0)
        << "the client's key is the live one";

    // With no account saved there is nothing to log in with: the request's
    // own refusal arrives, once.
    UserUtils::setStringKeyForValue(StorageKeys::kUser, "");
    server->clock().advance(31 * 60);
    heartBeat();
    EXPECT_EQ(outcomeCode(Endpoint::kHeartBeat), HttpNet::kSessionExpired);
}

TEST_F(ClientServerTest, TheServerKeepsTheMeatAndTheClientShowsIt) {
    logIn();
    // Meat 2 on the server with its refills long due; the client believes 2.
    server->sql("UPDATE users SET meat = 2, meat_time = ? WHERE uid = ?",
                {server->clock().now() - 5 * 360 - 40, player.uid});
    u()->setMeat(2);
    heartBeat();
    EXPECT_EQ(u()->getMeat(), 5) << "the heartbeat's stale 2 erased no refill";
    EXPECT_EQ(serverMeat(), 5);
    // The endless run pays its meat when it starts, once.
    startRun(-1, -1);
    EXPECT_EQ(serverMeat(), 4);
    EXPECT_EQ(u()->getMeat(), 4);
    const int before = finished(Endpoint::kGameOver);
    RunResults::sendGameOver(endless(500, 2));
    ASSERT_TRUE(waitFinished(Endpoint::kGameOver, before));
    EXPECT_EQ(serverMeat(), 4);
    EXPECT_EQ(u()->getMeat(), 4);
    // Without meat on the server the ready screen's run does not start.
    server->sql("UPDATE users SET meat = 0 WHERE uid = ?", {player.uid});
    const int starts = finished(Endpoint::kStartRun);
    RunTicket::current().request(-1, -1);
    ASSERT_TRUE(waitFinished(Endpoint::kStartRun, starts));
    EXPECT_EQ(outcomeCode(Endpoint::kStartRun), 5);
    EXPECT_EQ(RunTicket::current().id(), 0);
}

TEST_F(ClientServerTest, EveryConfirmedPaymentIsDeliveredOnceWhateverWasLost) {
    player = server->newPlayer();
    // A diamond pack paid while the game was not running: Login delivers it.
    ASSERT_EQ(server->confirmPayment(player.uid, 21, 1, "pack-1").ret(), 0);
    const int packs = finished(Endpoint::kBuyCoin);
    UserUtils::setStringKeyForValue(StorageKeys::kUser, player.user);
    UserUtils::setStringKeyForValue(StorageKeys::kPassword, player.password);
    u()->init();
    const int logins = finished(Endpoint::kLogin);
    net()->request(NetRequests::login(player.user, player.password, "d"), Endpoint::kLogin);
    ASSERT_TRUE(waitFinished(Endpoint::kLogin, logins));
    GameGlobal* g = GameGlobal::getInstance();
    g->stopBeat();
    g->closeTime();
    g->stopRank();
    ASSERT_TRUE(waitFinished(Endpoint::kBuyCoin, packs));
    EXPECT_EQ(u()->getCoin(), 40 + 220);
    EXPECT_EQ(serverCoin(), 40 + 220);

    // A pack and a gift pack paid whose delivery requests were lost: the
    // heartbeat reports them and they are delivered.
    ASSERT_EQ(server->confirmPayment(player.uid, 23, 1, "pack-2").ret(), 0);
    ASSERT_EQ(server->confirmPayment(player.uid, 99, 1, "gift-1").ret(), 0);
    const int coins = finished(Endpoint::kBuyCoin);
    const int gifts = finished(Endpoint::kGiftPacks);
    heartBeat();
    ASSERT_TRUE(waitFinished(Endpoint::kBuyCoin, coins));
    ASSERT_TRUE(waitFinished(Endpoint::kGiftPacks, gifts));
    // Asked again (a repeated callback), nothing more is credited.
    sendBuyCoin(0);
    sendBuyGoosLibao();
    stepUntil([&] {
        return finished(Endpoint::kBuyCoin) > coins + 1 &&
               finished(Endpoint::kGiftPacks) > gifts + 1;
    });
    heartBeat();
    EXPECT_EQ(serverCoin(), 40 + 220 + 390 + 320);
    EXPECT_EQ(u()->getCoin(), serverCoin());
    EXPECT_EQ(u()->getMoney(), serverMoney());
    EXPECT_EQ(serverInt("SELECT COUNT(*) FROM payments WHERE uid = ? AND status = 'confirmed'"), 0);
    EXPECT_EQ(u()->goodsList[0].getNumber(), 8) << "the gift pack's tickets";
}

TEST_F(ClientServerTest, ARevivePaysWhenItHappensAndARunIsCreditedOnce) {
    logIn();
    server->sql("UPDATE users SET coin = 30 WHERE uid = ?", {player.uid});
    server->sql(
        "INSERT INTO ledger (uid, at, currency, delta, balance, reason) VALUES (?, 0, 'coin', -10, "
        "30, 'test')",
        {player.uid});
    u()->setCoin(30);
    const int runId = startRun(-1, -1);
    ASSERT_GT(runId, 0);
    u()->setFH_Count(0);
    GameOver* panel = place(GameOver::create());
    panel->setVisible(true);
    int before = finished(Endpoint::kRevive);
    panel->GameOver_callback_menu(GameOver::kRevive);
    ASSERT_TRUE(waitFinished(Endpoint::kRevive, before));
    EXPECT_EQ(u()->getFH_Count(), 1);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(serverCoin(), 10) << "paid when it happened";
    EXPECT_EQ(u()->getCoin(), 10);
    // A second death: 10 diamonds pay no revive; the panel says so then.
    panel->setVisible(true);
    platform.messages.clear();
    before = finished(Endpoint::kRevive);
    panel->GameOver_callback_menu(GameOver::kRevive);
    ASSERT_TRUE(waitFinished(Endpoint::kRevive, before));
    EXPECT_EQ(platform.messages, std::vector<std::string>{"温馨提示|亲,您的钻石不足!"});
    EXPECT_TRUE(panel->getDiamondShop()->isVisible());
    EXPECT_EQ(u()->getFH_Count(), 1);

    // The report with its one paid revive is credited whole, and only once.
    NetRequests::RunReport report = endless(20000, 100, 1);
    before = finished(Endpoint::kGameOver);
    RunResults::sendGameOver(report);
    ASSERT_TRUE(waitFinished(Endpoint::kGameOver, before));
    EXPECT_EQ(serverMoney(), 2000 + 100);
    EXPECT_EQ(serverCoin(), 10);
    report.runId = runId;
    for (int i = 0; i < 3; ++i) {
        before = finished(Endpoint::kGameOver);
        net()->request(NetRequests::gameOver(u()->getUid(), u()->getSkey(), report),
                       Endpoint::kGameOver);
        ASSERT_TRUE(waitFinished(Endpoint::kGameOver, before));
        EXPECT_EQ(outcomeCode(Endpoint::kGameOver), 0) << "answered as the first was";
    }
    EXPECT_EQ(serverMoney(), 2000 + 100);
    EXPECT_EQ(u()->getMoney(), 2000 + 100);
}

TEST_F(ClientServerTest, ARunPlayedWhileTheServerIsDownIsCreditedOnceWhenItIsBack) {
    logIn();
    const std::filesystem::path queue = data / "reports";
    const auto kept = [&] {
        size_t n = 0;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(queue, ec))
            n += e.is_regular_file() ? 1 : 0;
        return n;
    };
    server->stopServer();
    // The ready screen's StartRun finds nobody: the run is played without an id.
    int before = finished(Endpoint::kStartRun);
    RunTicket::current().request(-1, -1);
    ASSERT_TRUE(waitFinished(Endpoint::kStartRun, before));
    EXPECT_EQ(outcomeCode(Endpoint::kStartRun), HttpNet::kLost);
    EXPECT_TRUE(net()->isOffline());
    RunTicket::current().begin(-1, -1);
    before = finished(Endpoint::kGameOver);
    RunResults::sendGameOver(endless(20000, 100));
    ASSERT_TRUE(waitFinished(Endpoint::kGameOver, before));
    EXPECT_EQ(outcomeCode(Endpoint::kGameOver), HttpNet::kLost);
    EXPECT_EQ(kept(), 1u) << "the report waits on disk";

    // Back: the next heartbeat finds it, and the kept report goes with it.
    server->startServer();
    before = finished(Endpoint::kGameOver);
    net()->resumeSession();
    ASSERT_TRUE(waitFinished(Endpoint::kGameOver, before));
    EXPECT_EQ(outcomeCode(Endpoint::kGameOver), 0);
    EXPECT_FALSE(net()->isOffline());
    EXPECT_EQ(kept(), 0u);
    EXPECT_EQ(serverMoney(), 2000 + 100);
    EXPECT_EQ(u()->getMoney(), 2000 + 100) << "the profile shows the credit";
    EXPECT_EQ(serverMeat(), 4) << "the run's meat, once";
    EXPECT_EQ(serverInt("SELECT COUNT(*) FROM runs"), 1);
    // Later heartbeats have nothing more to send.
    before = finished(Endpoint::kHeartBeat);
    net()->resumeSession();
    ASSERT_TRUE(waitFinished(Endpoint::kHeartBeat, before));
    EXPECT_EQ(serverMoney(), 2000 + 100);
}

TEST_F(ClientServerTest, AGameStartedOfflineLogsInByItselfWhenTheServerIsBack) {
    logIn();  // keeps the profile it was sent
    const int uid = u()->getUid();
    server->stopServer();
    // A new start with the server down: the kept profile, no session.
    GameGlobal* g = GameGlobal::getInstance();
    u()->init();
    ASSERT_TRUE(LastProfile::startOffline());
    g->stopBeat();
    g->closeTime();
    g->stopRank();
    EXPECT_EQ(u()->getUid(), uid);
    EXPECT_EQ(u()->getMoney(), 2000);
    EXPECT_TRUE(u()->getSkey().empty());
    RunTicket::current().request(0, 1);  // no session: no StartRun, the report opens the run
    RunTicket::current().begin(0, 1);
    NetRequests::RunReport stage = endless(0, 100);
    stage.chapter = 0;
    stage.stage = 1;
    stage.won = true;
    RunResults::sendCheckpointOver(stage);

    // The heartbeat reaches the server again: a login of its own, then the report.
    server->startServer();
    const int before = finished(Endpoint::kCheckpointOver);
    g->update_beat(0.f);
    ASSERT_TRUE(waitFinished(Endpoint::kCheckpointOver, before));
    EXPECT_EQ(outcomeCode(Endpoint::kCheckpointOver), 0);
    EXPECT_FALSE(u()->getSkey().empty());
    EXPECT_FALSE(net()->isOffline());
    EXPECT_EQ(serverMoney(), 2000 + 100 + 200) << "the stage's gold and its first win";
    EXPECT_EQ(u()->getMoney(), serverMoney());
    EXPECT_EQ(serverInt("SELECT level FROM stages WHERE chapter = 1 AND stage = 1"), 1);
}

TEST_F(ClientServerTest, EachScreenDecidesFromItsOwnRequest) {
    logIn();
    GameGlobal* g = GameGlobal::getInstance();
    // A -1 left by another screen: the main-menu loading's own Rank decides.
    g->serverCode = -1;
    g->setIsRank(false);
    int before = finished(Endpoint::kRank);
    place(LoadMainLayer::create());
    ASSERT_TRUE(waitFinished(Endpoint::kRank, before));
    EXPECT_TRUE(g->getIsRank()) << "the ranking is not asked again on the next visit";

    // An unrelated refusal lands just before the pet purchase's answer.
    u()->setCoin(40);
    PetShopLayer* shop = place(PetShopLayer::create());
    shop->startTouch();
    platform.messages.clear();
    before = finished(Endpoint::kRoleUpgrade);
    net()->request(NetRequests::roleUpgrade(u()->getUid(), u()->getSkey(), 3),
                   Endpoint::kRoleUpgrade);  // role 3 is locked
    ASSERT_TRUE(waitFinished(Endpoint::kRoleUpgrade, before));
    ASSERT_NE(g->serverCode, 0);
    before = finished(Endpoint::kBuyPet);
    u()->setCoin(20);
    PetShopLayer::sendRequest(20);
    ASSERT_TRUE(waitFinished(Endpoint::kBuyPet, before));
    EXPECT_EQ(outcomeCode(Endpoint::kBuyPet), 0);
    EXPECT_TRUE(platform.messages.empty()) << platform.messages.front();
    EXPECT_TRUE(shop->getGetPetLayer()->isVisible()) << "the new pet, not an error";
}

TEST_F(ClientServerTest, RefusalsAreShownUnderTheHint) {
    logIn();
    // Unlocking chapter two (60 diamonds) with 40.
    platform.messages.clear();
    int before = finished(Endpoint::kUnlockCheckpoint);
    UnLockLayer* unlock = place(UnLockLayer::create());
    unlock->setCurrentGK(1);
    UnLockLayer::sendRequest(1);
    ASSERT_TRUE(waitFinished(Endpoint::kUnlockCheckpoint, before));
    EXPECT_EQ(platform.messages, std::vector<std::string>{"提示|钻石不足"});

    // Registering a name that is taken.
    platform.messages.clear();
    eng::Scene* scene = RegisterLayer::createScene();
    ASSERT_NE(scene, nullptr);
    runScene(scene);
    RegisterLayer* reg = nullptr;
    for (eng::Node* n : scene->getChildren())
        if (auto* r = dynamic_cast<RegisterLayer*>(n)) reg = r;
    ASSERT_NE(reg, nullptr);
    tapNode(reg->getNewAccountButton());
    reg->getAccountBox()->setText(player.user);
    reg->getPasswordBox()->setText("another-password");
    before = finished(Endpoint::kRegister);
    tapNode(reg->getConfirmButton());
    ASSERT_TRUE(waitFinished(Endpoint::kRegister, before));
    step(2);
    EXPECT_EQ(platform.messages, std::vector<std::string>{"提示|该账号已被注册"});
    EXPECT_TRUE(reg->getConfirmButton()->isVisible()) << "the screen stays usable";
}

TEST_F(ClientServerTest, TheChapterPrizeShowsOnceWhenTheRewardIsGranted) {
    logIn();
    // Chapter one: stages 1 to 4 have three stars, stage 5 is open.
    server->sql(
        "UPDATE stages SET is_on = 1, level = 3 WHERE uid = ? AND chapter = 1 AND stage < 5",
        {player.uid});
    server->sql("UPDATE stages SET is_on = 1 WHERE uid = ? AND chapter = 1 AND stage = 5",
                {player.uid});
    const auto playStage = [&](int stage, int pickups) -> JieSuanGk* {
        GkInfo::currentDGk = 0;
        GkInfo::currentXGK = stage;
        startRun(0, stage);
        u()->setisWin(true);
        u()->setXingGK(pickups);
        u()->setCurrentSroce(1000);
        u()->setZongLuli(3000);
        const int before = finished(Endpoint::kCheckpointOver);
        runScene(JieSuanGk::createScene());
        EXPECT_TRUE(waitFinished(Endpoint::kCheckpointOver, before));
        EXPECT_EQ(outcomeCode(Endpoint::kCheckpointOver), 0)
            << net()->outcome(Endpoint::kCheckpointOver).message;
        step(300);  // the stars fly in
        return JieSuanGk::MyThis;
    };
    // An ordinary win: no pop-up.
    JieSuanGk* results = playStage(5, 250);
    EXPECT_TRUE(results->getPrizesShown().empty());
    // Three stars on the last stage complete the chapter: the prize, once.
    results = playStage(5, 450);
    EXPECT_EQ(results->getPrizesShown(), std::vector<int>{0});
    EXPECT_EQ(u()->getPrizeGkCoin(), 30);
    EXPECT_EQ(u()->chapterStages["1"][0].getFirst_on(), 1);
    results = playStage(5, 450);
    EXPECT_TRUE(results->getPrizesShown().empty()) << "granted once, shown once";
}

TEST_F(ClientServerTest, TheGiftPackShowsItsContentsAndItsTicketsDraw) {
    logIn();
    ASSERT_EQ(LiBaoInfo::price, 28);
    DaLiBaoLayer* pack = place(DaLiBaoLayer::create());
    eng::Node* contents =
        pack->getChildByTag(DaLiBaoLayer::kPanelTag)->getChildByTag(DaLiBaoLayer::kContentsTag);
    ASSERT_NE(contents, nullptr);
    std::vector<std::string> texts;
    for (eng::Node* n : contents->getChildren())
        if (!ScreenWidgets::getText(n).empty()) texts.push_back(ScreenWidgets::getText(n));
    EXPECT_EQ(texts, (std::vector<std::string>{"×320", "×4000", "×8", "×8", "×8", "只需 28 元"}));
    pack->dalibao_menu(pack->getChildByTag(DaLiBaoLayer::kPanelTag)
                           ->getChildByTag(DaLiBaoLayer::kMenuTag)
                           ->getChildByTag(DaLiBaoLayer::kBuyTag));
    EXPECT_EQ(platform.calls.back(), "buy 99 0 2800");

    // Bought: its lottery tickets can be used on the ready screen.
    ASSERT_EQ(server->confirmPayment(player.uid, 99, 1, "gift-1").ret(), 0);
    int before = finished(Endpoint::kGiftPacks);
    sendBuyGoosLibao();
    ASSERT_TRUE(waitFinished(Endpoint::kGiftPacks, before));
    ASSERT_EQ(u()->goodsList[0].getNumber(), 8);
    const int gold = u()->getMoney();
    before = finished(Endpoint::kExchangeGoods);
    ReadyLayer::buyPorps(1);
    ASSERT_TRUE(waitFinished(Endpoint::kExchangeGoods, before));
    EXPECT_EQ(u()->goodsList[0].getNumber(), 7);
    EXPECT_EQ(serverInt("SELECT number FROM goods WHERE uid = ? AND good_id = 1"), 7);
    EXPECT_EQ(serverMoney(), gold) << "a ticket paid for the draw";
}

TEST_F(ClientServerTest, CountdownsComeFromTheServersClockNotTheClients) {
    // The server's clock stands 50 s before midnight (UTC).
    const int64_t midnight = (lumba::server::test::kTestDay + 1) * 86400;
    server->clock().set(midnight - 50);
    logIn();
    GameGlobal* g = GameGlobal::getInstance();
    EXPECT_EQ(g->getRankcd(), 50) << "the ranking refreshes at the server's half hour";
    startRun(-1, -1);  // below the meat cap: a refill period starts on the server
    EXPECT_EQ(u()->getNextTime(), 360);
    // The client's own count runs hours off (it counted while the server did
    // not, or the other way round); the next reply puts it right.
    u()->setNextTime(7);
    g->setRankcd(9999);
    server->clock().advance(100);
    heartBeat();
    EXPECT_EQ(u()->getNextTime(), 260);
    EXPECT_EQ(g->getRankcd(), 1800 - 50);
    // The day rolled over on the server's clock: today's reward is claimable.
    const int before = finished(Endpoint::kLoginReward);
    net()->request(NetRequests::loginReward(u()->getUid(), u()->getSkey()), Endpoint::kLoginReward);
    ASSERT_TRUE(waitFinished(Endpoint::kLoginReward, before));
    EXPECT_EQ(outcomeCode(Endpoint::kLoginReward), 0);
    EXPECT_EQ(server->scalar("SELECT reward_day FROM users WHERE uid = ?", {player.uid}),
              lumba::server::test::kTestDay + 1);
}

}  // namespace
