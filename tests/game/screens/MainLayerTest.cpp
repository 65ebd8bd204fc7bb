// The main menu: the door starts the endless road, the objects react to the
// finger in door, egg, board, book order, pop-ups silence the room, and the
// buttons that lead nowhere yet say so.
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/data/User.h"
#include "game/screens/GKMainLayer.h"
#include "game/screens/MainLayer.h"
#include "game/screens/RankLayer.h"
#include "game/screens/ReadyLayer.h"
#include "game/screens/ScreenExits.h"
#include "game/screens/SettingsLayer.h"
#include "game/screens/ToastLayer.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {
// Drives the main menu with simulated touches and keys, then checks the chosen chapter and stage
// in GkInfo, the scene or pop-up that shows, and the calls and messages the fixture's platform
// records. Profile values that decide how the menu is built, such as the ranking reward, have to
// be set before build(). That helper leaves the scene and layer in members for the rest of the
// test. Frames are stepped by hand wherever scaling, closing or a scene change needs time.
User* profile() {
    return GameGlobal::getInstance()->user;
}

class MainLayerTest : public ScreenFixture {
protected:
    // Returns void because ASSERT_NE leaves its function with a bare return. Values that the menu
    // reads while it is being made must be in place before this call.
    void build() {
        ScreenExits::loadMainAtlases();
        scene = MainLayer::createScene();
        runScene(scene);
        layer = MainLayer::MyThis;
        ASSERT_NE(layer, nullptr);
    }
    eng::Scene* scene = nullptr;
    MainLayer* layer = nullptr;
};
}  // namespace

