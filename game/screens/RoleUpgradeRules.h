#pragma once
// What a role level costs and what the upgrade panel shows, apart from the
// screen.
//
// Price by the current level L: 1 to 25 → L × 100 gold; 26 to 60 → 2500
// gold; 61 and above → 20 diamonds. The highest level is kMaxLevel (80); a
// role above 79 cannot be upgraded.
//
// Skill rows, in order: 0 magnet time "吸食时间+%.1f秒" (citie, +0.2 per
// step), 1 energy recovery "能量恢复+%d%%" (cnl, +5), 2 gold crit
// "几率+%d%%" (jbbj, +5), 3 sprint time "冲刺时间+%.1f秒" (chongci, +0.2).
// The next level improves row (L − 1) mod 4.

#include <string>

class RoleInfo;

namespace RoleUpgradeRules {

inline constexpr int kMaxLevel = 80;
inline constexpr int kSkillRows = 4;

struct Price {
    int amount = 0;
    bool diamonds = false;  ///< else gold
};

/// The price of the next level from level `level`.
Price priceFor(int level);
/// Whether a role at `level` may be upgraded (not above 79).
bool canUpgrade(int level);
/// The row the next level improves: (level − 1) mod 4, or -1 below level 1.
int improvedRow(int level);
/// Row `row`'s text with the role's current value.
std::string skillText(int row, const RoleInfo& role);
/// Row `row`'s text in the next-level box: the current value, stepped when
/// `row` is the improved row.
std::string nextSkillText(int row, const RoleInfo& role);
/// "得分+ %d%%" and "金币+ %d%%".
std::string scoreText(int percent);
std::string goldText(int percent);

}  // namespace RoleUpgradeRules
