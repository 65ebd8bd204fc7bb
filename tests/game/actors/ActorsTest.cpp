// Obstacles, the chaser and the pets on their own: the bird's hover and
// swoop, the chaser's motion and respawn, and what each pet's skill posts.

#include <map>
#include <string>

#include "engine/services/NotificationCenter.h"
#include "engine/text/LabelAtlas.h"
#include "game/actors/BaseChase.h"
#include "game/actors/BaseEnemy.h"
#include "game/actors/BasePet.h"
#include "game/actors/EnemyAssets.h"
#include "game/actors/EnemyBrid.h"
#include "game/actors/EnemyFactory.h"
#include "game/actors/MyTiledMap.h"
#include "game/actors/PetFactory.h"
#include "game/actors/RunNotifications.h"
#include "game/core/GameGlobal.h"
#include "game/core/GameRandom.h"
#include "game/run/GameScene.h"
#include "tests/game/actors/RulesFixture.h"

namespace {

using Actors = RulesFixture;

GameGlobal* G() {
    return GameGlobal::getInstance();
}

TEST_F(Actors, TheBirdHoversOneAndAHalfSecondsThenSwoops) {
    MyTiledMap* m = addSegment();
    auto* bird = dynamic_cast<EnemyBrid*>(addEnemy(m, BaseEnemy::kBrid, 1200, 500));
    ASSERT_NE(bird, nullptr);
    const float step1 = G()->getSpeed() / 60.f;
    // The hover lasts 1.5 s, which is 90 ticks at 60 per second, so 89 leaves the bird one tick
    // short of its swoop.
    for (int i = 0; i < 89; ++i) {
        bird->fly(1.f / 60.f);
        step(1);
    }
    EXPECT_TRUE(bird->getIsFly());
    EXPECT_FALSE(bird->getBridFly());
    EXPECT_NEAR(bird->getPositionX(), 1200 + 89 * step1, 0.5f);  // cancels the scroll
    EXPECT_EQ(bird->getPlaying(), EnemyAssets::kAnimBrid);
    const float hover = bird->getPositionX();
    step(1);
    EXPECT_TRUE(bird->getBridFly());
    EXPECT_EQ(bird->getPlaying(), EnemyAssets::kAnimBridSwoop);
    const float x = bird->getPositionX();
    bird->fly(1.f / 60.f);  // no more hovering
    EXPECT_FLOAT_EQ(bird->getPositionX(), x);
    EXPECT_LT(x, hover);  // the swoop began in the tick the hover ended
    // 260 ticks are about 4.3 s, so the 4 s move has run out and x rests 2560 left of where the
    // hover ended.
    step(260);            // the swoop: two screen widths in 4 s
    EXPECT_NEAR(bird->getPositionX(), hover - 2 * 1280, 1.f);
    bird->resume();
    EXPECT_FALSE(bird->getBridFly());
    EXPECT_EQ(bird->getPosition(), eng::Vec2(1200, 500));
}

TEST_F(Actors, ABirdDisarmedWhileHoveringDoesNotSwoop) {
    MyTiledMap* m = addSegment();
    auto* bird = dynamic_cast<EnemyBrid*>(addEnemy(m, BaseEnemy::kBrid, 1200, 500));
    ASSERT_NE(bird, nullptr);
    // One call is enough to start the hover timer. The 120 ticks after dest() are 2 s, past the
    // 1.5 s mark, so a timer left running would have begun the swoop.
    bird->fly(1.f / 60.f);
    bird->dest();
    step(120);
    // After dest() this flag is set although no swoop happens, so it cannot be read alone as a
    // bird in motion; the empty action list is what proves it stays still.
    EXPECT_TRUE(bird->getBridFly());
    EXPECT_EQ(bird->getPlaying(), EnemyAssets::kAnimBridDead);
    EXPECT_EQ(bird->getNumberOfRunningActions(), 0u);
}

TEST_F(Actors, ThePointsLabelRisesFadesAndIsHiddenOnReset) {
    MyTiledMap* m = addSegment();
    BaseEnemy* tomato = addEnemy(m, BaseEnemy::kFanQie, 600, 200);
    eng::LabelAtlas* label = tomato->getScoreFont();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isVisible());
    const float y0 = label->getPositionY();
    tomato->dest();
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(tomato->getCollider());
    EXPECT_TRUE(tomato->isVisible());  // it stays, showing its smoke
    // Half of the one-second rise. The next 31 ticks make 61 in all, just past the second, by
    // which time the label is hidden and back at its starting height.
    step(30);
    EXPECT_NEAR(label->getPositionY(), y0 + 50, 2.f);
    step(31);
    EXPECT_FALSE(label->isVisible());
    EXPECT_FLOAT_EQ(label->getPositionY(), y0);
    tomato->resume();
    EXPECT_FALSE(tomato->getCollider());
    EXPECT_EQ(tomato->getPlaying(), EnemyAssets::kAnimFanQie);
}