TEST_F(MainLayerTest, DoorSelectsEndlessAndOpensTheReadyScreen) {
    // Starting from a stage selection means the -1 values below can only come from the tap.
    GkInfo::currentDGk = 1;
    GkInfo::currentXGK = 3;
    build();
    tapNode(layer->getDoor());
    EXPECT_EQ(GkInfo::currentDGk, -1);
    EXPECT_EQ(GkInfo::currentXGK, -1);
    EXPECT_TRUE(stepUntil([] { return isShowing(ReadyLayer::MyThis); }));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(MainLayerTest, TheObjectUnderTheEndOfTheTouchActs) {
    build();
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    d->dispatchTouchBegan(1, centreOf(layer->getDoor()));
    d->dispatchTouchEnded(1, centreOf(layer->getBook()));
    step(2);
    // The door leaves the same two values, so they can't tell which object acted; the level select
    // showing below does.
    EXPECT_EQ(GkInfo::currentDGk, -1);
    EXPECT_EQ(GkInfo::currentXGK, -1);
    EXPECT_NE(runningScene(), scene);
    EXPECT_TRUE(isShowing(GKMainLayer::MyThis)) << "the book opened the level select";
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(MainLayerTest, DraggingEnlargesOnlyTheFirstObjectUnderTheFinger) {
    build();
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    d->dispatchTouchBegan(1, centreOf(layer->getDoor()));
    // Six frames give the scaling time to finish, since the checks compare with the exact final
    // scale.
    step(6);
    EXPECT_FLOAT_EQ(layer->getDoor()->getScaleX(), MainLayer::kPressedScale);
    EXPECT_FLOAT_EQ(layer->getBoard()->getScaleX(), 1.f);
    // The finger slides on without lifting, so the door has to shrink back while the board grows,
    // and the other two stay at 1.
    d->dispatchTouchMoved(1, centreOf(layer->getBoard()));
    step(6);
    EXPECT_FLOAT_EQ(layer->getDoor()->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(layer->getNest()->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(layer->getBoard()->getScaleX(), MainLayer::kPressedScale);
    EXPECT_FLOAT_EQ(layer->getBook()->getScaleX(), 1.f);
    d->dispatchTouchEnded(1, eng::Vec2(640, 700));  // over nothing
    step(6);
    for (eng::Sprite* o : {layer->getDoor(), layer->getNest(), layer->getBoard(), layer->getBook()})
        EXPECT_FLOAT_EQ(o->getScaleX(), 1.f);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(MainLayerTest, AnOpenPopUpSilencesTheRoomUntilItCloses) {
    // Neither value is the door's -1, so an unchanged 2 later proves that the tap never reached
    // the door.
    GkInfo::currentDGk = 2;
    GkInfo::currentXGK = 4;
    build();
    ToastLayer* toast = layer->getToastLayer();
    ASSERT_NE(toast, nullptr);
    EXPECT_FALSE(toast->isVisible());
    // Opening the prompt also closes the room's own touch, which the next check confirms.
    toast->startTouch();
    EXPECT_FALSE(layer->isTouchOpen());
    // A tap inside the prompt's panel (not on a button) leaves it open.
    const eng::Vec2 panelCorner = toast->getPanel()->convertToWorldSpace({12, 12});
    tap(panelCorner);
    EXPECT_TRUE(toast->isVisible());
    // A tap on the door, outside the panel, only closes the prompt.
    tapNode(layer->getDoor());
    step(2);
    EXPECT_FALSE(toast->isVisible());
    // The tap that closed the prompt was used up by it: no scene change followed, and the
    // selection is still 2.
    EXPECT_EQ(runningScene(), scene);
    EXPECT_EQ(GkInfo::currentDGk, 2) << "the door acted under the prompt";
    EXPECT_TRUE(layer->isTouchOpen());
    // Now the door works again.
    tapNode(layer->getDoor());
    EXPECT_EQ(GkInfo::currentDGk, -1);
    step(2);
    EXPECT_NE(runningScene(), scene);
}

TEST_F(MainLayerTest, MoreGamesOnlyWhenThePlatformShowsThem) {
    // Has to come before build(), where the button's visibility is decided.
    profile()->setIsShowMore(0);
    build();
    eng::Node* more = layer->getMenu()->getChildByTag(MainLayer::kMoreTag);
    ASSERT_NE(more, nullptr);
    EXPECT_FALSE(more->isVisible());
    // Half the content size is the button's centre in its own space, turned here into a world
    // point. A hidden button must ignore a touch there.
    tap(more->convertToWorldSpace(
        {more->getContentSize().width / 2, more->getContentSize().height / 2}));
    EXPECT_TRUE(platform.calls.empty());
    // (The platform reports its mode through IsShowMoreGame; set it directly.)
    profile()->setIsShowMore(1);
    // Shown by hand because the button was hidden when the menu was built.
    more->setVisible(true);
    tapNode(more);
    ASSERT_EQ(platform.calls.size(), 1u);
    EXPECT_EQ(platform.calls[0], "moreGame");
}

TEST_F(MainLayerTest, SettingsButtonOpensTheSettings) {
    build();
    eng::Menu* menu = layer->getMenu();
    tapNode(menu->getChildByTag(MainLayer::kSettingsTag));
    ASSERT_NE(SettingsLayer::MyThis, nullptr);
    EXPECT_TRUE(SettingsLayer::MyThis->isVisible());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(MainLayerTest, RankingRemovesTheCoinMarkForThisVisit) {
    // A value of 0 puts the coin mark on the board; with 1 no mark is made at all.
    profile()->setRank_Prize(0);
    build();
    eng::Node* coin = layer->getBoard()->getChildByTag(MainLayer::kCoinMarkTag);
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->isVisible());
    tapNode(layer->getBoard());
    EXPECT_FALSE(coin->isVisible());
    // Hiding alone is not enough: the mark's animation must be stopped too.
    EXPECT_EQ(coin->getNumberOfRunningActions(), 0u);
    ASSERT_NE(RankLayer::MyThis, nullptr);
    EXPECT_TRUE(RankLayer::MyThis->isVisible());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(MainLayerTest, NoCoinMarkWithoutARankingReward) {
    profile()->setRank_Prize(1);
    build();
    EXPECT_EQ(layer->getBoard()->getChildByTag(MainLayer::kCoinMarkTag), nullptr);
}

TEST_F(MainLayerTest, TaskBadgeShowsACollectableTask) {
    // State 0 with isget 1 lights the badge, while state 1 with the same isget does not.
    TaskInfo waiting;
    waiting.setState(0);
    waiting.setIsget(1);
    TaskInfo done;
    done.setState(1);
    done.setIsget(1);
    profile()->taskList = {done};
    build();
    EXPECT_FALSE(layer->getTaskBadge()->isVisible());
    profile()->taskList = {done, waiting};
    // The badge is worked out again when touch reopens, so a list changed after build() shows
    // without a new scene.
    layer->startTouch(nullptr);
    EXPECT_TRUE(layer->getTaskBadge()->isVisible());
}

TEST_F(MainLayerTest, BackKeyAsksOrLeavesThroughThePlatform) {
    build();
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    d->dispatchKey(eng::KeyCode::Back, true);
    EXPECT_TRUE(platform.calls.empty()) << "only the release counts";
    d->dispatchKey(eng::KeyCode::Back, false);
    ASSERT_EQ(platform.calls.size(), 1u);
    EXPECT_EQ(platform.calls[0], "exitDialog 温馨提示|你确定要退出吗?");
    // The mode is read when the key is used, not at build time: with 2 the same key leaves at once
    // instead of asking.
    profile()->setIsShowMore(2);
    d->dispatchKey(eng::KeyCode::Back, true);
    d->dispatchKey(eng::KeyCode::Back, false);
    // Recorded calls add up over the test, so the new one is at index 1.
    ASSERT_EQ(platform.calls.size(), 2u);
    EXPECT_EQ(platform.calls[1], "exit");
}
