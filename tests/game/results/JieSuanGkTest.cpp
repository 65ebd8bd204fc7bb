// The stage results screen: stars of a won stage flying in one by one, a
// touch that ends the sequence, the chapter prize shown once, a lost stage,
// the CheckpointOver report, and where its "next" button leads.

#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/data/User.h"
#include "game/entry/LoadReadyLayer.h"
#include "game/net/HttpNet.h"
#include "game/run/JieSuanGk.h"
#include "tests/game/results/ResultsFixture.h"

namespace {

// Each case finishes a stage on paper: SetUp() writes the run's figures into the profile, open()
// adds the outcome and builds the screen, and the checks read its stars, counts and report. The
// fixture's transport only records what is sent, so a case that needs the server's answer feeds it
// in through handleReply().
class JieSuanGkTest : public ResultsFixture {
protected:
    void SetUp() override {
        ResultsFixture::SetUp();
        u = GameGlobal::getInstance()->user;
        u->setCurrentSroce(2000);
        u->setCurrentLuli(300);
        u->setZongLuli(3000);
        u->setJuliCount(1);
        // Starts at zero so that the 30 checked after the reply can only have come from its
        // "reward" field.
        u->setPrizeGkCoin(0);
        u->chapterStages["1"].assign(5, GkInfo());
        GameGlobal::getInstance()->roleInfo.setServerLevel(1);  // +0 % score, +1 % gold
        // Chapters count from 0 here while chapterStages is keyed from "1", so chapter 0 goes with
        // the five entries assigned above. Stages count from 1.
        GkInfo::currentDGk = 0;
        GkInfo::currentXGK = 2;
    }
    // The outcome and the pickups must be in the profile before createScene(), because the rating
    // and the report are already settled when the screen comes back.
    JieSuanGk* open(bool won, int pickups) {
        u->setisWin(won);
        u->setXingGK(pickups);
        eng::Scene* scene = JieSuanGk::createScene();
        EXPECT_NE(scene, nullptr);
        runScene(scene);
        return JieSuanGk::MyThis;
    }
    // Takes an index from 0 to 2; the tags run on from the first star's. The empty star of the
    // same index marks the slot where the full one comes to rest.
    static eng::Node* fullStar(JieSuanGk* s, int i) {
        return s->starNode->getChildByTag(JieSuanGk::kFirstFullStar + i);
    }
    static eng::Node* emptyStar(JieSuanGk* s, int i) {
        return s->starNode->getChildByTag(JieSuanGk::kFirstEmptyStar + i);
    }
    User* u = nullptr;
};

TEST_F(JieSuanGkTest, AWonStageFliesInItsThreeStarsAndShowsTheChapterPrizeOnce) {
    JieSuanGk* s = open(true, 400);
    EXPECT_EQ(s->getRating(), 3);
    // 2000 + 300 x 10; gold 25 + 1 %.
    EXPECT_FLOAT_EQ(s->finalScore, 5000.f);
    EXPECT_FLOAT_EQ(s->coinsEarned, 25.25f);
    const auto sent = waitForRequests(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].tag, "CheckpointOver");
    // The report carries whole gold: the 25.25 earned goes out as 25, while coinsEarned keeps the
    // fraction.
    EXPECT_NE(sent[0].url.find("\"money\":25,"), std::string::npos);
    EXPECT_NE(sent[0].url.find("\"bigCheck\":\"one\",\"smallCheck\":2,\"Checklevel\":3}"),
              std::string::npos)
        << sent[0].url;
    // The report completed the chapter's stars: the server grants the reward.
    GameGlobal::getInstance()->net->handleReply(
        "CheckpointOver", 200,
        R"({"ret":0,"data":{"money":100,"coin":70,"reward":30,"checkpoint":{}}})");

    step(5);
    // Five frames in, only the first star has appeared, which shows that the stars start one after
    // another and not together.
    EXPECT_TRUE(fullStar(s, 0)->isVisible());
    EXPECT_FALSE(fullStar(s, 1)->isVisible());
    step(200);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(fullStar(s, i)->isVisible()) << i;
        EXPECT_FLOAT_EQ(fullStar(s, i)->getScale(), 1.f);
        // A landed star is back at full scale and exactly over its empty slot.
        EXPECT_FLOAT_EQ(fullStar(s, i)->getPositionX(), emptyStar(s, i)->getPositionX());
    }
    EXPECT_EQ(s->winStarSound, 4);
    EXPECT_EQ(s->getPrizesShown(), std::vector<int>{0});
    EXPECT_EQ(u->getPrizeGkCoin(), 30) << "the amount granted is the one shown";
    // The prize pop-up slid in from above and stays until its OK button.
    ASSERT_NE(s->prizeLayer, nullptr);
    EXPECT_TRUE(s->prizeLayer->isVisible());
    EXPECT_EQ(s->prizeLayer->getParent(), s);
    EXPECT_EQ(s->prizeLayer->getPosition(), eng::Vec2(0, 0));
    EXPECT_TRUE(s->getScoreCount().done());
    EXPECT_NE(s->getMenu()->getChildByTag(JieSuanGk::kNext), nullptr);
    // Once only, however often the chapter prize is asked for again.
    eng::NotificationCenter::getInstance()->postNotification("unlockDGK");
    EXPECT_EQ(s->getPrizesShown().size(), 1u);
}

