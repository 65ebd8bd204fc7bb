// The lottery: every draw lands on a row of the prize table, and the amount
// kept for the run is the number the text shows.
#include <gtest/gtest.h>

#include <string>

#include "game/core/GameRandom.h"
#include "game/screens/ReadyLottery.h"

namespace {
/// The digits of `text` as a number (-1 when it has none).
int numberIn(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits.empty() ? -1 : std::stoi(digits);
}
}  // namespace

TEST(ReadyLotteryTest, PrizeTableAtTierEdges) {
    using namespace ReadyLottery;
    struct Case {
        int a, k, type, amount;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, kScoreBonus, 5, "得分加成%5"},
        {49, 1, kGoldBonus, 30, "金币加成%30"},
        {49, 2, kOpeningSprint, 600, "开场冲刺600米"},
        {50, 0, kScoreBonus, 10, "得分加成10%"},
        {64, 1, kGoldBonus, 40, "金币加成40%"},
        {65, 2, kOpeningSprint, 1000, "开场冲刺1000米"},
        {79, 0, kScoreBonus, 15, "得分加成15%"},
        {80, 1, kGoldBonus, 60, "金币加成60%"},
        {89, 2, kOpeningSprint, 1200, "开场冲刺1200米"},
        {90, 0, kScoreBonus, 25, "得分加成25%"},
        {94, 1, kGoldBonus, 70, "金币加成70%"},
        {94, 2, kOpeningSprint, 1500, "开场冲刺1500米"},
        {95, 0, kScoreBonus, 30, "得分加成30%"},
        {99, 1, kScoreBonus, 30, "得分加成30%"},  // the top tier ignores k
        {97, 2, kScoreBonus, 30, "得分加成30%"},
    };
    for (const Case& c : cases) {
        const Prize p = prizeFor(c.a, c.k);
        EXPECT_EQ(p.type, c.type) << c.a << "/" << c.k;
        EXPECT_EQ(p.amount, c.amount) << c.a << "/" << c.k;
        EXPECT_EQ(p.text, c.text) << c.a << "/" << c.k;
    }
}

TEST(ReadyLotteryTest, SeededDrawsFollowTheGameRandomSequence) {
    GameRandom::seed(1234);
    std::vector<std::pair<int, int>> expected;
    for (int i = 0; i < 50; ++i) {
        const int a = GameRandom::next(0, 99);
        const int k = GameRandom::next(0, 2);
        expected.emplace_back(a, k);
    }
    GameRandom::seed(1234);
    for (auto [a, k] : expected) {
        const ReadyLottery::Prize want = ReadyLottery::prizeFor(a, k);
        const ReadyLottery::Prize got = ReadyLottery::draw();
        EXPECT_EQ(got.type, want.type);
        EXPECT_EQ(got.amount, want.amount);
        EXPECT_EQ(got.text, want.text);
    }
}

TEST(ReadyLotteryTest, EveryDrawShowsTheAmountItKeeps) {
    GameRandom::seed(99);
    for (int i = 0; i < 2000; ++i) {
        const ReadyLottery::Prize p = ReadyLottery::draw();
        ASSERT_NE(p.type, ReadyLottery::kNone);
        ASSERT_EQ(numberIn(p.text), p.amount) << p.text;
    }
    for (int a = 0; a < 100; ++a)
        for (int k = 0; k < 3; ++k) {
            const ReadyLottery::Prize p = ReadyLottery::prizeFor(a, k);
            ASSERT_EQ(numberIn(p.text), p.amount) << p.text;
        }
}
