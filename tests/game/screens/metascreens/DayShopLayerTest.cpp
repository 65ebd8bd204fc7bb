// The daily reward and the gift pack: what the calendar shows, what collect
// sends and clears, and when the gift pack follows.

#include "engine/base/WorkerThreads.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/data/DayShopInfo.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/screens/DaLiBaoLayer.h"
#include "game/screens/DayShopLayer.h"
#include "game/screens/MainLayer.h"
#include "game/screens/PopupLayer.h"
#include "game/screens/ScreenExits.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {
User* profile() {
    return GameGlobal::getInstance()->user;
}

// Replaces the shared calendar with seven days, the first two already collected. Day 7 holds good
// 11, which has no picture, so the calendar test can cover a card without one.
void fillDays() {
    std::vector<DayShopInfo>& days = GameGlobal::getInstance()->dayShopInfos;
    days.clear();
    const int goods[DayShopLayer::kDays] = {99, 2, 100, 4, 6, 10, 11};
    for (int d = 0; d < DayShopLayer::kDays; ++d) {
        DayShopInfo info;
        info.setGood_id(goods[d]);
        info.setNumber(100 + d);
        info.setIs_get(d < 2 ? 1 : 0);
        days.push_back(info);
    }
}

class DayShopLayerTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // A return inside the base SetUp does not end this override, so the check is repeated here
        // before the days are filled.
        if (data.empty()) return;
        fillDays();
    }
    // The flags a test needs, such as the claimable reward or the gift pack, must be set before
    // this call, because the entry pop-ups are chosen while the main scene starts. A failed ASSERT
    // leaves just this function, not the calling test.
    void build() {
        ScreenExits::loadMainAtlases();
        runScene(MainLayer::createScene());
        main = MainLayer::MyThis;
        ASSERT_NE(main, nullptr);
    }
    // Looks the pop-up up by name on each call, so a null result means it is not a child of the
    // main layer. A closed pop-up can still be found, so tests check isVisible() as well.
    DayShopLayer* dayShop() const {
        return dynamic_cast<DayShopLayer*>(main->getChildByName("DayShopLayer"));
    }
    DaLiBaoLayer* gift() const {
        return dynamic_cast<DaLiBaoLayer*>(main->getChildByName(DaLiBaoLayer::kName));
    }
    // The buttons hang under the panel's child with tag 1. Nothing is checked for null on the way,
    // so the pop-up must exist before a test asks for a button.
    static eng::Node* button(PopupLayer* popup, int tag) {
        return popup->getPanel()->getChildByTag(1)->getChildByTag(tag);
    }
    // Used where a test must prove that nothing was sent. Joining the workers first lets a request
    // still under way reach the list; reading earlier could pass too soon. The copy is taken under
    // the lock.
    std::vector<std::pair<std::string, std::string>> sentOnceWorkersEnd() {
        eng::WorkerThreads::shared().joinAll();
        std::lock_guard<std::mutex> lock(sentMutex);
        return sent;
    }
    MainLayer* main = nullptr;
};
}  // namespace

// Ids 1 and 2 share index 1, and 3 and 10 map to one less than themselves (2 and 9). 0, 11, 99 and
// 100 keep their own value, and index 11 yields an empty picture name.
TEST(DayShopPictures, GoodIdsPickTheirPicture) {
    struct Case {
        int goodId;
        int index;
        const char* picture;
    } cases[] = {
        {1, 1, "dun2.png"},     {2, 1, "dun2.png"},
        {3, 2, "shuitong.png"}, {10, 9, "img2_btn.png"},
        {99, 99, "glod1.png"},  {100, 100, "zs.png"},
        {11, 11, ""},           {0, 0, "tu_43.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DayShopLayer::imageIndexFor(c.goodId), c.index) << c.goodId;
        EXPECT_EQ(DayShopInfo::getGoodIdforImagePath(DayShopLayer::imageIndexFor(c.goodId)),
                  c.picture)
            << c.goodId;
    }
}

// Four cards fill the upper row and the rest go below. With a card 100 wide the columns are 115
// apart, so day 4 is at 80 + 3 * 115 = 425 and day 7, third in its row, at 80 + 2 * 115 = 310. The
// lower row is one card height down, 265 - 120 = 145.
TEST(DayShopPictures, CardsSitInTwoRows) {
    const eng::Size card(100, 120);
    struct Case {
        int day;
        float x, y;
    } cases[] = {{1, 80, 265}, {4, 425, 265}, {5, 80, 145}, {7, 310, 145}};
    for (const Case& c : cases) {
        const eng::Vec2 p = DayShopLayer::cardPosition(c.day, card, 400);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.day;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.day;
    }
}

TEST_F(DayShopLayerTest, CalendarShowsEachDay) {
    DayShopInfo::setDay_isGet(1);
    build();
    DayShopLayer* day = dayShop();
    ASSERT_NE(day, nullptr);
    for (int d = 1; d <= DayShopLayer::kDays; ++d) {
        auto* card = dynamic_cast<eng::Sprite*>(
            day->getPanel()->getChildByTag(DayShopLayer::kFirstDayTag + d - 1));
        ASSERT_NE(card, nullptr) << d;
        // Caption and count on every card; the mark on days not collected;
        // the reward picture unless the good has none (good 11 on day 7).
        const size_t want = 2 + (d > 2 ? 1 : 0) + (d != 7 ? 1 : 0);
        // Day 1 is collected and has a picture: 2 + 0 + 1 = 3. Day 3 adds the mark and has 4. Day
        // 7 has the mark but no picture, so 3 again.
        EXPECT_EQ(card->getChildrenCount(), want) << d;
    }
}

TEST_F(DayShopLayerTest, ClaimableRewardOpensFirstAndTheGiftPackFollowsItsClose) {
    DayShopInfo::setDay_isGet(1);
    // Both pop-ups are due at once. The reward wins on entry, and the gift pack's flag is used up
    // when the reward closes.
    profile()->setlibao(true);
    profile()->setAnnounce(1);
    build();
    ASSERT_NE(dayShop(), nullptr);
    EXPECT_TRUE(dayShop()->isVisible());
    EXPECT_EQ(gift(), nullptr) << "the gift pack opened on entry";
    EXPECT_FALSE(main->isTouchOpen());

    tapNode(button(dayShop(), DayShopLayer::kCloseTag));
    EXPECT_FALSE(dayShop()->isVisible());
    ASSERT_NE(gift(), nullptr);
    EXPECT_TRUE(gift()->isVisible());
    EXPECT_FALSE(profile()->getlibao());
    EXPECT_FALSE(main->isTouchOpen()) << "the gift pack silences the room";
    EXPECT_TRUE(sentOnceWorkersEnd().empty()) << "closing sends nothing";
    // Closing without collecting leaves the reward claimable.
    EXPECT_EQ(DayShopInfo::getDay_isGet(), 1);
}

TEST_F(DayShopLayerTest, CollectSendsLoginRewardAndAnnounceZeroDropsTheGiftPack) {
    DayShopInfo::setDay_isGet(1);
    profile()->setlibao(true);
    // The one setting that differs from the test above: with announce at 0 the gift pack flag is
    // still cleared, but no gift pack opens.
    profile()->setAnnounce(0);
    build();
    tapNode(button(dayShop(), DayShopLayer::kCollectTag));
    // The request is recorded from a worker, so the test waits for it instead of reading the list
    // right after the tap.
    const auto requests = waitForRequests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].second, "LoginReward");
    EXPECT_NE(requests[0].first.find("LoginReward?uid="), std::string::npos);
    EXPECT_FALSE(dayShop()->isVisible());
    EXPECT_FALSE(profile()->getlibao());
    EXPECT_EQ(gift(), nullptr);
    EXPECT_TRUE(main->isTouchOpen());
}

