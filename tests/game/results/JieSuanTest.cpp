// The endless results screen over a finished run's profile: its amounts with
// the role's bonuses, the best score, the report, the count-ups in their
// order, a touch that ends them, and the pop-up gating of its input.

#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/actors/BaseHero.h"
#include "game/core/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/data/User.h"
#include "game/run/JieSuan.h"
#include "tests/game/results/ResultsFixture.h"

namespace {

// SetUp() leaves the profile as an endless run would, open() builds the screen for a hero and a
// pet, and the checks follow its amounts, report and count-ups. Creating the screen starts a
// report on a worker, so the cases end or go on by way of waitForRequests(), which lets that
// worker finish.
class JieSuanTest : public ResultsFixture {
protected:
    void SetUp() override {
        ResultsFixture::SetUp();
        // The screen builds a hero actor, which needs these armatures to be there first.
        addActorArmatures();
        User* u = GameGlobal::getInstance()->user;
        // Two laps of 6000 px done and 1500 px into the third.
        u->setCurrentSroce(1000);
        u->setCurrentLuli(1500);
        u->setZongLuli(6000);
        u->setJuliCount(3);
        u->setFH_Count(1);
        // Lower than the run's score of 1000, so that this run counts as a new best.
        u->setLsSroce(500);
        GameGlobal::getInstance()->roleInfo.setServerLevel(10);  // +5 % score, +5 % gold
        // A chapter of -1 stands for an endless run, which belongs to no stage.
        GkInfo::currentDGk = -1;
        GkInfo::currentXGK = -1;
    }
    JieSuan* open(int heroKind, int petKind) {
        eng::Scene* scene = eng::Scene::create();
        JieSuan* screen = JieSuan::create(heroKind, petKind);
        EXPECT_NE(screen, nullptr);
        scene->addChild(screen);
        runScene(scene);
        return screen;
    }
    // Sends began and ended with the same touch id at one point, which makes a complete tap.
    static void touchAt(const eng::Vec2& p) {
        auto* d = eng::Director::getInstance()->getEventDispatcher();
        d->dispatchTouchBegan(1, p);
        d->dispatchTouchEnded(1, p);
    }
};

TEST_F(JieSuanTest, AmountsWithTheRoleBonusesAreReportedOnceAndTheBestScoreRises) {
    JieSuan* s = open(2001, 3);
    // 1000 + 5 % + 750 x 3 + 2 x 3000; gold = final / 200 + 5 %.
    EXPECT_FLOAT_EQ(s->finalScore, 9300.f);
    EXPECT_FLOAT_EQ(s->runScore, 1000.f);
    // 9300 / 200 = 46.5, and 5 % more makes 48.825. The tolerance allows for float rounding.
    EXPECT_NEAR(s->coinsEarned, 48.825f, 1e-3f);
    // The best score takes the run's own 1000, not the final 9300 with its bonuses and distance.
    EXPECT_EQ(GameGlobal::getInstance()->user->getLsSroce(), 1000);
    ASSERT_NE(s->hero, nullptr);
    EXPECT_EQ(s->hero->getType(), 2001);

    const auto sent = waitForRequests(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].tag, "GameOver");
    // "distance" is the 1500 px into the current lap, without the laps already done, and "money"
    // is 48.825 cut to whole gold.
    EXPECT_NE(sent[0].url.find("\"fraction\":9300,\"distance\":1500,\"money\":48,"),
              std::string::npos)
        << sent[0].url;
    EXPECT_NE(sent[0].url.find("\"resurrection\":1,"), std::string::npos);
    step(10);
    // Further frames must not send the report again. The wait above has already let the first one
    // arrive, so the count here is settled.
    EXPECT_EQ(requestCount(), 1u);
}

TEST_F(JieSuanTest, UnknownHeroKindsShowTheFirstHero) {
    JieSuan* s = open(12345, 0);
    ASSERT_NE(s->hero, nullptr);
    EXPECT_EQ(s->hero->getType(), 2000);
    waitForRequests(1);
}

TEST_F(JieSuanTest, CountUpsRunOneAfterTheOtherAndATouchEndsThemAll) {
    JieSuan* s = open(2000, 0);
    step(5);
    // After five frames at 31 a frame the count stands near 155 of 1000: under way, with the final
    // score still waiting for it to finish.
    EXPECT_GT(s->getRunScoreCount().getShown(), 0.f);
    EXPECT_FALSE(s->getRunScoreCount().done());
    EXPECT_FLOAT_EQ(s->getFinalScoreCount().getShown(), 0.f);
    step(40);  // 1000 in steps of 31: done; the final score has begun
    // 1000 / 31 needs 33 frames and 45 have passed, so the remaining ones went to the final score.
    // Gold waits for that in turn.
    EXPECT_TRUE(s->getRunScoreCount().done());
    EXPECT_GT(s->getFinalScoreCount().getShown(), 0.f);
    EXPECT_FLOAT_EQ(s->getCoinCount().getShown(), 0.f);

    touchAt(eng::Vec2(5, 5));
    EXPECT_FLOAT_EQ(s->getFinalScoreCount().getShown(), 9300.f);
    // The gold count had not even begun, yet the touch takes it to its full amount, fraction
    // included.
    EXPECT_NEAR(s->getCoinCount().getShown(), 48.825f, 1e-3f);
    step(5);
    // More frames must not push a finished count past its target.
    EXPECT_NEAR(s->getCoinCount().getShown(), 48.825f, 1e-3f);
    waitForRequests(1);
}

TEST_F(JieSuanTest, AnOpenPopUpTurnsTheTouchAndTheMenuOff) {
    JieSuan* s = open(2000, 0);
    eng::NotificationCenter::getInstance()->postNotification("closeTouch");
    EXPECT_FALSE(s->getMenu()->isEnabled());
    touchAt(eng::Vec2(5, 5));
    // The case steps no frames of its own, so the long count to 9300 can only be ended by a touch;
    // still running here means the touch was ignored.
    EXPECT_FALSE(s->getFinalScoreCount().done());
    eng::NotificationCenter::getInstance()->postNotification("startTouch");
    EXPECT_TRUE(s->getMenu()->isEnabled());
    touchAt(eng::Vec2(5, 5));
    EXPECT_TRUE(s->getFinalScoreCount().done());
    waitForRequests(1);
}

}  // namespace
