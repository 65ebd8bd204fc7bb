// The intro comic: panel timing, the prompt, the first-launch sound switch,
// and the taps that skip and leave.

#include "engine/services/UserDefault.h"
#include "game/data/StorageKeys.h"
#include "game/entry/AnimationLayer.h"
#include "game/entry/IntroAssets.h"
#include "game/entry/LoginLayer.h"
#include "tests/game/entry/EntryFixture.h"

namespace {

class AnimationLayerTest : public EntryFixture {
protected:
    // runScene() has already stepped one frame when this returns, so the intro has had its first
    // update. The result is null when the first child of the running scene is not an
    // AnimationLayer, hence the ASSERT_NE in the tests that use the pointer.
    AnimationLayer* start() {
        runScene(AnimationLayer::createScene());
        return screen<AnimationLayer>();
    }
};

TEST_F(AnimationLayerTest, PanelsFadeInOneAfterAnotherAndThePromptBlinksForever) {
    AnimationLayer* intro = start();
    ASSERT_NE(intro, nullptr);
    // The first frame after the build already ran one fade step.
    const int frame0 = intro->getChildByTag(0)->getOpacity() / AnimationLayer::kFadeStep;
    // Brings the total to 83 fade steps, whatever the first frame did: with frame0 at 1, 82 more
    // are run. Panel 0 then reads 249, which is 3 a step, and the 84th step must end at 255 and
    // move the index on, not stop at 252.
    step(84 - frame0 - 1);
    EXPECT_EQ(intro->getPanelIndex(), 0);
    EXPECT_EQ(intro->getChildByTag(0)->getOpacity(), 249);
    step();
    EXPECT_EQ(intro->getChildByTag(0)->getOpacity(), 255);
    EXPECT_EQ(intro->getPanelIndex(), 1);
    EXPECT_EQ(intro->getChildByTag(1)->getOpacity(), 0);

    // Seven panels at 84 steps each make 588, and 84 are already spent. The index then stands one
    // past the last panel, yet the intro counts as done, and the prompt starts its action, only on
    // the following frame.
    step(588 - 84);
    EXPECT_EQ(intro->getPanelIndex(), 7);
    EXPECT_FALSE(intro->getIntroDone());
    for (int i = 0; i < IntroAssets::kPanelCount; ++i)
        EXPECT_EQ(intro->getChildByTag(i)->getOpacity(), 255) << i;
    eng::Node* prompt = intro->getChildByTag(IntroAssets::kPromptTag);
    EXPECT_EQ(prompt->getNumberOfRunningActions(), 0u);
    step();
    EXPECT_TRUE(intro->getIntroDone());
    EXPECT_EQ(prompt->getNumberOfRunningActions(), 1u);

    // Without a tap the intro stays, the prompt going on and off.
    int shown = 0, hidden = 0;
    for (int i = 0; i < 600; ++i) {
        step();
        (prompt->isVisible() ? shown : hidden)++;
    }
    // The bounds are loose on purpose of counting: 600 frames must hold over 200 of each state, so
    // neither the blink's exact period nor its phase is fixed here.
    EXPECT_GT(shown, 200);
    EXPECT_GT(hidden, 200);
    EXPECT_EQ(screen<AnimationLayer>(), intro);
}

TEST_F(AnimationLayerTest, PanelLayoutFollowsTheRows) {
    AnimationLayer* intro = start();
    ASSERT_NE(intro, nullptr);
    auto at = [&](int tag) { return intro->getChildByTag(tag)->getPosition(); };
    auto size = [&](int tag) { return intro->getChildByTag(tag)->getContentSize(); };
    // Tags 0 to 2 form the upper row and 3 to 6 the lower one, measured on the 1280 x 720 design
    // size that SetUp() sets. A panel 0 that is 400 wide belongs at x = 240.
    EXPECT_FLOAT_EQ(at(0).x, size(0).width / 2 + 40);
    EXPECT_FLOAT_EQ(at(0).y, 720 - size(0).height / 2 - 20);
    // The offset uses half the width of panel 0, not of panel 1: with panel 0 400 wide at x = 240,
    // panel 1 belongs at 520.
    EXPECT_FLOAT_EQ(at(1).x, at(0).x + size(0).width / 2 + 80);
    EXPECT_FLOAT_EQ(at(2).x, 1280 - size(2).width / 2 - 40);
    EXPECT_FLOAT_EQ(at(3).y, size(3).height / 2 + 30);
    // Panel 4 adds only a quarter of its own width and moves back 10, unlike panel 5 below, which
    // adds half its width and 20.
    EXPECT_FLOAT_EQ(at(4).x, at(3).x + size(3).width / 2 + size(4).width / 4 - 10);
    EXPECT_FLOAT_EQ(at(5).x, at(4).x + size(4).width / 2 + size(5).width / 2 + 20);
    EXPECT_FLOAT_EQ(at(6).x, 1280 - size(6).width / 2 - 40);
    for (int tag : {1, 2}) EXPECT_FLOAT_EQ(at(tag).y, at(0).y);
    for (int tag : {4, 5, 6}) EXPECT_FLOAT_EQ(at(tag).y, at(3).y);
    eng::Node* prompt = intro->getChildByTag(IntroAssets::kPromptTag);
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_EQ(prompt->getLocalZOrder(), AnimationLayer::kPromptOrder);
    EXPECT_FLOAT_EQ(prompt->getPositionY(), prompt->getContentSize().height);
}

TEST_F(AnimationLayerTest, FirstLaunchSwitchesSoundOnLaterLaunchesKeepThePlayersChoice) {
    auto* store = eng::UserDefault::getInstance();
    start();
    EXPECT_EQ(store->getIntegerForKey(StorageKeys::kIsOneyici), 1);
    // True means sound on here, despite the key's name; the false written below is the player's
    // "off".
    EXPECT_TRUE(store->getBoolForKey(StorageKeys::kIsOff));

    store->setBoolForKey(StorageKeys::kIsOff, false);  // the player turned sound off
    eng::Director::getInstance()->replaceScene(AnimationLayer::createScene());
    step();
    EXPECT_FALSE(store->getBoolForKey(StorageKeys::kIsOff));
}

TEST_F(AnimationLayerTest, FirstTapShowsEveryPanelSecondTapOpensTheLogin) {
    AnimationLayer* intro = start();
    ASSERT_NE(intro, nullptr);
    step(10);
    tap({640, 360});
    EXPECT_TRUE(intro->getIntroDone());
    for (int i = 0; i < IntroAssets::kPanelCount; ++i)
        EXPECT_EQ(intro->getChildByTag(i)->getOpacity(), 255) << i;
    step(5);  // the fade stays stopped
    // The index still names panel 0 although all panels are opaque: the tap sets the opacities
    // without walking the index through the panels.
    EXPECT_EQ(intro->getPanelIndex(), 0);
    EXPECT_EQ(screen<LoginLayer>(), nullptr);
    tap({100, 100});
    EXPECT_NE(screen<LoginLayer>(), nullptr);
}

}  // namespace
