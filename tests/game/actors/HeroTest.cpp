// The hero's per-tick physics: jump, double jump, falling, flight and its
// ceiling, the sprint's bobbing, the geometry and the power-up looks.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "game/actors/ActorArmature.h"
#include "game/actors/BaseHero.h"
#include "game/actors/HeroFactory.h"
#include "game/core/GameGlobal.h"
#include "tests/game/run/RunFixture.h"

namespace {

constexpr float kTick = 1.f / 60.f;

// Offers two ways to move time: tick() calls the hero's update directly and needs no scene, while
// frames() steps the director, so what it drives (actions, timers) needs the hero in a running
// scene.
class HeroTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        addActorArmatures();
        hero = HeroFactory::create(HeroFactory::kNian);
        ASSERT_NE(hero, nullptr);
        // The fixture keeps its own reference, so the hero outlives the frames and scenes of a
        // test; TearDown gives it back before the base class tears down the rest.
        hero->retain();
        hero->setPosition(640, 100);
        // No drift: the run scene would set it every tick.
        g = GameGlobal::getInstance();
    }
    void TearDown() override {
        hero->release();
        RunFixture::TearDown();
    }
    /// One tick of the hero's own update, with the run scene's drift reset.
    void tick() {
        g->setHeroTransfromSpeedX(g->getGravity());
        hero->update(kTick);
    }
    /// Director frames, with the drift the run scene would set each tick.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            g->setHeroTransfromSpeedX(g->getGravity());
            step(1);
        }
    }
    BaseHero* hero = nullptr;
    GameGlobal* g = nullptr;
};

// The speed drops by 1 before it is added to the height, so the climb is 19 + 18 + ... + 1 = 190
// and 100 becomes 290. The 20th tick adds 0, and the 21st adds -1 and switches the state to
// falling.
TEST_F(HeroTest, JumpPeaksAt190In19TicksAndFallsOnThe21st) {
    hero->setCurrentState(BaseHero::kJump1);
    tick();  // entry: animation and speed 20, no movement
    EXPECT_FLOAT_EQ(hero->getPositionY(), 100.f);
    EXPECT_FLOAT_EQ(g->getHeroFallSpeed(), 20.f);
    for (int t = 1; t <= 19; ++t) tick();
    EXPECT_FLOAT_EQ(hero->getPositionY(), 290.f);
    tick();  // 20th: speed 0, holds the height
    EXPECT_FLOAT_EQ(hero->getPositionY(), 290.f);
    EXPECT_EQ(hero->getCurrentState(), BaseHero::kJump1);
    tick();  // 21st: one point down and falling
    EXPECT_FLOAT_EQ(hero->getPositionY(), 289.f);
    EXPECT_EQ(hero->getCurrentState(), BaseHero::kJiangLuo);
}

TEST_F(HeroTest, DoubleJumpRestartsTheClimbAtTwentyWhateverTheFall) {
    hero->setCurrentState(BaseHero::kJiangLuo);
    for (int t = 0; t < 10; ++t) tick();
    EXPECT_LT(g->getHeroFallSpeed(), -10.f);
    // Read before the entry tick of the second jump. That tick only sets the speed to 20, so the
    // 19 ticks after it must add exactly 190 to this height, whatever speed the fall had reached.
    const float y = hero->getPositionY();
    hero->setCurrentState(BaseHero::kJump2);
    tick();
    EXPECT_FLOAT_EQ(g->getHeroFallSpeed(), 20.f);
    for (int t = 0; t < 19; ++t) tick();
    EXPECT_FLOAT_EQ(hero->getPositionY(), y + 190.f);
}

TEST_F(HeroTest, FallingAcceleratesFromMinusFourWithoutATerminalSpeed) {
    // The 50 ticks after the first cover about 5 + 6 + ... + 54 = 1475 points, so a start at 5000
    // keeps him far above the bottom throughout.
    hero->setPosition(640, 5000);
    hero->setCurrentState(BaseHero::kJiangLuo);
    tick();
    EXPECT_FLOAT_EQ(g->getHeroFallSpeed(), -4.f);
    for (int t = 0; t < 50; ++t) tick();
    EXPECT_FLOAT_EQ(g->getHeroFallSpeed(), -54.f);
}

TEST_F(HeroTest, FlightRisesFiveAndAHalfPerTickUpToTheCeiling) {
    hero->setCurrentState(BaseHero::kFly);
    tick();  // entry
    float y = hero->getPositionY();
    for (int t = 0; t < 10; ++t) {
        tick();
        EXPECT_FLOAT_EQ(hero->getPositionY(), y + 5.5f) << t;
        y = hero->getPositionY();
    }
    // Against a wall it climbs 9 per tick.
    hero->setRightColliderCell(true);
    // Two ticks give 5.5 + 9 = 14.5 points, not 18: only one of them moves at the faster rate
    // after the flag is set.
    tick();
    tick();
    EXPECT_FLOAT_EQ(hero->getPositionY(), y + 5.5f + 9.f);
    hero->setRightColliderCell(false);
    // At 720 - 42.5 (his head at the top of the screen) the flight holds its height.
    for (int t = 0; t < 200; ++t) tick();
    const float top = hero->getPositionY();
    EXPECT_FLOAT_EQ(top, 677.5f);
    tick();
    EXPECT_FLOAT_EQ(hero->getPositionY(), top);
}