TEST_F(DayShopLayerTest, CollectWithNothingClaimableSendsNothing) {
    DayShopInfo::setDay_isGet(1);
    build();
    // The pop-up was opened while the reward was claimable; this shows that the flag is looked at
    // again when collect is pressed.
    DayShopInfo::setDay_isGet(0);  // collected meanwhile
    tapNode(button(dayShop(), DayShopLayer::kCollectTag));
    EXPECT_TRUE(sentOnceWorkersEnd().empty());
    EXPECT_FALSE(dayShop()->isVisible());
}

TEST_F(DayShopLayerTest, RefusedCollectShowsTheServerText) {
    DayShopInfo::setDay_isGet(1);
    build();
    // The reply is handed straight to the net object, so no request is needed. HTTP status 200
    // does not count as success by itself: ret 7 makes it a refusal, the desc text goes to the
    // message box, and the reward stays claimable.
    GameGlobal::getInstance()->net->handleReply("LoginReward", 200,
                                                R"({"ret":7,"desc":"今天已领取","data":{}})");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0], "提示|今天已领取");
    EXPECT_EQ(DayShopInfo::getDay_isGet(), 1);
}

TEST_F(DayShopLayerTest, GiftPackOnEntryWhenNoRewardIsClaimable) {
    profile()->setlibao(true);
    build();
    ASSERT_NE(gift(), nullptr);
    EXPECT_TRUE(gift()->isVisible());
    EXPECT_EQ(dayShop(), nullptr);
    // Opening on entry uses the flag up, just as opening after the reward does.
    EXPECT_FALSE(profile()->getlibao());
    step(40);  // the bounce ends at full size
    EXPECT_FLOAT_EQ(gift()->getScaleX(), 1.f);
}

TEST_F(DayShopLayerTest, GiftPackBuysTheBundleAndStaysOpen) {
    build();
    // The flag is not set by this test; the menu button opens the gift pack by itself.
    tapNode(main->getMenu()->getChildByTag(MainLayer::kGiftTag));
    ASSERT_NE(gift(), nullptr);
    // Lets the opening bounce finish before the button inside the scaled pop-up is tapped.
    step(40);
    tapNode(button(gift(), DaLiBaoLayer::kBuyTag));
    ASSERT_EQ(platform.calls.size(), 1u);
    EXPECT_EQ(platform.calls[0], "buy 99 0 2800");
    EXPECT_TRUE(gift()->isVisible());
    tapNode(button(gift(), DaLiBaoLayer::kCloseTag));
    // Closing hides the pop-up but leaves it attached to the main layer, so gift() still finds it
    // here.
    EXPECT_FALSE(gift()->isVisible());
    EXPECT_TRUE(main->isTouchOpen());
    // Kept: the next press opens the same pop-up.
    DaLiBaoLayer* first = gift();
    tapNode(main->getMenu()->getChildByTag(MainLayer::kGiftTag));
    // Comparing pointers proves that the second press shows the existing object again instead of
    // building another.
    EXPECT_EQ(gift(), first);
    EXPECT_TRUE(first->isVisible());
}
