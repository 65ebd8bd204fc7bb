/*
 * Plays a four-frame animation on a sprite and checks which frame is on show after a given number
 * of 1/60 s steps. SetUp builds one texture, cuts four frames from it and gives the sprite a fifth
 * as its starting picture; shown() turns the sprite's current frame into a number the tests
 * compare. At 0.1 s a frame, the picture changes every 6 steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CoreFixture.h"
#include "engine/actions/Actions.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace eng {
namespace {

class AnimateTest : public test::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        ImageData image;
        image.width = 64;
        image.height = 16;
        image.rgba.assign(64 * 16 * 4, 255);
        Texture2D* texture = Texture2D::createWithImage(std::move(image), "animate-test");
        ASSERT_NE(texture, nullptr);
        for (int i = 0; i < 4; ++i) {
            SpriteFrame* f = SpriteFrame::create(texture, Rect(16.f * i, 0.f, 16.f, 16.f));
            ASSERT_NE(f, nullptr);
            frames.push_back(f);
        }
        // Shares its corner with frame 0 but is 8 x 8 instead of 16 x 16, which is what lets
        // shown() tell them apart.
        original = SpriteFrame::create(texture, Rect(0.f, 0.f, 8.f, 8.f));
        sprite = Sprite::createWithSpriteFrame(original);
        ASSERT_NE(sprite, nullptr);
        scene->addChild(sprite);
    }
    // Gives 0 to 3 for the animation's frames, -1 for the starting picture and -2 for anything
    // else.
    int shown() const {
        for (size_t i = 0; i < frames.size(); ++i)
            if (sprite->isFrameDisplayed(frames[i])) return static_cast<int>(i);
        return sprite->isFrameDisplayed(original) ? -1 : -2;
    }

    std::vector<SpriteFrame*> frames;
    SpriteFrame* original = nullptr;
    Sprite* sprite = nullptr;
};

TEST_F(AnimateTest, FramesChangeOnTheirBoundariesAndTheLastStays) {
    // 4 frames x 0.1 s: frame k covers [0.1k, 0.1(k+1)).
    sprite->runAction(Animate::create(Animation::createWithSpriteFrames(frames, 0.1f)));
    std::vector<int> seen;
    for (int f = 1; f <= 30; ++f) {
        step();
        seen.push_back(shown());
    }
    std::vector<int> expected;
    // f / 6 is integer division: steps 1 to 5 give 0, step 6 gives 1. Without the cap, step 24
    // would give 4, past the last frame.
    for (int f = 1; f <= 30; ++f) expected.push_back(f >= 24 ? 3 : f / 6);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, RestoreOriginalFrameAtTheEndAndWhenStopped) {
    RefPtr<Animation> a(Animation::createWithSpriteFrames(frames, 0.1f, 2));
    a->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(a->getDuration(), 0.8f);
    sprite->runAction(Animate::create(a.get()));
    step(30);  // 0.5 s: second loop, frame 1
    EXPECT_EQ(shown(), 1);
    step(18);
    EXPECT_EQ(shown(), -1);

    sprite->runAction(Animate::create(a->clone()));
    step(10);
    EXPECT_EQ(shown(), 1);
    sprite->stopAllActions();
    EXPECT_EQ(shown(), -1);
}

TEST_F(AnimateTest, ReversePlaysTheFramesBackwards) {
    Animate* forward = Animate::create(Animation::createWithSpriteFrames(frames, 0.1f));
    // The order is 3, 2, 1, 0, and after all 24 steps frame 0 stays on show.
    sprite->runAction(forward->reverse());
    step(1);
    EXPECT_EQ(shown(), 3);
    step(23);
    EXPECT_EQ(shown(), 0);
}

TEST_F(AnimateTest, RepeatForeverLoopsFromTheFirstFrame) {
    sprite->runAction(
        RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(frames, 0.1f))));
    step(24);  // 0.4 s: the second loop begins
    EXPECT_EQ(shown(), 0);
    step(6);
    EXPECT_EQ(shown(), 1);
}

}  // namespace
}  // namespace eng
