// The lottery: every draw lands on a row of the prize table, and the amount
// kept for the run is the number the text shows.
#include <gtest/gtest.h>

#include <string>

#include "game/core/GameRandom.h"
#include "game/screens/ReadyLottery.h"
#include "tests/game/screens/LotteryTable.h"

namespace {
/// The digits of `text` as a number (-1 when it has none).
int numberIn(const std::string& text) {
    // Joins every digit in the text, so the result is right only for a text with a single number:
    // "3 x 20" would read as 320.
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits.empty() ? -1 : std::stoi(digits);
}
}  // namespace

TEST(ReadyLotteryTest, EveryCellOfThePrizeTable) {
    for (int a = 0; a < 100; ++a)
        for (int k = 0; k < 3; ++k) {
            const lottery_table::Expected want = lottery_table::prize(a, k);
            const ReadyLottery::Prize p = ReadyLottery::prizeFor(a, k);
            EXPECT_EQ(p.type, want.type) << "a " << a << ", k " << k;
            EXPECT_EQ(p.amount, want.amount) << "a " << a << ", k " << k;
            EXPECT_EQ(p.text, want.text) << "a " << a << ", k " << k;
        }
}

TEST(ReadyLotteryTest, SeededDrawsFollowTheGameRandomSequence) {
    // Rolls the numbers the draws will use, a first and then k. The comparison holds only if each
    // draw() takes exactly these two values in this order; an extra roll would shift all the later
    // draws.
    GameRandom::seed(1234);
    std::vector<std::pair<int, int>> expected;
    for (int i = 0; i < 50; ++i) {
        const int a = GameRandom::next(0, 99);
        const int k = GameRandom::next(0, 2);
        expected.emplace_back(a, k);
    }
    // Restarts the sequence that the loop above has moved along.
    GameRandom::seed(1234);
    for (auto [a, k] : expected) {
        const lottery_table::Expected want = lottery_table::prize(a, k);
        const ReadyLottery::Prize got = ReadyLottery::draw();
        EXPECT_EQ(got.type, want.type);
        EXPECT_EQ(got.amount, want.amount);
        EXPECT_EQ(got.text, want.text);
    }
}

TEST(ReadyLotteryTest, EveryDrawShowsTheAmountItKeeps) {
    // A fixed seed makes a failing draw come back on the next run.
    GameRandom::seed(99);
    for (int i = 0; i < 2000; ++i) {
        const ReadyLottery::Prize p = ReadyLottery::draw();
        ASSERT_NE(p.type, ReadyLottery::kNone);
        ASSERT_EQ(numberIn(p.text), p.amount) << p.text;
    }
    // Random draws may miss a cell, so all 300 pairs of a and k are checked as well.
    for (int a = 0; a < 100; ++a)
        for (int k = 0; k < 3; ++k) {
            const ReadyLottery::Prize p = ReadyLottery::prizeFor(a, k);
            ASSERT_EQ(numberIn(p.text), p.amount) << p.text;
        }
}
