// The jump physics the level designs rest on.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/assetgen/levels/Physics.h"

using namespace assetgen::levels;

// The index into the heights is the tick since take-off. Landing on tick 38 at 651.1 px/s and 60
// ticks a second gives a reach of 38 * 651.1 / 60, about 412 px.
TEST(LevelPhysics, SingleJumpPeaksAt190AndLandsOnTick38) {
    const std::vector<double> h = heroJumpTrajectory({0});
    EXPECT_DOUBLE_EQ(*std::max_element(h.begin(), h.end()), kSingleJumpPeak);
    EXPECT_DOUBLE_EQ(h[19], 190.0);
    EXPECT_DOUBLE_EQ(h[21], 189.0);  // the last climbing tick moves down 1
    EXPECT_DOUBLE_EQ(h[22], 189.0);  // the falling entry does not move
    EXPECT_GT(h[37], 0.0);
    EXPECT_LE(h[38], 0.0);
    EXPECT_NEAR(heroReach({0}, 0, kChapterOneSpeed), 38 * 651.1 / 60, 1e-9);
}

TEST(LevelPhysics, DoubleJumpAtThePeakClimbsAnother190) {
    const std::vector<double> h = heroJumpTrajectory({20});
    EXPECT_DOUBLE_EQ(*std::max_element(h.begin(), h.end()), kDoubleJumpPeak);
    EXPECT_GT(heroReach({20}, 0, kBaseSpeed), heroReach({0}, 0, kBaseSpeed) * 1.6);
    // A negative reach means that the jump never gets to that height, and callers test the sign
    // before they use it as a distance.
    EXPECT_LT(heroReach({0}, 200, kBaseSpeed), 0.0);  // a single jump never gets 200 up
    EXPECT_GT(heroReach({20}, 300, kBaseSpeed), 0.0);
}

TEST(LevelPhysics, FasterScrollCarriesFarther) {
    EXPECT_GT(maxGapWidth({0}, 0, kBaseSpeed), maxGapWidth({0}, 0, kChapterOneSpeed));
    // The two limits bracket the width instead of fixing it, so small changes to the landing
    // margin do not fail the test.
    EXPECT_GT(maxGapWidth({0}, 0, kChapterOneSpeed), 350.0);
    EXPECT_LT(maxGapWidth({0}, 0, kChapterOneSpeed), 460.0);
}

TEST(LevelPhysics, ChaserJumpIsDoubleAndFlightHovers) {
    const std::vector<double> jump = chaserJumpTrajectory();
    const double peak = *std::max_element(jump.begin(), jump.end());
    EXPECT_GT(peak, 260.0);
    EXPECT_LT(peak, 290.0);
    const std::vector<double> fly = chaserFlightTrajectory();
    EXPECT_NEAR(fly[40], fly[60], 1e-9);  // hovering until the timed fall
    EXPECT_GT(chaserReach(fly, 0, kBaseSpeed), chaserReach(jump, 0, kBaseSpeed));
    // A full bar lasts 98 / 0.256, about 383 ticks or 6.4 s, while an energy of 4.99 gives no
    // flight at all.
    EXPECT_NEAR(flightTicks(kEnergyMax), 98 / 0.256, 1e-9);
    EXPECT_DOUBLE_EQ(flightTicks(4.99), 0.0);
}
