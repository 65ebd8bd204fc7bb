/*
 * Turns a role's level and stats into the prices and text lines of the upgrade panel, without
 * changing the role. Both skill texts go through one row formatter; the next-level variant first
 * asks which row the level improves and adds one step to that row only. No state is kept between
 * calls, so the functions can be used in any order.
 */
#include "game/screens/RoleUpgradeRules.h"

#include <cstdio>

#include "game/data/RoleInfo.h"

namespace RoleUpgradeRules {
namespace {
constexpr float kTimeStep = 0.2f;
constexpr int kPercentStep = 5;

std::string timeText(const char* format, float seconds) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<double>(seconds));
    return text;
}

std::string percentText(const char* format, int percent) {
    char text[64];
    std::snprintf(text, sizeof text, format, percent);
    return text;
}

std::string rowText(int row, const RoleInfo& role, bool stepped) {
    switch (row) {
        case 0:
            return timeText("吸食时间+%.1f秒", role.getCitie() + (stepped ? kTimeStep : 0.f));
        case 1:
            return percentText("能量恢复+%d%%", role.getCnl() + (stepped ? kPercentStep : 0));
        case 2:
            return percentText("几率+%d%%", role.getJbbj() + (stepped ? kPercentStep : 0));
        case 3:
            return timeText("冲刺时间+%.1f秒", role.getChongci() + (stepped ? kTimeStep : 0.f));
        default:
            return {};
    }
}
}  // namespace

Price priceFor(int level) {
    // Tests run from the highest threshold down. Level 25 gives 25 × 100 = 2500, the same price
    // that level 26 then keeps.
    if (level >= 61) return {20, true};
    if (level >= 26) return {2500, false};
    return {level * 100, false};
}

bool canUpgrade(int level) {
    return level <= kMaxLevel - 1;
}

int improvedRow(int level) {
    // Level 6 gives 5 % 4 = 1, the energy row. The -1 equals no row index, so nextSkillText steps
    // nothing.
    return level >= 1 ? (level - 1) % kSkillRows : -1;
}

std::string skillText(int row, const RoleInfo& role) {
    return rowText(row, role, false);
}

std::string nextSkillText(int row, const RoleInfo& role) {
    return rowText(row, role, row == improvedRow(role.getCurrentLevl()));
}

std::string scoreText(int percent) {
    return percentText("得分+ %d%%", percent);
}

std::string goldText(int percent) {
    return percentText("金币+ %d%%", percent);
}

}  // namespace RoleUpgradeRules
