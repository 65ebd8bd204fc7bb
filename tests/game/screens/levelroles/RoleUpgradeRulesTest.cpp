// What a role level costs and what the upgrade panel's rows say.
#include <gtest/gtest.h>

#include "game/data/RoleInfo.h"
#include "game/screens/RoleUpgradeRules.h"

using namespace RoleUpgradeRules;

// The table sits on both sides of each switch. The price is 100 per level up to level 25 (24 gives
// 2400, 25 gives 2500), stays at 2500 through level 60, and from level 61 is a flat 20 in
// diamonds.
TEST(RoleUpgradeRules, PriceByLevel) {
    struct Case {
        int level, amount;
        bool diamonds;
    };
    const Case cases[] = {{1, 100, false},   {2, 200, false},   {24, 2400, false},
                          {25, 2500, false}, {26, 2500, false}, {60, 2500, false},
                          {61, 20, true},    {79, 20, true},    {80, 20, true}};
    for (const Case& c : cases) {
        const Price p = priceFor(c.level);
        EXPECT_EQ(p.amount, c.amount) << "level " << c.level;
        EXPECT_EQ(p.diamonds, c.diamonds) << "level " << c.level;
    }
}

TEST(RoleUpgradeRules, TheHighestLevelIsEighty) {
    EXPECT_TRUE(canUpgrade(1));
    EXPECT_TRUE(canUpgrade(79));
    EXPECT_FALSE(canUpgrade(80));
    EXPECT_FALSE(canUpgrade(81));
}

TEST(RoleUpgradeRules, TheNextLevelStepsOneRow) {
    struct Case {
        int level, row;
    };
    // The expected rows follow (level - 1) % 4: level 5 wraps back to row 0 and level 80 gives 79
    // % 4 = 3. Level 0 gives -1, which matches no row.
    const Case cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 0}, {80, 3}, {0, -1}};
    for (const Case& c : cases) EXPECT_EQ(improvedRow(c.level), c.row) << "level " << c.level;

    RoleInfo role;
    role.setServerLevel(2);
    role.setCitie(2.4f);
    role.setCnl(10);
    role.setJbbj(5);
    role.setChongci(2.2f);
    const char* current[] = {"吸食时间+2.4秒", "能量恢复+10%", "几率+5%", "冲刺时间+2.2秒"};
    // At level 2 the improved row is 1, so just the second text differs from the current one, 10%
    // becoming 15%.
    const char* next[] = {"吸食时间+2.4秒", "能量恢复+15%", "几率+5%", "冲刺时间+2.2秒"};
    for (int r = 0; r < kSkillRows; ++r) {
        EXPECT_EQ(skillText(r, role), current[r]) << "row " << r;
        EXPECT_EQ(nextSkillText(r, role), next[r]) << "row " << r;
    }
    // Level 4 moves the improvement to row 3, so 2.2 becomes 2.4 there while row 1 falls back to
    // its current text.
    role.setServerLevel(4);
    EXPECT_EQ(nextSkillText(3, role), "冲刺时间+2.4秒");
    EXPECT_EQ(nextSkillText(1, role), "能量恢复+10%");
}

TEST(RoleUpgradeRules, BonusTexts) {
    EXPECT_EQ(scoreText(12), "得分+ 12%");
    EXPECT_EQ(goldText(0), "金币+ 0%");
}
