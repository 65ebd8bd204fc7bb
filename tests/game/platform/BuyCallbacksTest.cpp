// The purchase and user-id callbacks: what they credit, post and send, and
// that calls from the platform's thread take effect on the main thread, in order.

#include <gtest/gtest.h>

#include <thread>

#include "game/platform/Buy.h"
#include "game/platform/PlatformNames.h"
#include "tests/game/net/NetTestSupport.h"

namespace {

// Adds the purchase notifications to the `posted` list the tests compare, and fixes uid 5 and skey
// "k" so that expected URLs can be written out in full.
class BuyCallbacksTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        for (const char* name : {PlatformNotify::kCallbackAddMoney, PlatformNotify::kCallbackAddRou,
                                 PlatformNotify::kGameoverBuyZs}) {
            const std::string n = name;
            // The observer outlives this loop, so it holds its own copy of the name.
            eng::NotificationCenter::getInstance()->addObserver(
                this, [this, n](eng::Ref*) { posted.push_back(n); }, n);
        }
        u->setUid(5);
        u->setSkey("k");
    }
    /// One frame's start: the main thread runs what the callbacks queued.
    void runMainThread() { eng::Director::getInstance()->getScheduler()->runMainThreadFunctions(); }
};

TEST_F(BuyCallbacksTest, DiamondAmountsCreditPostAndReportTheirPack) {
    struct Case {
        int type;
        std::vector<std::string> posts;
        int good;
    };
    // An amount that matches a pack reports that pack's code: 220 sends good_id=21. 100 matches
    // none, yet it is still credited and sent, with good_id=0. The first post depends on the
    // amount, and "gameover_buy_zs" comes last in each row.
    const Case cases[] = {
        {220, {"callback_addRou", "gameover_buy_zs"}, 21},
        {100, {"gameover_buy_zs"}, 0},
        {66, {"callback_addMoney", "gameover_buy_zs"}, 20},
        {350, {"callback_addMoney", "gameover_buy_zs"}, 22},
        {390, {"gameover_buy_zs"}, 23},
    };
    for (const Case& c : cases) {
        posted.clear();
        u->setCoin(1000);
        const size_t before = sentCount();
        Buy::BuyZs(c.type);
        // `BuyZs` only queues its work, so the coins must still be 1000 until the queue is run.
        EXPECT_EQ(u->getCoin(), 1000) << "nothing changes before the main thread runs it";
        runMainThread();
        EXPECT_EQ(u->getCoin(), 1000 + c.type) << c.type;
        EXPECT_EQ(u->getBuyCoin(), c.type) << c.type;
        EXPECT_EQ(posted, c.posts) << c.type;
        ASSERT_TRUE(waitForRequests(before + 1)) << c.type;
        const Sent s = sentCopy().back();
        EXPECT_EQ(s.tag, "BuyCoin");
        EXPECT_EQ(s.url, g->net->getURL("BuyCoin?uid=5&skey=k&good_id=" + std::to_string(c.good)))
            << c.type;
    }
}

TEST_F(BuyCallbacksTest, PackCodesOnlyAnnounceTheirDiamonds) {
    struct Case {
        int type;
        std::vector<std::string> posts;
        int buyCoin;
    };
    // A pack code sets the bought amount without crediting it: 21 gives a `buyCoin` of 220 while
    // the coins stay at 40. Codes that are no pack, 60 and 5, give 0 but still post
    // "gameover_buy_zs".
    const Case cases[] = {
        {21, {"callback_addRou", "gameover_buy_zs"}, 220},
        {20, {"callback_addMoney", "gameover_buy_zs"}, 66},
        {22, {"callback_addMoney", "gameover_buy_zs"}, 350},
        {23, {"gameover_buy_zs"}, 390},
        {60, {"gameover_buy_zs"}, 0},
        {5, {"gameover_buy_zs"}, 0},
    };
    for (const Case& c : cases) {
        posted.clear();
        u->setCoin(40);
        // Starting from 7 shows that an unknown code overwrites the bought amount with 0 and does
        // not leave the old one standing.
        u->setBuyCoin(7);
        Buy::BuyZs(c.type);
        runMainThread();
        EXPECT_EQ(u->getCoin(), 40) << c.type;
        EXPECT_EQ(u->getBuyCoin(), c.buyCoin) << c.type;
        EXPECT_EQ(posted, c.posts) << c.type;
    }
    // Checked once after the loop: the count starts with the test, so a request from any row would
    // show here.
    EXPECT_FALSE(waitForRequests(1)) << "a pack code sends nothing";
}