TEST_F(Actors, TheMushroomHasNoLabelAndPopsBackUp) {
    MyTiledMap* m = addSegment();
    BaseEnemy* mushroom = addEnemy(m, BaseEnemy::kMoGu, 600, 200);
    EXPECT_EQ(mushroom->getScoreFont(), nullptr);
    mushroom->dest();
    EXPECT_EQ(mushroom->getPlaying(), EnemyAssets::kAnimMoGuSquashed);
    step(40);  // the "mogu" frame event
    EXPECT_EQ(mushroom->getPlaying(), EnemyAssets::kAnimMoGu);
    // Popping up changes the animation only; the hit flag set by dest() stays.
    EXPECT_TRUE(mushroom->getCollider());
}

TEST_F(Actors, TheStoneIsAStripOnItsTop) {
    BaseEnemy* stone = EnemyFactory::createEnemy(BaseEnemy::kShiTou);
    ASSERT_NE(stone, nullptr);
    stone->setPosition(100, 100);
    const eng::Rect body = stone->getRect(eng::Vec2(0, 0));
    const eng::Rect top = stone->getRectTop(eng::Vec2(0, 0));
    // At (100, 100) both strips start at x 72 and y 156.5 and are 84 wide, inset from a width of
    // 116; they differ only in height, 20 against 30.
    EXPECT_EQ(body, eng::Rect(100 - 58 + 30, 100 + 56.5f, 116 - 32, 20));
    EXPECT_EQ(top, eng::Rect(100 - 58 + 30, 100 + 56.5f, 116 - 32, 30));
    EXPECT_EQ(EnemyFactory::createEnemy(8), nullptr);
    EXPECT_EQ(EnemyFactory::createEnemy(0), nullptr);
}

// --- the chaser -------------------------------------------------------------------

TEST_F(Actors, TheChaserFallsAndRespawnsAtTheLeft) {
    BaseChase* chaser = run->chaser;
    G()->setPause(false);
    chaser->setPosition(300, 0);
    // A previous state different from the current one makes the next qhState() run the entry step
    // of the fall.
    chaser->setPreState(0);
    chaser->setCurrentState(BaseChase::kJiangLuo);
    chaser->qhState();  // entry: speedY 5, no motion
    EXPECT_FLOAT_EQ(chaser->getPositionY(), 0);
    // Gravity comes before motion: the speed drops from 5 to 4.2 and that new value is what moves
    // y, so y is 4.2 and not 5.
    chaser->qhState();
    EXPECT_FLOAT_EQ(chaser->getSpeedY(), 5 - 0.8f);
    EXPECT_FLOAT_EQ(chaser->getPositionY(), 5 - 0.8f);
    // The respawn puts x at -50, which ends the loop; the cap of 100 calls makes a missing respawn
    // fail the check below instead of hanging the test.
    for (int i = 0; i < 100 && chaser->getPositionX() > 0; ++i) chaser->qhState();
    EXPECT_EQ(chaser->getPosition(), eng::Vec2(-50, 300));
    EXPECT_EQ(chaser->getCurrentState(), BaseChase::kJiangLuo);
    EXPECT_FLOAT_EQ(chaser->getSpeedX(), 0.15f);
    EXPECT_FALSE(chaser->getIsSt());
}

TEST_F(Actors, AHiddenChaserWaitsWhereItIs) {
    // Hidden during a bonus stretch it must not creep past the hero unseen.
    BaseChase* chaser = run->chaser;
    G()->setPause(false);
    chaser->setPosition(300, 300);
    chaser->setVisible(false);
    // Six hundred calls stand for 10 s at 60 ticks a second, so even a tiny creep per call would
    // add up and break the exact comparison.
    for (int i = 0; i < 600; ++i) chaser->qhState();
    EXPECT_EQ(chaser->getPosition(), eng::Vec2(300, 300));
    chaser->setVisible(true);
    chaser->qhState();
    EXPECT_GT(chaser->getPositionX(), 300.f);
}

TEST_F(Actors, ABananaSkidThrowsTheChaserBackUntilItRespawns) {
    BaseChase* chaser = run->chaser;
    G()->setPause(false);
    chaser->setPosition(200, 300);
    chaser->setCurrentState(BaseChase::kXiangJiao);
    chaser->qhState();
    EXPECT_EQ(chaser->getPlaying(), EnemyAssets::kChaseHuaDao);
    EXPECT_FLOAT_EQ(chaser->getSpeedX(), -0.15f);
    // The skid's frame events come from the armature as the frames pass.
    int ticks = 0;
    // step() plays the armature and fires its frame events, and qhState() runs the chaser's own
    // rule, so both are needed in each tick. The speed starts at -0.15 and the loop ends once it
    // has been pushed past -2.
    while (chaser->getSpeedX() > -2.f && ticks < 60) {
        step(1);
        chaser->qhState();
        ++ticks;
    }
    EXPECT_FLOAT_EQ(chaser->getSpeedX(), -2.05f);
    // ticks carries on from the first loop, so both phases together get 120 ticks, 2 s, to reach
    // the fall.
    while (chaser->getCurrentState() == BaseChase::kXiangJiao && ticks < 120) {
        step(1);
        chaser->qhState();
        ++ticks;
    }
    EXPECT_EQ(chaser->getCurrentState(), BaseChase::kJiangLuo);
}

