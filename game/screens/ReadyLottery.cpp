/*
 * Turns two numbers into a lottery prize, a choosing the tier and k the kind of bonus; draw rolls
 * both and leaves the choice to prizeFor, which uses no randomness.
 */
#include "game/screens/ReadyLottery.h"

#include "game/core/GameRandom.h"

namespace ReadyLottery {
namespace {
struct Tier {
    int lastA;  ///< the tier holds a up to this value
    const char* scoreText;
    int score;
    const char* goldText;
    int gold;
    const char* sprintText;
    int sprint;
};
// Rows must stay in ascending lastA order, since prizeFor takes the first row that reaches a: 64
// gives the second row, 65 the third.
constexpr Tier kTiers[] = {
    {49, "得分加成%5", 5, "金币加成%30", 30, "开场冲刺600米", 600},
    {64, "得分加成10%", 10, "金币加成40%", 40, "开场冲刺800米", 800},
    {79, "得分加成15%", 15, "金币加成50%", 50, "开场冲刺1000米", 1000},
    {89, "得分加成20%", 20, "金币加成60%", 60, "开场冲刺1200米", 1200},
    {94, "得分加成25%", 25, "金币加成70%", 70, "开场冲刺1500米", 1500},
};
constexpr const char* kTopText = "得分加成30%";
constexpr int kTopScore = 30;

int positiveMod(int v, int m) {
    // The remainder keeps the sign of v: -1 % 100 is -1, which becomes 99.
    const int r = v % m;
    return r < 0 ? r + m : r;
}
}  // namespace

Prize prizeFor(int a, int k) {
    a = positiveMod(a, 100);
    k = positiveMod(k, 3);
    for (const Tier& t : kTiers) {
        if (a > t.lastA) continue;
        switch (k) {
            case 0:
                return {kScoreBonus, t.score, t.scoreText};
            case 1:
                return {kGoldBonus, t.gold, t.goldText};
            default:
                return {kOpeningSprint, t.sprint, t.sprintText};
        }
    }
    // Only a from 95 to 99 gets here, and k then has no effect.
    return {kScoreBonus, kTopScore, kTopText};
}

Prize draw() {
    const int a = GameRandom::next(0, 99);
    const int k = GameRandom::next(0, 2);
    return prizeFor(a, k);
}

}  // namespace ReadyLottery