TEST_F(HeroTest, SprintHoldsTheRestingPlaceAndBobsAHundredEveryPointEightSeconds) {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(hero);
    // The move to mid-screen and the bobbing are actions, which advance with the director, so this
    // test uses frames() and a running scene instead of tick().
    runScene(scene);
    hero->bocai();
    EXPECT_EQ(hero->getCurrentState(), BaseHero::kFly);
    EXPECT_FLOAT_EQ(g->getAddSpeed(), 1000.f);
    EXPECT_TRUE(hero->getCiTie());
    frames(60);  // past the 0.3 s move to mid-screen
    const float y0 = hero->getPositionY();
    float lo = y0, hi = y0;
    // Sampling a whole period makes the result independent of the phase at which it starts: the
    // spread is the full 100 points and he ends where he began. The tolerance of 1 allows for
    // frames that fall just beside the extremes.
    for (int f = 0; f < 48; ++f) {  // one 0.8 s period
        frames(1);
        lo = std::min(lo, hero->getPositionY());
        hi = std::max(hi, hero->getPositionY());
    }
    EXPECT_NEAR(hi - lo, 100.f, 1.f);
    EXPECT_NEAR(hero->getPositionY(), y0, 0.5f);
    EXPECT_NEAR(hero->getPositionX(), 1280.f * GameGlobal::kHeroRestShare, 0.5f);
    // Falling does not move a sprinting hero.
    hero->setCurrentState(BaseHero::kJiangLuo);
    // With the bobbing stopped, any change in height over the next frames could come only from the
    // falling state.
    hero->stopAllActions();
    const float y = hero->getPositionY();
    frames(5);
    EXPECT_FLOAT_EQ(hero->getPositionY(), y);
    hero->close_bocai();
    EXPECT_FLOAT_EQ(g->getAddSpeed(), 0.f);
    EXPECT_FALSE(hero->getCiTie());
}

TEST_F(HeroTest, RectanglesFollowTheScale) {
    hero->setPosition(100, 200);
    struct Case {
        float scale;
        eng::Rect body, feet, head;
    };
    // The body is a square of 85 * scale centred on the position: at 1.5 it is 127.5 wide and
    // starts at 100 - 63.75 = 36.25. The feet start at the position's x and 17 * scale below its
    // y, 30 narrower than the body and 40 high at both scales. The head box starts a quarter of
    // the body's size right of and above the position, and is three quarters of it high.
    const Case cases[] = {
        {1.f,
         {57.5f, 157.5f, 85, 85},
         {100, 183, 55, 40},
         {121.25f, 221.25f, 85 - 85 / 1.5f, 63.75f}},
        {1.5f,
         {36.25f, 136.25f, 127.5f, 127.5f},
         {100, 174.5f, 97.5f, 40},
         {131.875f, 231.875f, 127.5f - 127.5f / 1.5f, 95.625f}},
    };
    for (const Case& c : cases) {
        hero->setScale(c.scale);
        for (auto [got, want] :
             {std::pair{hero->getRect(), c.body}, std::pair{hero->getButtomRect(), c.feet},
              std::pair{hero->getTopRect(), c.head}}) {
            EXPECT_NEAR(got.origin.x, want.origin.x, 1e-3) << c.scale;
            EXPECT_NEAR(got.origin.y, want.origin.y, 1e-3) << c.scale;
            EXPECT_NEAR(got.size.width, want.size.width, 1e-3) << c.scale;
            EXPECT_NEAR(got.size.height, want.size.height, 1e-3) << c.scale;
        }
    }
}

// Both power-ups share one effect node, so its animation must show the combination. Ending the
// shield while the magnet runs has to fall back to the magnet's look, not to the idle one.
TEST_F(HeroTest, ShieldAndMagnetLooks) {
    eng::Node* fx = hero->getTeXiao();
    ASSERT_NE(fx, nullptr);
    hero->hudun();
    EXPECT_EQ(ActorArmature::current(fx), "hudun");
    hero->citie();
    EXPECT_EQ(ActorArmature::current(fx), "citieAndhudun");
    hero->close_hudun();
    EXPECT_EQ(ActorArmature::current(fx), "citie");
    hero->close_citie();
    EXPECT_EQ(ActorArmature::current(fx), "kongxian");
}

TEST_F(HeroTest, DeathIsIgnoredDuringTheReviveGrace) {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(hero);
    runScene(scene);
    hero->resume();
    EXPECT_TRUE(hero->getIsResume());
    hero->stop();
    EXPECT_FALSE(hero->getSiWang());
    // One frame more than five seconds at 60 frames a second, so the grace has run out before the
    // second stop(), which then counts as a death and pauses the run.
    frames(5 * 60 + 1);
    EXPECT_FALSE(hero->getIsResume());
    hero->stop();
    EXPECT_TRUE(hero->getSiWang());
    EXPECT_TRUE(g->getPause());
}

// An unknown type gives null and not some default hero, so a caller has to check the result.
TEST(HeroFactoryTest, UnknownTypesBuildNothing) {
    for (int t : {0, 1999, 2003, 10000}) EXPECT_EQ(HeroFactory::create(t), nullptr) << t;
}

}  // namespace
