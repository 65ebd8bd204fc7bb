// The tutorial run on the generated tutorial map, driven through the screen:
// taps on the controls its hints show, and the bot (which only taps) from the
// intro to the finish line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "game/actors/BaseHero.h"
#include "game/actors/RunNotifications.h"
#include "game/bot/AutoPlayer.h"
#include "game/core/GameGlobal.h"
#include "game/data/StorageKeys.h"
#include "game/data/User.h"
#include "game/entry/LoadMainLayer.h"
#include "game/tutorial/TutorialAssets.h"
#include "game/tutorial/XSYDLayer.h"
#include "game/tutorial/XSYDScene.h"
#include "tests/game/entry/EntryFixture.h"

namespace {

// Starts the tutorial scene for each test and advances it frame by frame, with the pause flag and
// the user read from GameGlobal and the progress mark from UserDefault. A test first has to get
// past the intro, by a tap of its own or by the bot. Where a later lesson is wanted, the bot plays
// up to its hint and is then removed, so the test can answer the hint with its own touches.
// Touches take effect over the following steps, so the helpers advance a frame after each one.
class TutorialRunTest : public EntryFixture {
protected:
    void SetUp() override {
        EntryFixture::SetUp();
        // A return in the base set-up does not end this one, so missing assets are checked again
        // before the scene is built.
        if (assetDir.empty()) return;
        runScene(XSYDScene::createScene());
        scene = screen<XSYDScene>();
        ASSERT_NE(scene, nullptr);
        hud = scene->getHud();
        ASSERT_NE(hud, nullptr);
    }
    void TearDown() override {
        // Removes the bot even when a failed assertion ended the test early, so it cannot play
        // into the next one.
        AutoPlayer::uninstall();
        EntryFixture::TearDown();
    }

    GameGlobal* g() const { return GameGlobal::getInstance(); }
    // Converts from the layer's own space to world space, where touches are dispatched. Worked out
    // at each call, so it follows a button that has moved.
    eng::Vec2 button(int tag) const { return hud->convertToWorldSpace(hud->getButtonCentre(tag)); }
    // The id must be the same in press and release, or the end of the touch would not belong to
    // its beginning.
    static void press(const eng::Vec2& p, int id = 7) {
        eng::Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(id, p);
        step();
    }
    static void release(const eng::Vec2& p, int id = 7) {
        eng::Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(id, p);
        step();
    }
    /// Plays with the bot until the hint with `picture` shows (false after 60 s of play).
    bool botUntilHint(const std::string& picture) {
        AutoPlayer::install();
        for (int i = 0; i < 3600; ++i) {
            // Looked at before each step, so the bot is gone while the hint is still up and cannot
            // tap it away.
            if (hud->isOverlayShown() && hud->getHintPicture() == picture) {
                AutoPlayer::uninstall();
                return true;
            }
            step();
        }
        AutoPlayer::uninstall();
        return false;
    }
    int xsyd() const {
        return eng::UserDefault::getInstance()->getIntegerForKey(StorageKeys::kXsyd);
    }

