// The revive panel: the 20-diamond price, refusal when diamonds are short,
// purchases raising what it may spend, give-up, and the pop-up gating of its
// menu — through its buttons as the player presses them.

#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/actors/BaseHero.h"
#include "game/core/GameGlobal.h"
#include "game/data/User.h"
#include "game/run/GameOver.h"
#include "game/run/GameScene.h"
#include "game/run/JieSuanGk.h"
#include "tests/game/results/ResultsFixture.h"

namespace {

class GameOverTest : public ResultsFixture {
protected:
    /// A revive panel built over a profile holding `diamonds`, on the stage.
    GameOver* open(int diamonds) {
        user()->setCoin(diamonds);
        eng::Scene* scene = eng::Scene::create();
        GameOver* layer = GameOver::create();
        EXPECT_NE(layer, nullptr);
        scene->addChild(layer);
        runScene(scene);
        for (const char* n : {"heroreusme", "jiesuan"}) watch(n);
        layer->setVisible(true);  // the run scene shows it at a death
        return layer;
    }
    /// Taps the button of `tag` where it is drawn.
    void tap(GameOver* layer, int tag) {
        eng::Node* button = layer->getMenu()->getChildByTag(tag);
        ASSERT_NE(button, nullptr);
        const eng::Rect box = button->getBoundingBox();
        const eng::Vec2 p =
            layer->getMenu()->convertToWorldSpace(eng::Vec2(box.getMidX(), box.getMidY()));
        auto* d = eng::Director::getInstance()->getEventDispatcher();
        d->dispatchTouchBegan(1, p);
        d->dispatchTouchEnded(1, p);
    }
    static User* user() { return GameGlobal::getInstance()->user; }
};

TEST_F(GameOverTest, ExactlyTwentyDiamondsReviveOnceThenTheNextDeathIsRefused) {
    GameOver* layer = open(20);
    GameGlobal::getInstance()->setHeroJumpCount(0);
    tap(layer, GameOver::kRevive);
    EXPECT_EQ(posts("heroreusme"), 1);
    EXPECT_EQ(layer->getReviveDiamonds(), 0);
    EXPECT_EQ(user()->getFH_Count(), 1);
    EXPECT_EQ(GameGlobal::getInstance()->getHeroJumpCount(), 2);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(user()->getCoin(), 20);  // the server's reply settles the diamonds

    // A second death in the same run: only the message (and the shop).
    layer->setVisible(true);
    tap(layer, GameOver::kRevive);
    EXPECT_EQ(posts("heroreusme"), 1);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(user()->getFH_Count(), 1);
    EXPECT_TRUE(logged("亲,您的钻石不足!"));
    EXPECT_TRUE(logged("温馨提示"));
}

TEST_F(GameOverTest, NineteenDiamondsAreRefusedWithNothingSpentOrPosted) {
    GameOver* layer = open(19);
    tap(layer, GameOver::kRevive);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(layer->getReviveDiamonds(), 19);
    EXPECT_EQ(user()->getFH_Count(), 0);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(logged("亲,您的钻石不足!"));
}

TEST_F(GameOverTest, APurchaseWhileOpenRaisesTheSpendableDiamondsAtOnce) {
    GameOver* layer = open(5);
    user()->setBuyCoin(66);
    eng::NotificationCenter::getInstance()->postNotification("gameover_buy_zs");
    EXPECT_EQ(layer->getReviveDiamonds(), 71);
    EXPECT_EQ(user()->getBuyCoin(), 0);
    tap(layer, GameOver::kRevive);
    EXPECT_EQ(posts("heroreusme"), 1);
    EXPECT_EQ(layer->getReviveDiamonds(), 51);
}

TEST_F(GameOverTest, GiveUpEndsTheRunAndHides) {
    GameOver* layer = open(100);
    tap(layer, GameOver::kGiveUp);
    EXPECT_EQ(posts("jiesuan"), 1);
    EXPECT_EQ(posts("heroreusme"), 0);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(layer->getReviveDiamonds(), 100);
}

TEST_F(GameOverTest, AnOpenPopUpSilencesTheButtonsEvenWhileHidden) {
    GameOver* layer = open(40);
    layer->setVisible(false);
    eng::NotificationCenter::getInstance()->postNotification("closeTouch");
    EXPECT_FALSE(layer->getMenu()->isEnabled());
    layer->setVisible(true);
    tap(layer, GameOver::kRevive);
    EXPECT_EQ(posts("heroreusme"), 0);
    eng::NotificationCenter::getInstance()->postNotification("startTouch");
    EXPECT_TRUE(layer->getMenu()->isEnabled());
    tap(layer, GameOver::kRevive);
    EXPECT_EQ(posts("heroreusme"), 1);
}

}  // namespace

namespace {

class GameOverRunTest : public GameOverTest {};

TEST_F(GameOverRunTest, ADeathOffersTheReviveAndGivingUpLeadsToTheStageResults) {
    GameScene* run = buildRun(0, 1);
    ASSERT_NE(run, nullptr);
    auto* panel = dynamic_cast<GameOver*>(run->gameOver);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    GameGlobal::getInstance()->user->setCoin(20);

    run->stopHero();
    EXPECT_TRUE(panel->isVisible());
    tap(panel, GameOver::kRevive);  // over the HUD, which takes touches while paused
    EXPECT_FALSE(run->hero->getSiWang());
    EXPECT_FALSE(GameGlobal::getInstance()->getPause());

    // Past the revive grace, a second death finds no diamonds left to spend.
    step(6 * 60);
    run->stopHero();
    ASSERT_TRUE(panel->isVisible());
    panel->GameOver_callback_menu(GameOver::kRevive);
    EXPECT_TRUE(panel->isVisible());
    tap(panel, GameOver::kGiveUp);
    EXPECT_TRUE(run->isEnded());
    EXPECT_EQ(GameGlobal::getInstance()->user->getFH_Count(), 1);

    step(int(GameScene::kWinDelay * 60) + int(GameScene::kFadeSeconds * 60) + 5);
    ASSERT_NE(JieSuanGk::MyThis, nullptr);
    EXPECT_EQ(JieSuanGk::MyThis->getParent(), eng::Director::getInstance()->getRunningScene());
    const auto sent = waitForRequests(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].tag, "CheckpointOver");
    EXPECT_NE(sent[0].url.find("\"resurrection\":1,"), std::string::npos);
}

}  // namespace