TEST_F(JieSuanGkTest, ATouchEndsTheStarSequenceAndTheCountUps) {
    JieSuanGk* s = open(true, 250);
    // 250 pickups rate two stars where 400 rated three, so the third slot has to stay empty even
    // after the touch.
    ASSERT_EQ(s->getRating(), 2);
    step(5);
    auto* d = eng::Director::getInstance()->getEventDispatcher();
    d->dispatchTouchBegan(1, eng::Vec2(5, 5));
    d->dispatchTouchEnded(1, eng::Vec2(5, 5));
    // No frame is stepped between the touch and these checks, so the touch handler itself has to
    // put both stars upright in their slots, including the second one, which may not have started
    // its flight.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(fullStar(s, i)->isVisible());
        EXPECT_FLOAT_EQ(fullStar(s, i)->getRotation(), 0.f);
        EXPECT_FLOAT_EQ(fullStar(s, i)->getPositionX(), emptyStar(s, i)->getPositionX());
    }
    EXPECT_TRUE(s->getCoinCount().done());
    EXPECT_TRUE(s->getScoreCount().done());
    step(120);
    // The 120 further frames would give a sequence that was still running time to bring in a third
    // star.
    EXPECT_FALSE(fullStar(s, 2)->isVisible());
    // An ordinary win: the report grants no chapter reward, and no pop-up
    // follows (not even one saying +0), whatever the local first_on says.
    waitForRequests(1);
    GameGlobal::getInstance()->net->handleReply(
        "CheckpointOver", 200, R"({"ret":0,"data":{"money":100,"coin":40,"reward":0}})");
    step(60);
    EXPECT_TRUE(s->getPrizesShown().empty());
}

TEST_F(JieSuanGkTest, ALostStageShowsNoStarsAndOffersARetry) {
    // 450 pickups would be plenty for three stars on a won stage; losing overrides them and the
    // rating is 0.
    JieSuanGk* s = open(false, 450);
    EXPECT_EQ(s->getRating(), 0);
    const auto sent = waitForRequests(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].url.find("\"Checklevel\":0}"), std::string::npos);
    step(90);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(fullStar(s, i)->isVisible());
    EXPECT_EQ(s->getMenu()->getChildByTag(JieSuanGk::kNext), nullptr);
    EXPECT_NE(s->getMenu()->getChildByTag(JieSuanGk::kRetry), nullptr);
    EXPECT_TRUE(s->getPrizesShown().empty());
}

TEST_F(JieSuanGkTest, NextLeadsOnByTheChapterRules) {
    // Inside a chapter a win leads to the next stage, 0-3 to 0-4, and a loss stays. On a chapter's
    // last stage (5 in chapter 0, 6 in the others) only the next chapter's unlocking counts: 1-6
    // leads to 2-1 even when lost, and stays when won but still locked. The last stage of the last
    // chapter leads back to itself.
    struct Case {
        int chapter, stage;
        bool won, unlocked;
        int toChapter, toStage;  // -1: stays, with `message`
        const char* message;
    } cases[] = {
        {0, 3, true, false, 0, 4, nullptr},
        {0, 3, false, false, -1, -1, "下一关未开启"},
        {0, 5, true, false, -1, -1, "需要满星才能解锁第二关卡"},
        {0, 5, true, true, 1, 1, nullptr},
        {1, 6, false, true, 2, 1, nullptr},
        {1, 6, true, false, -1, -1, "需要满星才能解锁第三关卡"},
        {2, 6, true, false, 2, 6, nullptr},
    };
    runScene(eng::Scene::create());
    eng::Director* director = eng::Director::getInstance();
    size_t reports = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chapter) + "-" + std::to_string(c.stage));
        for (const char* key : {"2", "3"}) {
            u->chapterStages[key].assign(6, GkInfo());
            // A chapter counts as unlocked when its first stage has state 1. Key "2" is chapter 1
            // and key "3" is chapter 2. Both are rewritten for each case, so nothing carries over
            // from the one before.
            u->chapterStages[key][0].setState(c.unlocked ? 1 : 0);
        }
        GkInfo::currentDGk = c.chapter;
        GkInfo::currentXGK = c.stage;
        u->setisWin(c.won);
        // The screen is built without being put on the stage, but creating it still starts a
        // report, hence the tally.
        JieSuanGk* s = JieSuanGk::create();
        ASSERT_NE(s, nullptr);
        ++reports;
        // Without this, a refusal message logged by an earlier case could satisfy the check below.
        clearLog();
        // The loop steps no frames, so a scene asked for by an earlier case may still be pending.
        // Each case therefore compares with the pending scene it started from, not with null.
        eng::Scene* before = director->getNextScene();
        // Calls the handler directly instead of tapping, because a lost stage's menu has no "next"
        // button to tap and the table includes lost stages.
        s->JsGK_menu(JieSuanGk::kNext);
        if (c.toChapter < 0) {
            EXPECT_EQ(director->getNextScene(), before);
            EXPECT_TRUE(logged(c.message));
        } else {
            // On to the ready screen (through its loading) for the next stage.
            ASSERT_NE(director->getNextScene(), before);
            EXPECT_NE(childOf<LoadReadyLayer>(director->getNextScene()), nullptr);
            // The handler moves these two statics on itself; they are what tells the ready
            // screen's side which stage comes next.
            EXPECT_EQ(GkInfo::currentDGk, c.toChapter);
            EXPECT_EQ(GkInfo::currentXGK, c.toStage);
        }
    }
    waitForRequests(reports);
}

}  // namespace
