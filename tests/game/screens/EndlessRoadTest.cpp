// The road of one endless run on the generated content, with real touches:
// main menu → door → (ready loading) → ready screen → start → (run loading)
// → the run scene, carrying the loadout and taking one meat.
#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/data/User.h"
#include "game/run/GameScene.h"
#include "game/screens/MainLayer.h"
#include "game/screens/ReadyLayer.h"
#include "game/screens/ScreenExits.h"
#include "tests/game/screens/ScreenFixture.h"

class EndlessRoadTest : public ScreenFixture {};

TEST_F(EndlessRoadTest, MainMenuDoorReadyStartReachesTheRun) {
    GkInfo::currentDGk = 0;
    GkInfo::currentXGK = 2;
    User* u = GameGlobal::getInstance()->user;
    u->setMeat(3);
    ScreenExits::loadMainAtlases();
    runScene(MainLayer::createScene());
    MainLayer* menu = MainLayer::MyThis;
    ASSERT_NE(menu, nullptr);

    tapNode(menu->getDoor());
    EXPECT_EQ(GkInfo::currentDGk, -1);
    EXPECT_EQ(GkInfo::currentXGK, -1);
    ASSERT_TRUE(stepUntil([] { return isShowing(ReadyLayer::MyThis); }))
        << "the ready screen never came";
    EXPECT_EQ(MainLayer::MyThis, nullptr) << "the main menu is gone";

    ReadyLayer* ready = ReadyLayer::MyThis;
    step(2);
    // Drop the second small prop, then start.
    tapNode(ready->getMenu()->getChildByTag(ReadyLayer::kSlot0Tag + 1));
    tapNode(ready->getMenu()->getChildByTag(ReadyLayer::kStartTag));
    EXPECT_EQ(u->getMeat(), 2);
    ASSERT_TRUE(stepUntil([] { return isShowing(GameScene::MyThis); })) << "the run never started";

    GameGlobal* g = GameGlobal::getInstance();
    EXPECT_EQ(g->shopList[0], 1);
    EXPECT_EQ(g->shopList[1], -1);
    EXPECT_EQ(g->shopList[2], 3);
    // The endless map list drew a theme: -1 to -3.
    EXPECT_LE(GkInfo::currentDGk, -1);
    EXPECT_GE(GkInfo::currentDGk, -3);
    EXPECT_EQ(GkInfo::currentXGK, -1);
    step(60);  // the run runs
    EXPECT_TRUE(GameScene::MyThis->isRunning());
    EXPECT_TRUE(platform.messages.empty());
}
