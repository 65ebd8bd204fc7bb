// The HUD's controls and values: the energy's two-decimal store, the fly
// threshold, the jump count, releasing a touch, the pickup bar's cap, the
// lap check, the skill dial, the prop buttons and the resume countdown —
// driven through the engine's touch entry points like a player's finger.

#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/services/NotificationCenter.h"
#include "game/actors/BaseHero.h"
#include "game/actors/HeroFactory.h"
#include "game/actors/MyTiledMap.h"
#include "game/actors/RunNotifications.h"
#include "game/app/LocalProfile.h"
#include "game/core/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/data/User.h"
#include "game/run/InfiniteLayer.h"
#include "tests/game/run/RunFixture.h"

namespace {

class HudTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        LocalProfile::fill();
        buildHud();
    }
    void buildHud() {
        addActorArmatures();
        GkInfo::currentDGk = -1;
        MyTiledMap::juli = 1000.f;
        g = GameGlobal::getInstance();
        eng::Scene* scene = eng::Scene::create();
        hud = InfiniteLayer::create();
        hero = HeroFactory::create(HeroFactory::kNian);
        ASSERT_TRUE(hud && hero);
        hud->setHero(hero);
        scene->addChild(hero);
        scene->addChild(hud, 200);
        runScene(scene);
        g->setPause(false);
    }
    void tap(int button) {
        auto* d = eng::Director::getInstance()->getEventDispatcher();
        const eng::Vec2 p = hud->getButtonCentre(button);
        d->dispatchTouchBegan(0, p);
        d->dispatchTouchEnded(0, p);
    }
    void press(int button) {
        eng::Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(
            0, hud->getButtonCentre(button));
    }
    GameGlobal* g = nullptr;
    InfiniteLayer* hud = nullptr;
    BaseHero* hero = nullptr;
};

TEST_F(HudTest, EnergyKeepsTwoDecimals) {
    struct Case {
        float start;
        void (InfiniteLayer::*op)();
        int times;
        float expected;
    };
    const Case cases[] = {
        {10.f, &InfiniteLayer::sub_tl, 1, 9.74f},
        {0.2f, &InfiniteLayer::sub_tl, 1, 0.f},
        {1.5f, &InfiniteLayer::fly_sub_tl, 1, 0.f},
        {7.f, &InfiniteLayer::fly_sub_tl, 1, 5.f},
        {99.95f, &InfiniteLayer::add_tl, 1, 100.f},
        // Role 1 at level 1 gains 0.08 x 1.1 = 0.088 a tick, stored as 0.09 (rounded each time).
        {50.f, &InfiniteLayer::add_tl, 10, 50.90f},
    };
    for (const Case& c : cases) {
        hud->set_tl(c.start);
        for (int i = 0; i < c.times; ++i) (hud->*c.op)();
        EXPECT_NEAR(hud->get_tl(), c.expected, 1e-4) << c.start;
    }
}

TEST_F(HudTest, FlightNeedsFiveEnergy) {
    hud->set_tl(4.99f);
    hero->setCurrentState(BaseHero::kRun);
    press(InfiniteLayer::kFly);
    EXPECT_EQ(hero->getCurrentState(), BaseHero::kRun);
    EXPECT_NEAR(hud->get_tl(), 4.99f, 1e-4);
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(
        0, hud->getButtonCentre(InfiniteLayer::kFly));

    hud->set_tl(5.f);
    press(InfiniteLayer::kFly);
    EXPECT_EQ(hero->getCurrentState(), BaseHero::kFly);
    EXPECT_NEAR(hud->get_tl(), 3.f, 1e-4);
    // Letting go of the fly button ends the flight.
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(
        0, hud->getButtonCentre(InfiniteLayer::kFly));
    EXPECT_EQ(hero->getCurrentState(), BaseHero::kJiangLuo);
}

TEST_F(HudTest, JumpTapsCountDownToMinusOne) {
    g->setHeroJumpCount(2);
    tap(InfiniteLayer::kJump);
    EXPECT_EQ(hero->getCurrentState(), BaseHero::kJump1);
    EXPECT_EQ(g->getHeroJumpCount(), 1);
    tap(InfiniteLayer::kJump);
    EXPECT_EQ(hero->getCurrentState(), BaseHero::kJump2);
    EXPECT_EQ(g->getHeroJumpCount(), 0);
    hero->setCurrentState(BaseHero::kJiangLuo);
    tap(InfiniteLayer::kJump);  // no jump left: nothing starts, the count still drops
    EXPECT_EQ(hero->getCurrentState(), BaseHero::kJiangLuo);
    EXPECT_EQ(g->getHeroJumpCount(), -1);
    EXPECT_EQ(hud->getJumpCount(), 2);
    // A touch released anywhere but the jump button makes the hero fall, even when running.
    hero->setCurrentState(BaseHero::kRun);
    auto* d = eng::Director::getInstance()->getEventDispatcher();
    d->dispatchTouchBegan(0, eng::Vec2(640, 400));
    d->dispatchTouchEnded(0, eng::Vec2(640, 400));
    EXPECT_EQ(hero->getCurrentState(), BaseHero::kJiangLuo);
}

