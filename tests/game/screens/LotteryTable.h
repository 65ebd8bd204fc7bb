#pragma once
// The ready screen's lottery prizes, written out as the game's prize table
// lists them (tier of the draw a = 0..99, kind k = 0..2), for the tests to
// compare with what the game draws and shows.

#include <string>

namespace lottery_table {

/// profile's chouJiangType: 0 gold bonus, 1 score bonus, 2 opening sprint.
struct Expected {
    int type;
    int amount;
    const char* text;
};

struct Tier {
    int lastA;  // the tier covers a up to this draw
    Expected byKind[3];
};

inline constexpr Tier kTiers[] = {
    {49, {{1, 5, "得分加成%5"}, {0, 30, "金币加成%30"}, {2, 600, "开场冲刺600米"}}},
    {64, {{1, 10, "得分加成10%"}, {0, 40, "金币加成40%"}, {2, 800, "开场冲刺800米"}}},
    {79, {{1, 15, "得分加成15%"}, {0, 50, "金币加成50%"}, {2, 1000, "开场冲刺1000米"}}},
    {89, {{1, 20, "得分加成20%"}, {0, 60, "金币加成60%"}, {2, 1200, "开场冲刺1200米"}}},
    {94, {{1, 25, "得分加成25%"}, {0, 70, "金币加成70%"}, {2, 1500, "开场冲刺1500米"}}},
    // The top tier gives the score bonus whatever k is.
    {99, {{1, 30, "得分加成30%"}, {1, 30, "得分加成30%"}, {1, 30, "得分加成30%"}}},
};

/// The prize of draws a (0..99) and k (0..2).
inline Expected prize(int a, int k) {
    for (const Tier& t : kTiers)
        if (a <= t.lastA) return t.byKind[k];
    return {3, 0, ""};
}

}  // namespace lottery_table
