// The parallax background: picture pairs wrap one width behind their
// partner (one pixel less for the far layers), the sky stays, the bonus
// pair exists only in endless mode and fades in by steps of 5.

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "game/core/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/run/BgLayer.h"
#include "tests/game/run/RunFixture.h"

namespace {

// Checks how BgLayer lays out, scrolls and switches its pictures, using small files written to
// disk before any layer is built. Children are reached by tag: a pair has an even tag and the next
// odd one, and the sky and the bonus pair have named tags. Each test builds a layer for a chapter
// and theme, drives it by calling moveBg or qhBg directly instead of running frames, and releases
// it at the end.
class BgLayerTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        writePicture("bg/bg1-1.jpg", 64, 32);
        for (int i = 2; i <= 5; ++i) writePicture("bg/bg1-" + std::to_string(i) + ".png", 100, 50);
        writePicture("bg/bg2-1.jpg", 64, 32);
        for (int i = 2; i <= 4; ++i) writePicture("bg/bg2-" + std::to_string(i) + ".png", 100, 50);
        writePicture("bg/bg4.jpg", 100, 50);
    }
    BgLayer* make(int chapter, int theme) {
        // The chapter must be set before the layer is built, since it decides whether the bonus
        // pair exists: -1 has one, chapter 1 does not.
        GkInfo::currentDGk = chapter;
        BgLayer* bg = BgLayer::create();
        bg->initGK(theme);
        // The layer is not put in a scene here, so this reference is what the test holds on to;
        // the release at its end matches it.
        bg->retain();
        return bg;
    }
};

TEST_F(BgLayerTest, PairsWrapBehindTheirPartner) {
    BgLayer* bg = make(0, BgLayer::kTheme1);
    const float dt = 1.f / 60.f;
    struct Case {
        int tag;
        float factor;
        float overlap;
    };
    const Case cases[] = {{0, 0.05f, 1.f}, {2, 0.09f, 1.f}, {4, 0.5f, 0.f}, {6, 0.5f, 0.f}};
    for (const Case& c : cases) {
        // Member 1 starts one stretched width after member 0.
        ASSERT_NE(bg->getChildByTag(c.tag + 1), nullptr) << c.tag;
        EXPECT_FLOAT_EQ(bg->getChildByTag(c.tag + 1)->getPositionX(), 200.f) << c.tag;
    }
    // A second loop, because the starting places above must be checked for every pair before
    // moveBg shifts them.
    for (const Case& c : cases) {
        eng::Node* a = bg->getChildByTag(c.tag);
        eng::Node* b = bg->getChildByTag(c.tag + 1);
        ASSERT_TRUE(a && b) << c.tag;
        ASSERT_FLOAT_EQ(BgLayer::getSize(a).width, 200.f);  // stretched to twice its width
        // Only this pair near the edge: the others stay clear of a wrap.
        for (int t = 0; t <= 7; t += 2)
            if (eng::Node* n = bg->getChildByTag(t)) {
                // One frame moves the slowest pair 466 / 60 x 0.05 = 0.39 px, enough to take
                // -199.9 past -200 and force a wrap.
                n->setPositionX(t == c.tag ? -199.9f : 0.f);
                bg->getChildByTag(t + 1)->setPositionX(t == c.tag ? 0.1f : 200.f);
            }
        bg->moveBg(dt);
        const float d = 466.f * dt * c.factor;
        EXPECT_NEAR(b->getPositionX(), 0.1f - d, 1e-3) << c.tag;
        // The wrapped picture is placed from its partner's position after the move. For tag 0 the
        // partner ends at -0.29, so this one lands at 198.71, the 1 px overlap included.
        EXPECT_NEAR(a->getPositionX(), b->getPositionX() + 200.f - c.overlap, 1e-3) << c.tag;
    }
    // The sky never moves; nothing moves while paused.
    eng::Node* sky = bg->getChildByTag(BgLayer::kSkyTag);
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->getPosition(), eng::Vec2(0, 0));
    GameGlobal::getInstance()->setPause(true);
    // This pair would move almost 4 px in a frame, so a pause that failed to hold it would show
    // clearly.
    const float x = bg->getChildByTag(4)->getPositionX();
    bg->moveBg(dt);
    EXPECT_FLOAT_EQ(bg->getChildByTag(4)->getPositionX(), x);
    GameGlobal::getInstance()->setPause(false);
    bg->release();
}

TEST_F(BgLayerTest, ThemeTwoHasNoFifthPairAndLevelModeNoBonusPair) {
    BgLayer* bg = make(1, BgLayer::kTheme2);
    EXPECT_EQ(bg->getChildByTag(6), nullptr);
    EXPECT_EQ(bg->getChildByTag(7), nullptr);
    // The pair before it is still there, so only the last one is missing.
    EXPECT_NE(bg->getChildByTag(4), nullptr);
    EXPECT_EQ(bg->getChildByTag(BgLayer::kBonusTagA), nullptr);
    bg->release();
}

TEST_F(BgLayerTest, BonusSwitchFadesTheBonusPairInBySteps) {
    BgLayer* bg = make(-1, BgLayer::kTheme1);
    eng::Node* bonus = bg->getChildByTag(BgLayer::kBonusTagA);
    ASSERT_NE(bonus, nullptr);
    EXPECT_FALSE(bonus->isVisible());
    EXPECT_EQ(bonus->getOpacity(), 0);
    bg->qhBg(true);
    EXPECT_TRUE(bonus->isVisible());
    // Each call adds 5 to the opacity, so the fade needs repeated calls, while the normal pictures
    // and the sky are hidden by the first.
    EXPECT_EQ(bonus->getOpacity(), 5);
    EXPECT_FALSE(bg->getChildByTag(0)->isVisible());
    EXPECT_FALSE(bg->getChildByTag(BgLayer::kSkyTag)->isVisible());
    for (int i = 0; i < 49; ++i) bg->qhBg(true);
    EXPECT_EQ(bonus->getOpacity(), 250);
    bg->qhBg(true);
    EXPECT_EQ(bonus->getOpacity(), 255);  // 51 steps in all
    // A call after the fade is complete must leave the opacity at its maximum.
    bg->qhBg(true);
    EXPECT_EQ(bonus->getOpacity(), 255);
    bg->qhBg(false);
    EXPECT_FALSE(bonus->isVisible());
    EXPECT_TRUE(bg->getChildByTag(0)->isVisible());
    // Switching back hides the bonus pair at once, and the normal pair starts its own fade from
    // the first step.
    EXPECT_EQ(bg->getChildByTag(0)->getOpacity(), 5);
    bg->release();
}

}  // namespace