TEST_F(BuyCallbacksTest, BucketAndGiftPackAreDeliveredThroughTheServer) {
    Buy::BuyShuiTong();
    runMainThread();
    // Waiting for the first request before making the second call fixes which entry of
    // `sentCopy()` belongs to which purchase.
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(sentCopy()[0].url, g->net->getURL("ExchangeGoods?uid=5&skey=k&good_id=3"));
    Buy::BuyLiBao();
    runMainThread();
    ASSERT_TRUE(waitForRequests(2));
    EXPECT_EQ(sentCopy()[1].url, g->net->getURL("GiftPacks?uid=5&skey=k"));
    EXPECT_EQ(sentCopy()[1].tag, "GiftPacks");
}

TEST_F(BuyCallbacksTest, PlatformUserIdReplacesJdUidOnlyWhenNotEmpty) {
    u->setJdUID("before");
    Java_com_vuq_lumba_Buy_getUID("");
    Java_com_vuq_lumba_Buy_getUID(nullptr);
    // The queue is run before the check, so an empty or null id that had been queued would show as
    // a changed jdUID.
    runMainThread();
    EXPECT_EQ(u->getJdUID(), "before");
    Java_com_vuq_lumba_Buy_getUID("p-42");
    EXPECT_EQ(u->getJdUID(), "before");
    runMainThread();
    EXPECT_EQ(u->getJdUID(), "p-42");
}

TEST_F(BuyCallbacksTest, CallsFromThePlatformThreadRunOnTheMainThreadInOrder) {
    u->setCoin(0);
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> postedOn;
    // The fixture already observes this name with itself as target; the address of this local
    // gives a separate target that can be removed alone.
    int threadWatcher = 0;  // a second observer target for the same name
    eng::NotificationCenter::getInstance()->addObserver(
        &threadWatcher, [&](eng::Ref*) { postedOn.push_back(std::this_thread::get_id()); },
        PlatformNotify::kGameoverBuyZs);
    // Mixes credited amounts, a pack code and user ids, so that a change of order would show in
    // the posts, the last bought amount and the last id.
    std::thread platform([] {
        Java_com_vuq_lumba_Buy_BuyZs(66);
        Java_com_vuq_lumba_Buy_getUID("first");
        Java_com_vuq_lumba_Buy_BuyZs(21);
        Java_com_vuq_lumba_Buy_getUID("second");
        Java_com_vuq_lumba_Buy_BuyZs(100);
    });
    // After the join all five calls have been made, yet nothing may have been posted or credited,
    // because the main thread has not run the queue.
    platform.join();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(u->getCoin(), 0);
    // A frame: the scheduler's update runs the queue first.
    eng::Director::getInstance()->getScheduler()->update(1.f / 60.f);
    // 66 and 21 post two notifications each and 100 posts one, which makes five, in the order of
    // the calls.
    EXPECT_EQ(posted,
              (std::vector<std::string>{"callback_addMoney", "gameover_buy_zs", "callback_addRou",
                                        "gameover_buy_zs", "gameover_buy_zs"}));
    ASSERT_EQ(postedOn.size(), 3u);
    for (const auto& id : postedOn) EXPECT_EQ(id, mainThread);
    // Only the amounts are credited: 66 + 100 = 166. Code 21 adds nothing; it sets the bought
    // amount to 220 until 100 replaces it.
    EXPECT_EQ(u->getCoin(), 166);
    EXPECT_EQ(u->getBuyCoin(), 100) << "the last purchase wins";
    EXPECT_EQ(u->getJdUID(), "second");
    // The observer refers to locals of this test and must be gone before they are.
    eng::NotificationCenter::getInstance()->removeAllObservers(&threadWatcher);
    // The two amounts send a request each; the pack code sends none.
    ASSERT_TRUE(waitForRequests(2));
}

TEST(BuyPacks, DiamondsAndPackCodesMapBothWays) {
    for (int code : {20, 21, 22, 23})
        EXPECT_EQ(Buy::packOfDiamonds(Buy::diamondsOfPack(code)), code);
    // A code or amount without a pack gives 0 in either direction.
    EXPECT_EQ(Buy::diamondsOfPack(99), 0);
    EXPECT_EQ(Buy::packOfDiamonds(100), 0);
}

}  // namespace
