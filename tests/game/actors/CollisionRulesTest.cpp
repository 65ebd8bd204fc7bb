// The run's collision rules on hand-made segments: what can go wrong in
// them is the order of the scans, the exceptions for a sprinting, grown or
// shielded hero, and the chaser's reactions.

#include <string>

#include "engine/scene/Node.h"
#include "game/actors/BaseChase.h"
#include "game/actors/BaseEnemy.h"
#include "game/actors/BaseHero.h"
#include "game/actors/BasePet.h"
#include "game/actors/BaseProp.h"
#include "game/actors/EnemyAssets.h"
#include "game/actors/EnemyBrid.h"
#include "game/actors/MyTiledMap.h"
#include "game/core/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/run/GameScene.h"
#include "game/run/RunTags.h"
#include "tests/game/actors/RulesFixture.h"

namespace {

using CollisionRules = RulesFixture;

GameGlobal* G() {
    return GameGlobal::getInstance();
}

// --- landing ----------------------------------------------------------------------

struct LandingCase {
    const char* what;
    float heroY;   ///< the hero's centre (his bottom is 42.5 lower)
    int expected;  ///< state after the scan
};

class Landing : public RulesFixture, public testing::WithParamInterface<LandingCase> {};

// Cells in file order: a platform far away (sets falling, the scan goes on),
// a floating platform the hero's feet are under (skipped), the ground that
// supports him, then a platform above that would make him fall were the
// scan not stopped at the ground.
TEST_P(Landing, StopsAtTheFirstSupportingPlatform) {
    const LandingCase& c = GetParam();
    MyTiledMap* m = addSegment();
    addCell(m, 2000, 0, 400, 120, Cell::kDiMian);  // not under him
    addCell(m, 500, 300, 400, 40, Cell::kDiMian);  // under him, feet below it
    addCell(m, 0, 0, 1200, 120, Cell::kDiMian);    // ground, top 120
    addCell(m, 560, 100, 200, 10, Cell::kDiMian);  // under him, would be "above"
    BaseHero* hero = run->hero;
    hero->setPosition(640, c.heroY);
    hero->setCurrentState(BaseHero::kJiangLuo);
    run->colliderCell(m);
    EXPECT_EQ(hero->getCurrentState(), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Landing,
    testing::Values(LandingCase{"feet on the ground top", 162.5f, BaseHero::kRun},
                    LandingCase{"feet just inside the ground", 150.f, BaseHero::kRun},
                    LandingCase{"above the ground", 200.f, BaseHero::kJiangLuo},
                    LandingCase{"feet on the floating platform", 382.5f, BaseHero::kRun}));

TEST_F(CollisionRules, AJumpingHeroKeepsHisStateOverGround) {
    MyTiledMap* m = addSegment();
    addCell(m, 0, 0, 1200, 120, Cell::kDiMian);
    // Feet at 162.5 - 42.5 = 120, the same contact that makes a falling hero run; here it is the
    // jump state that keeps the scan from landing him.
    run->hero->setPosition(640, 162.5f);
    run->hero->setCurrentState(BaseHero::kJump1);
    run->colliderCell(m);
    EXPECT_EQ(run->hero->getCurrentState(), BaseHero::kJump1);
}

// --- finish line -------------------------------------------------------------------

TEST_F(CollisionRules, ASprintingHeroStillWinsAtTheFinishLine) {
    // Zero selects a stage, where the finish line counts; the endless test below uses -1.
    GkInfo::currentDGk = 0;
    MyTiledMap* m = addSegment();
    addCell(m, 0, 0, 3840, 120, Cell::kDiMian);  // the landing scan stops here while he sprints
    addCell(m, 600, 0, 40, 720, Cell::kShengLi);
    run->hero->setPosition(640, 360);
    run->hero->setAddSpeed(true);
    run->colliderCell(m);
    EXPECT_EQ(run->hero->getCurrentState(), BaseHero::kFly);
    EXPECT_FALSE(run->isEnded());
    // The finish cell is looked for in this separate scan. The landing scan has stopped at the
    // ground, which is listed first, and did not get as far as the finish; were the two merged, a
    // sprinting hero would run past his win.
    run->collderCellRight(m);
    EXPECT_TRUE(run->isEnded());
    EXPECT_TRUE(G()->getPause());
}

TEST_F(CollisionRules, TheFinishLineIsNothingInEndlessMode) {
    GkInfo::currentDGk = -1;
    MyTiledMap* m = addSegment();
    addCell(m, 600, 0, 40, 720, Cell::kShengLi);
    run->hero->setPosition(640, 360);
    run->collderCellRight(m);
    EXPECT_FALSE(run->isEnded());
}

// --- enemies -----------------------------------------------------------------------

TEST_F(CollisionRules, AShieldAbsorbsExactlyOneHit) {
    MyTiledMap* m = addSegment();
    BaseEnemy* first = addEnemy(m, BaseEnemy::kDici, 660, 360);
    BaseHero* hero = run->hero;
    hero->setPosition(640, 360);
    hero->hudun();
    run->collderEnemy(m);
    EXPECT_FALSE(hero->getHuDun());
    EXPECT_FALSE(hero->getSiWang());
    EXPECT_TRUE(first->getCollider());
    // The first obstacle is already marked as hit, so a fresh one on the same spot brings the
    // second blow, now without a shield.
    addEnemy(m, BaseEnemy::kDici, 660, 360);
    G()->setPause(false);
    run->collderEnemy(m);
    EXPECT_TRUE(hero->getSiWang());
}

struct StompCase {
    int kind;
    int kills;
    float bounce;  ///< the hero's vertical speed after it
};

class Stomp : public RulesFixture, public testing::WithParamInterface<StompCase> {};

TEST_P(Stomp, CountsAndBounces) {
    const StompCase& c = GetParam();
    MyTiledMap* m = addSegment();
    BaseEnemy* e = addEnemy(m, c.kind, 640, 300);
    // The hero's feet on the obstacle's top strip, his body clear of it.
    const eng::Rect top = e->getRectTop(m->getPosition());
    BaseHero* hero = run->hero;
    hero->setPosition(top.getMinX() + 5, top.getMidY() + 85 / 5.f - 20);
    // Checks the setup: without this overlap there is no stomp, and the checks below would fail
    // for a reason that has nothing to do with the rule.
    ASSERT_TRUE(hero->getButtomRect().intersectsRect(top));
    G()->setHeroFallSpeed(-6);
    run->collderEnemy(m);
    EXPECT_EQ(run->killCount, c.kills);
    EXPECT_FLOAT_EQ(G()->getHeroFallSpeed(), c.bounce);
    EXPECT_FALSE(hero->getSiWang());
    EXPECT_TRUE(e->getCollider());
}

// The mushroom is a springboard: it throws the hero higher, 25 against 20, and adds no kill, while
// the stone and kShiRenHua each add one.
INSTANTIATE_TEST_SUITE_P(Kinds, Stomp,
                         testing::Values(StompCase{BaseEnemy::kMoGu, 0, 25.f},
                                         StompCase{BaseEnemy::kShiTou, 1, 20.f},
                                         StompCase{BaseEnemy::kShiRenHua, 1, 20.f}));

TEST_F(CollisionRules, AStompedStoneNoLongerBlocks) {
    MyTiledMap* m = addSegment();
    BaseEnemy* e = addEnemy(m, BaseEnemy::kShiTou, 640, 300);
    const eng::Rect top = e->getRectTop(m->getPosition());
    run->hero->setPosition(top.getMinX() + 5, top.getMidY() + 85 / 5.f - 20);
    run->collderEnemy(m);
    // The stone also has a map cell, and the stomp must change that cell's type too, since marking
    // the enemy alone would leave the cell as it was for the cell scans.
    ASSERT_NE(e->getcell(), nullptr);
    EXPECT_EQ(e->getcell()->getType(), Cell::kDestroyed);
}

struct SpikeCase {
    const char* what;
    bool big;
    bool sprint;
    const char* animation;  ///< what the spikes show afterwards
};

class Spikes : public RulesFixture, public testing::WithParamInterface<SpikeCase> {};

TEST_P(Spikes, AreDisarmedAndOnlyDestroyedWhenTheHeroIsBig) {
    const SpikeCase& c = GetParam();
    MyTiledMap* m = addSegment();
    BaseEnemy* spikes = addEnemy(m, BaseEnemy::kDici, 660, 360);
    BaseHero* hero = run->hero;
    hero->setPosition(640, 360);
    hero->setBianDa(c.big);
    hero->setAddSpeed(c.sprint);
    run->collderEnemy(m);
    EXPECT_TRUE(spikes->getCollider()) << c.what;
    // Both heroes survive and both leave the spikes marked as hit, so the animation is the one
    // sign of the difference: smoke when a big hero destroys them, their normal picture when a
    // sprinting one passes.
    EXPECT_EQ(spikes->getPlaying(), c.animation) << c.what;
    EXPECT_FALSE(hero->getSiWang()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Hero, Spikes,
                         testing::Values(SpikeCase{"big", true, false, EnemyAssets::kAnimSmoke},
                                         SpikeCase{"sprinting", false, true,
                                                   EnemyAssets::kAnimDici}));

TEST_F(CollisionRules, BirdsTakeOffOnlyNearTheRightEdge) {
    MyTiledMap* m = addSegment();
    // The screen is 1280 wide: 1200 is inside its right edge and 1300 still beyond it, so only the
    // first bird may start. The casts give null if addEnemy() made another type, hence the
    // assertion before use.
    auto* near = dynamic_cast<EnemyBrid*>(addEnemy(m, BaseEnemy::kBrid, 1200, 500));
    auto* far = dynamic_cast<EnemyBrid*>(addEnemy(m, BaseEnemy::kBrid, 1300, 500));
    ASSERT_TRUE(near && far);
    run->enemyBridControl(m, 1.f / 60.f);
    EXPECT_TRUE(near->getIsFly());
    EXPECT_FALSE(far->getIsFly());
}

// --- pickups and score ---------------------------------------------------------------

struct BonusCase {
    int petKind;
    int propKind;
    int expected;  ///< score after one pickup of a 50-point prop
};

class Bonus : public RulesFixture, public testing::WithParamInterface<BonusCase> {};

TEST_P(Bonus, FivePercentWithPetKindZeroOrForStars) {
    const BonusCase& c = GetParam();
    MyTiledMap* m = addSegment();
    BaseProp* p = addProp(m, c.propKind, 640, 360);
    p->setScore(50);
    run->pet->setType(c.petKind);
    run->hero->setPosition(640, 360);
    G()->setScore(0);
    run->colliderProps(m);
    EXPECT_TRUE(p->getCollider());
    EXPECT_EQ(G()->getScore(), c.expected);
}

// Five percent of 50 is 2.5 and the fraction is dropped, so a bonus pickup is worth 52. The coin
// and magnet rows earn it with pet kind 0 but not with kind 5, while the star row earns it with
// kind 5 as well.
INSTANTIATE_TEST_SUITE_P(Pets, Bonus,
                         testing::Values(BonusCase{0, BaseProp::kMagnet, 52},
                                         BonusCase{5, BaseProp::kMagnet, 50},
                                         BonusCase{5, BaseProp::kStar, 52},
                                         BonusCase{0, BaseProp::kCoin, 52},
                                         BonusCase{5, BaseProp::kCoin, 50}));

TEST_F(CollisionRules, TheMagnetPullsPropsAheadButNotBehind) {
    MyTiledMap* m = addSegment();
    BaseProp* ahead = addProp(m, BaseProp::kStar, 900, 500);
    BaseProp* behind = addProp(m, BaseProp::kStar, 500, 500);
    run->hero->setPosition(640, 360);
    run->hero->setCiTie(true);
    run->colliderProps(m);
    // One step: 1/6 of the x gap, 2/5 of the y gap.
    EXPECT_NEAR(ahead->getPositionX(), 900 - 260 / 6.f, 0.01f);
    // With the hero at (640, 360) the gaps are 260 and 140, so one call moves the prop 43.3 left
    // and 56 down, to about (856.7, 444).
    EXPECT_NEAR(ahead->getPositionY(), 500 - 140 * 0.4f, 0.01f);
    EXPECT_FLOAT_EQ(behind->getPositionX(), 500);
}

// --- the chaser ----------------------------------------------------------------------

TEST_F(CollisionRules, ABananaTheHeroNeverTouchedDoesNotTripTheChaser) {
    MyTiledMap* m = addSegment();
    BaseChase* chaser = run->chaser;
    chaser->setPosition(400, 200);
    chaser->setCurrentState(BaseChase::kRun);
    // Lies right on the chaser, but its collider flag is still false, and for a banana that flag
    // means the hero has picked it up. Without the flag the chaser runs over it and keeps its
    // state.
    BaseProp* banana = addProp(m, BaseProp::kBanana, 400, 200);
    run->chase_colliderProp(m);
    EXPECT_EQ(chaser->getCurrentState(), BaseChase::kRun);
    EXPECT_FALSE(banana->getCollider());
    // Thrown (collected by the hero and shown again): it trips it.
    banana->setCollider(true);
    banana->setVisible(true);
    run->chase_colliderProp(m);
    EXPECT_EQ(chaser->getCurrentState(), BaseChase::kXiangJiao);
    EXPECT_FALSE(banana->isVisible());
}

TEST_F(CollisionRules, TheChaserEatsTheCoinsItReaches) {
    MyTiledMap* m = addSegment();
    run->chaser->setPosition(400, 200);
    // For a star the flag works the other way round: an untouched one is taken at first contact,
    // then marked and hidden.
    BaseProp* coin = addProp(m, BaseProp::kStar, 400, 200);
    run->chase_colliderProp(m);
    EXPECT_TRUE(coin->getCollider());
    EXPECT_FALSE(coin->isVisible());
}

struct ChaserGroundCase {
    const char* what;
    int before;
    float bottomAboveTop;  ///< the chaser's bottom minus the ground's top (px)
    bool overGround;
    int after;
};

class ChaserGround : public RulesFixture, public testing::WithParamInterface<ChaserGroundCase> {};

TEST_P(ChaserGround, StateTable) {
    const ChaserGroundCase& c = GetParam();
    MyTiledMap* m = addSegment();
    addCell(m, 0, 0, 1000, 120, Cell::kDiMian);
    BaseChase* chaser = run->chaser;
    // The chaser's centre is 42.5 above its bottom, so 30 gives y 192.5 with the bottom at 150,
    // and -5 gives 157.5 with the bottom at 115, inside the ground. Without ground, x 1500 is past
    // its right end at 1000.
    chaser->setPosition(c.overGround ? 500.f : 1500.f, 120 + 42.5f + c.bottomAboveTop);
    chaser->setCurrentState(c.before);
    chaser->setPreState(c.before);
    run->chase_collider_cell(m);
    EXPECT_EQ(chaser->getCurrentState(), c.after) << c.what;
}

// The states come in pairs: running 1000 falls as 1004, the sheep 1011 falls as 1012, and both go
// back on landing, while the bucket's 1005 lands as 1008 and not as a run. States 1001 and 1007
// are left as they are, even clear of the ground.
INSTANTIATE_TEST_SUITE_P(
    Cells, ChaserGround,
    testing::Values(ChaserGroundCase{"running, on the ground", 1000, 0, true, 1000},
                    ChaserGroundCase{"falling, lands", 1004, -5, true, 1000},
                    ChaserGroundCase{"running, above the ground", 1000, 30, true, 1004},
                    ChaserGroundCase{"running, no ground", 1000, 0, false, 1004},
                    ChaserGroundCase{"bucket, above", 1005, 30, true, 1005},
                    ChaserGroundCase{"bucket falling, lands", 1005, -5, true, 1008},
                    ChaserGroundCase{"sheep, above", 1011, 30, true, 1012},
                    ChaserGroundCase{"falling sheep, lands", 1012, -5, true, 1011},
                    ChaserGroundCase{"sheep on the ground", 1011, 0, true, 1011},
                    ChaserGroundCase{"falling sheep, no ground", 1012, 0, false, 1012},
                    ChaserGroundCase{"jumping, left alone", 1001, 30, true, 1001},
                    ChaserGroundCase{"skidding, no ground, left alone", 1007, 0, false, 1007}));

TEST_F(CollisionRules, MarkersMakeTheChaserJumpOrFlyButNotASheep) {
    MyTiledMap* m = addSegment();
    addCell(m, 500, 200, 40, 40, Cell::kMarker);
    BaseChase* chaser = run->chaser;
    chaser->setPosition(500, 200);
    chaser->setCurrentState(BaseChase::kRun);
    run->chase_collider_cellZhangAi(m);
    EXPECT_EQ(chaser->getCurrentState(), BaseChase::kJump1);
    chaser->setCurrentState(BaseChase::kYang);
    run->chase_collider_cellZhangAi(m);
    EXPECT_EQ(chaser->getCurrentState(), BaseChase::kYang);
    // The second type of the same cell picks the reaction: kFei gives kJump3 with a timed fall
    // pending instead of kJump1. The chaser is then set back to running, because a sheep would
    // ignore the marker.
    m->cells.front()->setYuanType(Cell::kFei);
    chaser->setCurrentState(BaseChase::kRun);
    run->chase_collider_cellZhangAi(m);
    EXPECT_EQ(chaser->getCurrentState(), BaseChase::kJump3);
    EXPECT_TRUE(chaser->getFallPending());
}

TEST_F(CollisionRules, TheBucketEndsInState1008) {
    BaseChase* chaser = run->chaser;
    chaser->setPosition(300, 200);
    chaser->setCurrentState(BaseChase::kRun);
    run->bucket->setPosition(700, 400);
    run->bucket->setVisible(true);
    // The bucket starts 400 px right of the chaser and 200 above it. Its hiding is the sign of
    // arrival and ends the loop; the cap of 60 ticks, one second, keeps a bucket that does not
    // arrive from hanging the test.
    for (int i = 0; i < 60 && run->bucket->isVisible(); ++i) run->zhuizhuzhe(1.f / 60.f);
    EXPECT_FALSE(run->bucket->isVisible());
    EXPECT_EQ(chaser->getCurrentState(), BaseChase::kShuiTong1);
    EXPECT_EQ(chaser->getPlaying(), EnemyAssets::kChaseShuiTong1);
    EXPECT_TRUE(chaser->getIsSt());
}

// --- pets ----------------------------------------------------------------------------

TEST_F(CollisionRules, TheFighterMissileFiresOnlyWithinHalfAScreen) {
    MyTiledMap* m = addSegment();
    // 700 ahead is more than half the 1280 screen, which is 640; the later target at 300 is within
    // it.
    BaseEnemy* far = addEnemy(m, BaseEnemy::kFanQie, 640 + 700, 200);
    run->pet->setType(4);
    run->hero->setPosition(640, 360);
    eng::Node* missile = run->getChildByTag(RunTags::kMissile);
    ASSERT_NE(missile, nullptr);
    // Lets the skill fire. Each attempt here uses the flag up, with or without a target in range,
    // so it has to be set again before the second try.
    run->petSkillReady = true;
    run->zhandoujiJineng(m);
    EXPECT_FALSE(run->petSkillReady);  // spent without effect
    EXPECT_FALSE(missile->isVisible());
    EXPECT_FALSE(far->getCollider());

    BaseEnemy* near = addEnemy(m, BaseEnemy::kFanQie, 640 + 300, 200);
    m->enemies.erase(m->enemies.begin());  // the far one would be first in the list
    run->petSkillReady = true;
    run->zhandoujiJineng(m);
    EXPECT_TRUE(missile->isVisible());
    step(20);  // 0.3 s of flight (actions run while the run is paused)
    EXPECT_TRUE(near->getCollider());
    EXPECT_FALSE(missile->isVisible());
}

TEST_F(CollisionRules, ACoinErrandWithNoCoinLeavesThePetFollowing) {
    MyTiledMap* m = addSegment();
    run->pet->setType(6);
    // The pet is away from the hero, as on an errand. With no coin in the segment there is nothing
    // to fetch, so colliderCw() itself must turn following on again while still spending the
    // skill.
    run->pet->setGenSui(false);
    run->petSkillReady = true;
    run->colliderCw(m);
    EXPECT_FALSE(run->petSkillReady);
    EXPECT_TRUE(run->pet->getGenSui());
}

}  // namespace