    XSYDScene* scene = nullptr;
    XSYDLayer* hud = nullptr;
};

TEST_F(TutorialRunTest, StartsPausedOnTheIntroWithNoControlsAndTheFirstTapOnlyDismissesIt) {
    EXPECT_TRUE(g()->getPause());
    EXPECT_TRUE(hud->isOverlayShown());
    EXPECT_EQ(hud->getHintPicture(), TutorialAssets::kHintIntro);
    for (int tag :
         {InfiniteLayer::kJump, InfiniteLayer::kFly, InfiniteLayer::kProp0, InfiniteLayer::kSkill})
        EXPECT_FALSE(hud->getButton(tag)->isVisible()) << tag;
    EXPECT_TRUE(hud->getSkipButton()->isVisible());
    const float heroY = scene->hero->getPositionY();
    // Half a second at 60 frames per second: a run that was not paused would have time to move the
    // hero.
    step(30);
    EXPECT_FLOAT_EQ(scene->hero->getPositionY(), heroY) << "the run waits for the first tap";

    // A tap where the jump button will be: the intro goes, no jump happens.
    tap(button(InfiniteLayer::kJump));
    EXPECT_FALSE(hud->isIntroPending());
    EXPECT_FALSE(hud->isOverlayShown());
    EXPECT_FALSE(g()->getPause());
    EXPECT_EQ(hud->getChildByTag(XSYDLayer::kTapPrompt), nullptr);
    EXPECT_EQ(hud->getJumpCount(), 0);
    // A second of play also rules out that the tap was kept and turned into a jump later.
    step(60);
    EXPECT_NE(scene->hero->getCurrentState(), BaseHero::kJump1);
    EXPECT_GT(hud->getLuLI(), 0.f) << "the run goes on";
    EXPECT_LT(xsyd(), StorageKeys::kXsydDone) << "not marked done before the end";
}

TEST_F(TutorialRunTest, TheJumpHintPausesTheRunUntilTheLiftedJumpButtonIsTapped) {
    // The first tap goes to the intro wherever it lands. The bot can then start on the running
    // course.
    tap({640, 360});
    ASSERT_TRUE(botUntilHint(TutorialAssets::kHintJump));
    EXPECT_TRUE(g()->getPause());
    EXPECT_EQ(hud->awaitedControl(), InfiniteLayer::kJump);
    EXPECT_TRUE(hud->getButton(InfiniteLayer::kJump)->isVisible());
    // A tap elsewhere leaves the run paused.
    tap({640, 500});
    EXPECT_TRUE(g()->getPause());
    // One tap does two things here: it resumes the run and makes the jump, unlike the tap on the
    // intro, which is used up by closing it.
    tap(button(InfiniteLayer::kJump));
    EXPECT_FALSE(g()->getPause());
    EXPECT_FALSE(hud->isOverlayShown());
    EXPECT_EQ(scene->hero->getCurrentState(), BaseHero::kJump1);
    EXPECT_EQ(hud->getJumpCount(), 1);
}

TEST_F(TutorialRunTest, FlyLessonFlyingNeedsFiveEnergyAndLettingGoBringsTheHintBack) {
    tap({640, 360});
    ASSERT_TRUE(botUntilHint(TutorialAssets::kHintFly));
    EXPECT_TRUE(hud->isFlyLesson());
    EXPECT_EQ(hud->awaitedControl(), InfiniteLayer::kFly);
    EXPECT_FALSE(hud->getButton(InfiniteLayer::kJump)->isVisible());

    // Too little energy: the run resumes without a flight.
    hud->set_tl(4.99f);
    press(button(InfiniteLayer::kFly));
    EXPECT_FALSE(g()->getPause());
    EXPECT_NE(scene->hero->getCurrentState(), BaseHero::kFly);
    EXPECT_GE(hud->get_tl(), 4.99f) << "no flight, nothing spent";
    release(button(InfiniteLayer::kFly));
    step();
    EXPECT_TRUE(g()->getPause()) << "letting go in the lesson pauses the run";
    EXPECT_TRUE(hud->isOverlayShown());
    EXPECT_EQ(hud->getHintPicture(), TutorialAssets::kHintFly);

    // Enough energy: he flies while the button is held, for 2 energy to start.
    hud->set_tl(100.f);
    press(button(InfiniteLayer::kFly));
    EXPECT_EQ(scene->hero->getCurrentState(), BaseHero::kFly);
    // 100 - 2 = 98 after the start; the extra 0.01 allows for float rounding, and energy spent
    // while flying only lowers it.
    EXPECT_LT(hud->get_tl(), 98.01f);
    // Holding the button for half a second must not bring the pause back; only the release below
    // does.
    step(30);
    EXPECT_FALSE(g()->getPause());
    EXPECT_TRUE(hud->isFlyHeld());
    release(button(InfiniteLayer::kFly));
    step();
    EXPECT_TRUE(g()->getPause());
    EXPECT_EQ(hud->getHintPicture(), TutorialAssets::kHintFly);
}

TEST_F(TutorialRunTest, SkipShowsTheEndHintThenTheMainMenuLoadingAndMarksItDone) {
    tap({640, 360});
    step(120);
    // The skip button's position is in the space of the layer's parent, not of the layer, so
    // button() does not serve here.
    tap(hud->getParent()->convertToWorldSpace(hud->getSkipButton()->getPosition()));
    EXPECT_TRUE(scene->isEnded());
    EXPECT_TRUE(g()->getPause());
    EXPECT_EQ(hud->getHintPicture(), TutorialAssets::kHintEnd);
    EXPECT_EQ(xsyd(), StorageKeys::kXsydDone);
    // Skipping marks the tutorial as done but does not count as a win; reaching the finish line
    // does both.
    EXPECT_FALSE(g()->user->getisWin());
    // 60 frames are 1 s, still inside the 1.5 s of the end hint.
    step(60);
    EXPECT_NE(screen<XSYDScene>(), nullptr) << "the end hint stays 1.5 s";
    EXPECT_TRUE(stepUntil([] { return screen<LoadMainLayer>() != nullptr; }, 5.0));
}

TEST_F(TutorialRunTest, FallingIntoTheChasmShowsTheReviveLayerAndGivingUpEndsTheTutorial) {
    tap({640, 360});
    ASSERT_TRUE(botUntilHint(TutorialAssets::kHintFly));
    // No energy to fly: the run resumes and the hero runs into the chasm.
    hud->set_tl(0.f);
    press(button(InfiniteLayer::kFly));
    ASSERT_TRUE(stepUntil([&] {
        // Emptied again at each check, so no energy gained on the way can start a flight while the
        // button is still held.
        hud->set_tl(0.f);
        return scene->hero->getSiWang();
    }));
    EXPECT_TRUE(scene->gameOver->isVisible());
    // Giving up is played by posting its notification directly, without a tap on the revive layer.
    eng::NotificationCenter::getInstance()->postNotification(RunNotifications::kJieSuan);
    EXPECT_TRUE(scene->isEnded());
    EXPECT_EQ(xsyd(), StorageKeys::kXsydDone);
}

TEST_F(TutorialRunTest, TheBotPlaysItThroughEveryHintToTheFinishLine) {
    // Two bananas in stock (goods are numbered from 1: the banana is entry 3).
    auto& goods = g()->user->goodsList;
    // Index 3 needs at least four entries; a longer list is left as it is.
    if (goods.size() < 4) goods.resize(4);
    goods[3].setNumber(2);
    const int bananasBefore = 2;
    AutoPlayer::install();
    std::vector<std::string> hints;
    bool pausedAtEveryHint = true;
    bool threw = false;
    // Notes a picture only when it differs from the last one noted, so a hint that stays up for
    // many frames, or returns with no other in between, is listed once.
    auto seeHint = [&] {
        if (hud->isOverlayShown() && (hints.empty() || hints.back() != hud->getHintPicture())) {
            hints.push_back(hud->getHintPicture());
            pausedAtEveryHint = pausedAtEveryHint && g()->getPause();
        }
    };
    // At most 6000 frames, 100 s of play, so a bot that gets stuck fails the check below instead
    // of looping for ever.
    for (int i = 0; i < 6000 && !scene->isEnded(); ++i) {
        seeHint();
        // The throwing state does not last, so it is looked for on every frame and remembered once
        // seen.
        threw = threw || scene->hero->getCurrentState() == BaseHero::kDaoJu;
        ASSERT_FALSE(scene->hero->getSiWang()) << "died after " << i << " frames";
        step();
    }
    ASSERT_TRUE(scene->isEnded());
    // The step that ends the run also brings up the end hint, after the loop's last look; without
    // this call it would be missing from the list.
    seeHint();
    const std::vector<std::string> want = {
        TutorialAssets::kHintIntro, TutorialAssets::kHintJump, TutorialAssets::kHintJump2,
        TutorialAssets::kHintFly,   TutorialAssets::kHintItem, "",  // the skill hint is a file
        TutorialAssets::kHintEnd};
    EXPECT_EQ(hints, want);
    EXPECT_TRUE(pausedAtEveryHint);
    EXPECT_TRUE(g()->user->getisWin());
    EXPECT_EQ(xsyd(), StorageKeys::kXsydDone);
    // The item lesson threw the banana, handed out without touching the stock; the distance
    // bar is full at the finish line.
    EXPECT_TRUE(threw);
    EXPECT_EQ(goods[3].getNumber(), bananasBefore);
    EXPECT_NEAR(hud->getLuLI() / scene->getCourseLength(), 1.0, 0.05);
    EXPECT_TRUE(stepUntil([] { return screen<LoadMainLayer>() != nullptr; }, 5.0));
}

}  // namespace
