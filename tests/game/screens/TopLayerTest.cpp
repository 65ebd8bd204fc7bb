// The top bar shows the profile and follows it through notifications only
// while it is on the stage.
#include "engine/scene/Scene.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/data/User.h"
#include "game/net/NetNames.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/ShopMoneyLayer.h"
#include "game/screens/ShopRouLayer.h"
#include "game/screens/ShopZSLayer.h"
#include "game/screens/TopLayer.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {
User* profile() {
    return GameGlobal::getInstance()->user;
}
std::string textOf(TopLayer* top, int bar) {
    return ScreenWidgets::getText(top->getNumberLabel(bar));
}

class TopLayerTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // layer would be built on an engine that was never set up.
        if (IsSkipped()) return;
        eng::Scene* scene = eng::Scene::create();
        top = TopLayer::create();
        ASSERT_NE(top, nullptr);
        scene->addChild(top);
        runScene(scene);
    }
    TopLayer* top = nullptr;
};
}  // namespace

TEST_F(TopLayerTest, ShowsTheProfileAndFollowsChangeToPlayer) {
    // Shown as soon as the bar has entered, with no notification posted by the test.
    EXPECT_EQ(textOf(top, TopLayer::kGoldBarTag), "100");
    EXPECT_EQ(textOf(top, TopLayer::kDiamondBarTag), "20");
    EXPECT_EQ(textOf(top, TopLayer::kMeatBarTag), "5");
    EXPECT_EQ(ScreenWidgets::getText(top->getNickLabel()), "local");

    profile()->setMoney(12345);
    profile()->setCoin(7);
    profile()->setMeat(0);
    profile()->setNick("小明");
    // Nothing changes before the notification...
    EXPECT_EQ(textOf(top, TopLayer::kGoldBarTag), "100");
    // No frame is stepped between the post and the checks, so the labels have to change within
    // postNotification itself.
    eng::NotificationCenter::getInstance()->postNotification(NetNotify::kChangeToPlayer);
    EXPECT_EQ(textOf(top, TopLayer::kGoldBarTag), "12345");
    EXPECT_EQ(textOf(top, TopLayer::kDiamondBarTag), "7");
    EXPECT_EQ(textOf(top, TopLayer::kMeatBarTag), "0");
    EXPECT_EQ(ScreenWidgets::getText(top->getNickLabel()), "小明");

    // ...and nothing once the bar has left the stage.
    top->retain();
    // The extra reference taken above keeps the bar alive once its parent lets go, so its label
    // can still be read below; release() then gives it back.
    top->removeFromParent();
    profile()->setMoney(1);
    eng::NotificationCenter::getInstance()->postNotification(NetNotify::kChangeToPlayer);
    EXPECT_EQ(textOf(top, TopLayer::kGoldBarTag), "12345");
    top->release();
}

// Whole minutes and the remaining seconds, each padded to two digits: 65 is 1 minute and 5
// seconds, so 01:05. 3599 is the last value before the minutes would reach 60.
TEST_F(TopLayerTest, MeatCountdownAsMinutesAndSeconds) {
    const std::pair<int, const char*> cases[] = {
        {65, "01:05"}, {600, "10:00"}, {0, "00:00"}, {59, "00:59"}, {3599, "59:59"}};
    for (auto [seconds, text] : cases) {
        profile()->setNextTime(seconds);
        eng::NotificationCenter::getInstance()->postNotification(NetNotify::kChangTime);
        EXPECT_EQ(ScreenWidgets::getText(top->getTimeLabel()), text) << seconds;
    }
    EXPECT_EQ(TopLayer::getTimeFormat(9), "09");
    EXPECT_EQ(TopLayer::getTimeFormat(10), "10");
}

// The first two shops are closed through their own menu handlers before the next bar is tapped, so
// each tap meets the bar with no earlier shop left open.
TEST_F(TopLayerTest, BarsOpenTheirShops) {
    tapNode(top->getMenu()->getChildByTag(TopLayer::kGoldBarTag));
    EXPECT_TRUE(top->getShopMoney()->isVisible());
    top->getShopMoney()->menn(nullptr);
    tapNode(top->getMenu()->getChildByTag(TopLayer::kMeatBarTag));
    EXPECT_TRUE(top->getShopRou()->isVisible());
    top->getShopRou()->ShopRou_menu(nullptr);
    tapNode(top->getMenu()->getChildByTag(TopLayer::kDiamondBarTag));
    EXPECT_TRUE(top->getShopZs()->isVisible());
    // The recording platform collects message boxes, so an empty list shows that none of the three
    // taps raised one.
    EXPECT_TRUE(platform.messages.empty());
}
