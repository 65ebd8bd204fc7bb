#pragma once
// The ready screen's lottery: a one-run bonus drawn from the game's random
// source. a = a draw from 0 to 99 picks the tier, k = a draw from 0 to 2 the
// kind within it: 0 score bonus (type 1), 1 gold bonus (type 0), 2 opening
// sprint (type 2). Tiers (a): 0-49, 50-64, 65-79, 80-89, 90-94 give 5/10/
// 15/20/25 % score, 30/40/50/60/70 % gold or a 600/800/1000/1200/1500 m
// sprint; 95-99 always gives 30 % score.
//
// The amount is always the number the text shows. (The first tier's texts
// are written "得分加成%5" and "金币加成%30", as the game has always shown them.)

#include <string>

namespace ReadyLottery {

/// Result types, as the profile's chouJiangType keeps them.
inline constexpr int kGoldBonus = 0;
inline constexpr int kScoreBonus = 1;
inline constexpr int kOpeningSprint = 2;
inline constexpr int kNone = 3;

struct Prize {
    int type = kNone;
    int amount = 0;  ///< percent, or metres for the sprint
    std::string text;
};

/// The prize of tier draw `a` (0 to 99) and kind draw `k` (0 to 2); both are
/// taken modulo their range.
Prize prizeFor(int a, int k);
/// Draws a, then k, from GameRandom.
Prize draw();

}  // namespace ReadyLottery
