// The seeded random source: reproducible sequences and inclusive ranges.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "game/core/GameRandom.h"

namespace {

std::vector<int> draws(uint32_t seed, int count, int lo, int hi) {
    GameRandom::seed(seed);
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(GameRandom::next(lo, hi));
    return out;
}

TEST(GameRandomTest, SameSeedSameSequenceOtherSeedOtherSequence) {
    const auto a = draws(42, 50, 0, 1000);
    EXPECT_EQ(a, draws(42, 50, 0, 1000));
    EXPECT_NE(a, draws(43, 50, 0, 1000));
    EXPECT_EQ(GameRandom::getSeed(), 43u);
}

TEST(GameRandomTest, RangesAreInclusiveAndCovered) {
    GameRandom::seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = GameRandom::next(-3, 2);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);  // both ends drawn
    EXPECT_EQ(GameRandom::next(5, 5), 5);
    const int swapped = GameRandom::next(9, 4);
    EXPECT_GE(swapped, 4);
    EXPECT_LE(swapped, 9);
    const int wide = GameRandom::next(INT32_MIN, INT32_MAX);  // full span must not hang
    (void)wide;
}

TEST(GameRandomTest, FloatsStayInUnitInterval) {
    GameRandom::seed(1);
    float lo = 1.f, hi = 0.f;
    for (int i = 0; i < 5000; ++i) {
        const float f = GameRandom::nextFloat();
        ASSERT_GE(f, 0.f);
        ASSERT_LT(f, 1.f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
}

TEST(GameRandomTest, ARunKeepsItsSeedOrDrawsOneAfterTheMenusDrew) {
    // Seeded for the run: the run plays that seed's sequence.
    GameRandom::seed(42);
    GameRandom::beginRun();
    EXPECT_EQ(GameRandom::getSeed(), 42u);
    const int first = GameRandom::next(0, 1 << 30);
    GameRandom::seed(42);
    EXPECT_EQ(GameRandom::next(0, 1 << 30), first);

    // Numbers drawn before the run (menus): the run takes a seed of its own,
    // and that seed alone gives the run's numbers.
    GameRandom::seed(42);
    GameRandom::nextFloat();
    GameRandom::beginRun();
    const uint32_t runSeed = GameRandom::getSeed();
    EXPECT_NE(runSeed, 42u);
    const int inRun = GameRandom::next(0, 1 << 30);
    GameRandom::seed(runSeed);
    GameRandom::beginRun();
    EXPECT_EQ(GameRandom::getSeed(), runSeed);
    EXPECT_EQ(GameRandom::next(0, 1 << 30), inRun);
}

}  // namespace
