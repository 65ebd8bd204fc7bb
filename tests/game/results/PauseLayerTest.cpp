// The pause panel over a real run: the HUD's pause button (what Escape
// presses) stops the frame loop and shows the panel; continue hides it and
// the run moves again after the HUD's countdown; leave goes to the ready
// screen without results or a report.

#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/entry/LoadReadyLayer.h"
#include "game/run/GameScene.h"
#include "game/run/InfiniteLayer.h"
#include "game/run/JieSuanGk.h"
#include "game/run/PauseLayer.h"
#include "tests/game/results/ResultsFixture.h"

namespace {

class PauseLayerTest : public ResultsFixture {
protected:
    void SetUp() override {
        ResultsFixture::SetUp();
        run = buildRun(0, 1);
        ASSERT_NE(run, nullptr);
        hud = run->infiniteLayer;
        pause = dynamic_cast<PauseLayer*>(hud->getPauseLayer());
        ASSERT_NE(pause, nullptr);
    }
    float firstX() const { return run->runMaps.front()->getPositionX(); }
    /// Presses a screen point the way a finger (or an injected key) does.
    static void tapAt(const eng::Vec2& p) {
        auto* d = eng::Director::getInstance()->getEventDispatcher();
        d->dispatchTouchBegan(1, p);
        d->dispatchTouchEnded(1, p);
    }
    void tapButton(int tag) {
        eng::Node* button = pause->getMenu()->getChildByTag(tag);
        ASSERT_NE(button, nullptr);
        const eng::Rect box = button->getBoundingBox();
        tapAt(pause->getMenu()->convertToWorldSpace(eng::Vec2(box.getMidX(), box.getMidY())));
    }

    GameScene* run = nullptr;
    InfiniteLayer* hud = nullptr;
    PauseLayer* pause = nullptr;
};

TEST_F(PauseLayerTest, PauseStopsTheFrameLoopAndContinueResumesItAfterTheCountdown) {
    GameGlobal* g = GameGlobal::getInstance();
    EXPECT_FALSE(pause->isVisible());
    step(3);
    tapAt(hud->convertToWorldSpace(hud->getButtonCentre(InfiniteLayer::kPauseButton)));
    EXPECT_TRUE(g->getPause());
    EXPECT_TRUE(pause->isVisible());
    const float x = firstX();
    step(30);
    EXPECT_FLOAT_EQ(firstX(), x);

    tapButton(PauseLayer::kContinue);
    EXPECT_FALSE(pause->isVisible());
    step(60);  // the countdown is still running: the run stays put
    EXPECT_TRUE(g->getPause());
    EXPECT_FLOAT_EQ(firstX(), x);
    step(75);
    EXPECT_FALSE(g->getPause());
    step(5);
    EXPECT_LT(firstX(), x);
}

TEST_F(PauseLayerTest, PressingPauseAgainUnpausesAtOnceAndTakesThePanelAway) {
    const eng::Vec2 button =
        hud->convertToWorldSpace(hud->getButtonCentre(InfiniteLayer::kPauseButton));
    tapAt(button);
    ASSERT_TRUE(pause->isVisible());
    const float x = firstX();
    tapAt(button);
    EXPECT_FALSE(GameGlobal::getInstance()->getPause());
    step(2);
    EXPECT_FALSE(pause->isVisible());
    EXPECT_LT(firstX(), x);
}

TEST_F(PauseLayerTest, LeaveGoesToTheReadyScreenWithoutResultsOrReport) {
    tapAt(hud->convertToWorldSpace(hud->getButtonCentre(InfiniteLayer::kPauseButton)));
    ASSERT_TRUE(pause->isVisible());
    eng::Scene* before = eng::Director::getInstance()->getRunningScene();
    tapButton(PauseLayer::kLeave);
    step(2);
    eng::Scene* after = eng::Director::getInstance()->getRunningScene();
    EXPECT_NE(after, before);
    EXPECT_NE(childOf<LoadReadyLayer>(after), nullptr);
    step(150);  // no results screen follows
    EXPECT_EQ(childOf<JieSuanGk>(eng::Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_EQ(requestCount(), 0u);
}

}  // namespace
