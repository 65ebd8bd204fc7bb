// Role bonuses from the level, the level-up step and the score/gold bonuses.

#include <gtest/gtest.h>

#include "game/data/RoleInfo.h"

namespace {

// Checks the two ways RoleInfo arrives at its bonuses. setInitProty() works them out afresh from
// the current level, while setCurrentLevl() adds its argument to the level and raises a single
// bonus on the way. The first test therefore looks only at results after setInitProty(), and the
// second leaves that call out to see the step alone.
TEST(RoleInfoTest, BonusTableByLevel) {
    struct Row {
        int level;
        float citie;
        int cnl;
        float chongci;
        // The rows follow integer halves of the level: score level / 2, gold (level + 1) / 2, and
        // the next-level pair the same with level + 1. Level 5 gives 2, 3, 3 and 3.
        int deFen, money, nextDeFen, nextMoney;
    };
    const Row rows[] = {
        {0, 2.4f, 10, 2.2f, 0, 0, 0, 1},  // level 0 gives level 1's bonuses
        {1, 2.4f, 10, 2.2f, 0, 1, 1, 1},      {2, 2.4f, 10, 2.2f, 1, 1, 1, 2},
        {3, 2.4f, 10, 2.2f, 1, 2, 2, 2},      {4, 2.4f, 10, 2.2f, 2, 2, 2, 3},
        {5, 2.6f, 15, 2.4f, 2, 3, 3, 3},      {6, 2.6f, 15, 2.4f, 3, 3, 3, 4},
        {8, 2.6f, 15, 2.4f, 4, 4, 4, 5},      {9, 2.8f, 20, 2.6f, 4, 5, 5, 5},
        {13, 3.0f, 25, 2.8f, 6, 7, 7, 7},     {17, 3.2f, 30, 3.0f, 8, 9, 9, 9},
        {20, 3.2f, 30, 3.0f, 10, 10, 10, 11},
    };
    for (const Row& r : rows) {
        RoleInfo role;
        role.setCurrentLevl(r.level);  // from level 0: one level-0 step, then the level
        // Must overwrite the bonuses, not add to them: the step from level 0 has already raised
        // chongci by 0.2, yet level 1 has to show 2.2.
        role.setInitProty();
        EXPECT_EQ(role.getCurrentLevl(), r.level);
        EXPECT_FLOAT_EQ(role.getCitie(), r.citie) << "level " << r.level;
        EXPECT_EQ(role.getCnl(), r.cnl) << "level " << r.level;
        EXPECT_EQ(role.getJbbj(), r.cnl) << "level " << r.level;
        EXPECT_FLOAT_EQ(role.getChongci(), r.chongci) << "level " << r.level;
        EXPECT_EQ(role.getDeFenAdd(), r.deFen) << "level " << r.level;
        EXPECT_EQ(role.getMoneyAdd(), r.money) << "level " << r.level;
        EXPECT_EQ(role.getNextLevelDeFenAdd(), r.nextDeFen) << "level " << r.level;
        EXPECT_EQ(role.getNextLevelMoneyAdd(), r.nextMoney) << "level " << r.level;
    }
}

// The steps take turns over four levels: citie +0.2 from level 1, cnl +5 from 2, jbbj +5 from 3
// and chongci +0.2 from 4.
TEST(RoleInfoTest, LevelUpAppliesTheStepOfTheLevelBeforeTheChange) {
    struct Case {
        int level;
        float citie;
        int cnl, jbbj;
        float chongci;
    };
    // From default bonuses (2.2, 5, 5, 2.2).
    const Case cases[] = {{1, 2.4f, 5, 5, 2.2f},
                          {2, 2.2f, 10, 5, 2.2f},
                          {3, 2.2f, 5, 10, 2.2f},
                          {4, 2.2f, 5, 5, 2.4f}};
    for (const Case& c : cases) {
        RoleInfo role;
        role.setCurrentLevl(c.level);  // 0 -> level: adds 0.2 to chongci
        // Takes back what the step from level 0 added, so that only the next call's effect remains
        // to be measured.
        role.setChongci(2.2f);
        // The argument is an increment: from level 3 this leads to level 4, not to level 1.
        role.setCurrentLevl(1);
        EXPECT_EQ(role.getCurrentLevl(), c.level + 1);
        EXPECT_FLOAT_EQ(role.getCitie(), c.citie) << "from level " << c.level;
        EXPECT_EQ(role.getCnl(), c.cnl) << "from level " << c.level;
        EXPECT_EQ(role.getJbbj(), c.jbbj) << "from level " << c.level;
        EXPECT_FLOAT_EQ(role.getChongci(), c.chongci) << "from level " << c.level;
    }
}

}  // namespace
