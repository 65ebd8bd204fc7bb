// Slider: value clamping, bounds, thumb and fill placement, touch gating;
// the dial: value from the drag angle.

#include <vector>

#include "engine/ui/ControlPotentiometer.h"
#include "engine/ui/ControlSlider.h"
#include "engine/ui/ProgressTimer.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

// Fixture with a slider 200 wide and a maximum of 420, so one unit of x is worth 2.1 in value. The
// tests drive it through setValue or simulated touches, then read back the value, the thumb, the
// fill or the recorded callbacks.
class ControlSliderTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The pictures are track, fill and thumb, in that order.
        slider = ControlSlider::create(picture(200, 20), picture(200, 20), picture(10, 30));
        ASSERT_NE(slider, nullptr);
        slider->setMaximumValue(420);
        slider->setPosition({300, 100});  // spans x 200..400, y 90..110
        // Installed after the maximum is set, so changes holds just what a test itself causes.
        slider->setValueChangedCallback([this](ControlSlider*, float v) { changes.push_back(v); });
        scene->addChild(slider);
    }
    ControlSlider* slider = nullptr;
    std::vector<float> changes;
};

TEST_F(ControlSliderTest, ValueIsClampedAndMovesThumbAndFill) {
    struct Case {
        float set, expect, thumbX;
    };
    // thumbX is measured from the slider's left edge: 210 / 420 * 200 = 100. The last two rows go
    // past the bounds and must land exactly on them.
    const Case cases[] = {{0, 0, 0}, {210, 210, 100}, {420, 420, 200}, {999, 420, 200}, {-5, 0, 0}};
    for (const Case& c : cases) {
        slider->setValue(c.set);
        EXPECT_FLOAT_EQ(slider->getValue(), c.expect) << c.set;
        EXPECT_FLOAT_EQ(slider->getThumbSprite()->getPositionX(), c.thumbX) << c.set;
        EXPECT_FLOAT_EQ(slider->getProgressTimer()->getPercentage(), c.expect / 420.f * 100.f);
    }
    // A caller-raised thumb keeps its height when the value moves.
    slider->getThumbSprite()->setPositionY(15);
    slider->setValue(105);
    EXPECT_FLOAT_EQ(slider->getThumbSprite()->getPositionY(), 15);
    EXPECT_FLOAT_EQ(slider->getThumbSprite()->getPositionX(), 50);
}

TEST_F(ControlSliderTest, BoundsReclampTheValue) {
    slider->setValue(400);
    // Lowering the maximum pulls the stored 400 down to 100 at once, without another setValue.
    slider->setMaximumValue(100);
    EXPECT_FLOAT_EQ(slider->getValue(), 100);
    slider->setMinimumValue(150);  // crossing bounds: the maximum follows
    EXPECT_FLOAT_EQ(slider->getMaximumValue(), 150);
    EXPECT_FLOAT_EQ(slider->getValue(), 150);
}

TEST_F(ControlSliderTest, CallbackRunsOnlyOnChange) {
    slider->setValue(10);
    slider->setValue(10);
    slider->setValue(-1);
    slider->setValue(-2);  // still 0
    // The comparison is made after clamping and the callback gets the clamped value: -1 is
    // reported as 0, and -2 clamps to the same 0, so it adds no entry.
    EXPECT_EQ(changes, (std::vector<float>{10, 0}));
}

TEST_F(ControlSliderTest, TouchesMoveTheValueOnlyWhenEnabledAndTouchable) {
    // (250 - 200) / 200 * 420 = 105.
    down({250, 100});  // a quarter along
    EXPECT_FLOAT_EQ(slider->getValue(), 105);
    // y 300 is far above the slider, yet the move still counts because the touch began on it.
    move({500, 300});  // beyond the end: clamped
    EXPECT_FLOAT_EQ(slider->getValue(), 420);
    // The release position sets the value too: (300 - 200) / 200 * 420 = 210.
    up({300, 300});
    EXPECT_FLOAT_EQ(slider->getValue(), 210);

    slider->setTouchEnabled(false);
    // An accepted tap here would give 420, so an unchanged 210 shows it was refused.
    tap({400, 100});
    EXPECT_FLOAT_EQ(slider->getValue(), 210);
    slider->setTouchEnabled(true);
    // Touch is switched back on first, so that this flag alone blocks the next tap.
    slider->setEnabled(false);
    tap({400, 100});
    EXPECT_FLOAT_EQ(slider->getValue(), 210);
    slider->setEnabled(true);
    tap({300, 200});  // off the slider: not claimed
    EXPECT_FLOAT_EQ(slider->getValue(), 210);
}

TEST_F(ControlSliderTest, MissingPictureGivesNull) {
    // One null sprite out of three is enough to make creation fail.
    EXPECT_EQ(ControlSlider::create(picture(10, 10), nullptr, picture(2, 2)), nullptr);
    EXPECT_EQ(ControlSlider::create("no-track.png", "no-fill.png", "no-thumb.png"), nullptr);
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

TEST_F(UiFixture, PotentiometerTurnsByTheDragAngleAndClamps) {
    ControlPotentiometer* dial =
        ControlPotentiometer::create(picture(100, 100), picture(100, 100), picture(20, 20));
    ASSERT_NE(dial, nullptr);
    dial->setMaximumValue(255);
    dial->setPosition({300, 300});  // centre (300, 300), radius 50
    scene->addChild(dial);
    EXPECT_FLOAT_EQ(dial->getValue(), 0);

    down({300, 340});  // twelve o'clock
    move({340, 300});  // a quarter turn clockwise
    // 90 of 360 degrees gives 255 / 4 = 63.75, a quarter of the fill and a thumb rotation of 90.
    EXPECT_NEAR(dial->getValue(), 255 / 4.f, 0.01f);
    EXPECT_NEAR(dial->getProgressTimer()->getPercentage(), 25.f, 0.01f);
    EXPECT_NEAR(dial->getThumbSprite()->getRotation(), 90.f, 0.01f);
    move({300, 340});  // back: anticlockwise
    EXPECT_NEAR(dial->getValue(), 0.f, 0.01f);
    // The value follows the change in angle, not the absolute position: nine o'clock read as 270
    // degrees clockwise would give 191.25 instead of 0.
    move({260, 300});  // further anticlockwise: clamped at the minimum
    EXPECT_FLOAT_EQ(dial->getValue(), 0.f);
    up({260, 300});

    dial->setValue(300);
    EXPECT_FLOAT_EQ(dial->getValue(), 255);
    dial->setTouchEnabled(false);
    down({300, 340});
    move({340, 300});
    up({340, 300});
    EXPECT_FLOAT_EQ(dial->getValue(), 255);
    dial->setTouchEnabled(true);
    dial->setValue(0);
    // The distance from the centre is about 63.6, beyond the radius of 50, so the quarter turn
    // that follows must not count.
    down({345, 345});  // outside the circle (a corner of the picture)
    move({345, 255});
    up({345, 255});
    EXPECT_FLOAT_EQ(dial->getValue(), 0);
}

}  // namespace
}  // namespace eng::test