TEST_F(HudTest, TouchesClearTheMushroomSpeedAndAreIgnoredWhileSprinting) {
    g->setmoguSpeed(500.f);
    g->setHeroJumpCount(2);
    hero->bocai();
    tap(InfiniteLayer::kJump);
    EXPECT_FLOAT_EQ(g->getmoguSpeed(), 0.f);
    EXPECT_EQ(g->getHeroJumpCount(), 2);  // the sprinting hero does not jump
}

TEST_F(HudTest, PickupBarStopsAt420AndLapsRestartTheDistance) {
    GkInfo::currentDGk = 0;
    for (int i = 0; i < 500; ++i) hud->add_jd_xing();
    EXPECT_EQ(hud->get_jd_xing(), 420);
    hud->setLuli(999.f);
    EXPECT_FALSE(hud->isLuLi());
    hud->setLuli(5.f);  // kept within the bar's maximum, the lap length
    EXPECT_FLOAT_EQ(hud->getLuLI(), 1000.f);
    EXPECT_TRUE(hud->isLuLi());
    EXPECT_EQ(hud->getLapCount(), 2);
    EXPECT_FLOAT_EQ(hud->getLuLI(), 0.f);
}

TEST_F(HudTest, SkillDialStartsFullAndRefillsIn2500Frames) {
    hud->update_Add();
    EXPECT_TRUE(hud->isSkillEnabled());
    g->setPause(false);
    tap(InfiniteLayer::kSkill);  // hero 2000: the magnet
    EXPECT_FALSE(hud->isSkillEnabled());
    EXPECT_FLOAT_EQ(hud->getDialValue(), 0.f);
    for (int i = 0; i < 2499; ++i) hud->update_Add();
    EXPECT_FALSE(hud->isSkillEnabled());
    hud->update_Add();
    hud->update_Add();
    EXPECT_TRUE(hud->isSkillEnabled());
}

/// A HUD built with item 0 (spent without effect) and the shield (item 1)
/// in the first two slots.
class HudPropTest : public HudTest {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        LocalProfile::fill();
        GameGlobal::getInstance()->shopList[0] = 0;
        GameGlobal::getInstance()->shopList[1] = 1;
        buildHud();
    }
};

TEST_F(HudPropTest, PropButtonSpendsItsItemOnce) {
    int shields = 0;
    eng::NotificationCenter::getInstance()->addObserver(
        this, [&](eng::Ref*) { ++shields; }, RunNotifications::kHuDun);
    User* u = g->user;
    const int owned0 = u->goodsList[0].getNumber();
    const int owned1 = u->goodsList[1].getNumber();
    EXPECT_TRUE(hud->getButton(InfiniteLayer::kProp0)->isVisible());
    EXPECT_FALSE(hud->getButton(InfiniteLayer::kProp2)->isVisible());
    tap(InfiniteLayer::kProp0);
    EXPECT_EQ(u->goodsList[0].getNumber(), owned0 - 1);
    EXPECT_FALSE(hud->getButton(InfiniteLayer::kProp0)->isVisible());
    tap(InfiniteLayer::kProp1);
    tap(InfiniteLayer::kProp1);  // hidden now: a second tap does nothing
    EXPECT_EQ(shields, 1);
    EXPECT_EQ(u->goodsList[1].getNumber(), owned1 - 1);
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

TEST_F(HudTest, PauseAndTheThreeStepCountdown) {
    tap(InfiniteLayer::kPauseButton);
    EXPECT_TRUE(g->getPause());
    EXPECT_TRUE(hud->getPauseLayer()->isVisible());
    eng::NotificationCenter::getInstance()->postNotification(RunNotifications::kPause);
    EXPECT_EQ(hud->getCountdown(), 2);
    step(119);  // 2 s: three pictures, then the pause button is pressed again
    EXPECT_TRUE(g->getPause());
    step(2);
    EXPECT_FALSE(g->getPause());
    EXPECT_EQ(hud->getCountdown(), 3);
}

}  // namespace