TEST_F(Actors, ASheepStaysASheepAndIgnoresTheGround) {
    BaseChase* chaser = run->chaser;
    eng::NotificationCenter::getInstance()->postNotification(RunNotifications::kBianYang);
    EXPECT_EQ(chaser->getCurrentState(), BaseChase::kYang);
    EXPECT_EQ(chaser->getPlaying(), EnemyAssets::kChaseYang);
    EXPECT_FLOAT_EQ(chaser->getSpeedX(), -0.4f);
    EXPECT_FALSE(chaser->isJump());
}

TEST_F(Actors, ASecondTimedFallWhileOneIsPendingDoesNothing) {
    BaseChase* chaser = run->chaser;
    chaser->setCurrentState(BaseChase::kJump3);
    chaser->call_JiangLuo();
    step(30);
    chaser->call_JiangLuo();  // does not restart the second
    // 61 ticks have now passed since the first call but only 31 since the second; had that one
    // restarted the one-second delay, the chaser would still be in kJump3.
    step(31);
    EXPECT_EQ(chaser->getCurrentState(), BaseChase::kJiangLuo);
    EXPECT_FALSE(chaser->getFallPending());
}

// --- pets ------------------------------------------------------------------------------

struct PetCase {
    int kind;
    const char* posts;  ///< the notification its skill posts ("" none)
};

class PetSkill : public RulesFixture, public testing::WithParamInterface<PetCase> {};

TEST_P(PetSkill, PostsItsPowerUp) {
    const PetCase& c = GetParam();
    BasePet* pet = PetFactory::newBasePetInstance(c.kind);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->getPlaying(), EnemyAssets::kPetAnimations[c.kind]);
    std::map<std::string, int> heard;
    auto* nc = eng::NotificationCenter::getInstance();
    const char* names[] = {RunNotifications::kJinLaoBan, RunNotifications::kZhanDouJi,
                           RunNotifications::kCwct,      RunNotifications::kHuDun,
                           RunNotifications::kBianDa,    RunNotifications::kJiaSuDu};
    int me = 0;
    for (const char* n : names)
        nc->addObserver(
            &me, [&heard, n](eng::Ref*) { ++heard[n]; }, n);
    pet->jineng();
    // The observers hold a reference to heard and the center outlives this test body, so they must
    // go before heard does.
    nc->removeAllObservers(&me);
    if (*c.posts) {
        // The size is checked first because heard[c.posts] inserts a missing key and would change
        // it.
        EXPECT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[c.posts], 1);
    } else {
        EXPECT_TRUE(heard.empty());
    }
}

// Kind 5 is absent because its skill depends on chance; it has its own test below.
INSTANTIATE_TEST_SUITE_P(Kinds, PetSkill,
                         testing::Values(PetCase{0, ""}, PetCase{1, RunNotifications::kJinLaoBan},
                                         PetCase{2, RunNotifications::kJinLaoBan}, PetCase{3, ""},
                                         PetCase{4, RunNotifications::kZhanDouJi},
                                         PetCase{6, RunNotifications::kJinLaoBan}, PetCase{7, ""},
                                         PetCase{8, RunNotifications::kCwct}, PetCase{9, ""},
                                         PetCase{10, RunNotifications::kJinLaoBan},
                                         PetCase{11, RunNotifications::kHuDun},
                                         PetCase{12, RunNotifications::kBianDa},
                                         PetCase{13, RunNotifications::kJiaSuDu}));

TEST_F(Actors, TheShieldPetGivesAShieldOnAboutThreeFiringsInTen) {
    BasePet* pet = PetFactory::newBasePetInstance(5);
    ASSERT_NE(pet, nullptr);
    int shields = 0, me = 0;
    auto* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(
        &me, [&shields](eng::Ref*) { ++shields; }, RunNotifications::kHuDun);
    // A fixed seed makes the count the same in each run, so the bounds below do not fail now and
    // then by chance.
    GameRandom::seed(11);
    for (int i = 0; i < 1000; ++i) pet->jineng();
    nc->removeAllObservers(&me);
    // Three in ten of 1000 gives 300 on average; 50 either way leaves room for chance yet still
    // catches odds of two or four in ten.
    EXPECT_GT(shields, 250);
    EXPECT_LT(shields, 350);
}

}  // namespace
