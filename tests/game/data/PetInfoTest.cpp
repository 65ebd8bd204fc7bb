// Pet names, skill names, skill values and their texts.

#include <gtest/gtest.h>

#include <string>

#include "game/data/PetInfo.h"

namespace {

// Checks what PetInfo derives from an id and a level. Setting the id fills in the name and the
// skill name, while the skill value and its text follow the level set afterwards. The skills come
// in two kinds: bonuses that grow with the level and print as a whole percentage, and cooldowns
// that shrink and print in seconds with one decimal.
TEST(PetInfoTest, SkillTableAtLevelsOneAndTen) {
    struct Row {
        int id;
        const char* name;
        const char* skill;
        // The two ends fix the step over nine level-ups: pet 1 gains (23 - 5) / 9 = 2 per level,
        // pet 2 loses (24 - 19.5) / 9 = 0.5 seconds.
        float level1, level10;
        const char* text1;
        const char* text10;
    };
    const Row rows[] = {
        {1, "阿呆", "星星额外加分", 5.f, 23.f, "5%加成", "23%加成"},
        {2, "贪婪鬼", "随机道具", 24.f, 19.5f, "冷却24.0秒", "冷却19.5秒"},
        {3, "冰冰", "捡漏金币", 12.f, 3.f, "冷却12.0秒", "冷却3.0秒"},
        {4, "真实之眼", "路程额外加分", 5.f, 23.f, "5%加成", "23%加成"},
        {5, "战斗鸡", "破坏障碍物", 18.f, 13.5f, "冷却18.0秒", "冷却13.5秒"},
        {6, "风眼", "几率无视障碍物", 10.f, 28.f, "10%加成", "28%加成"},
        {7, "金老板", "变金币", 12.f, 3.f, "冷却12.0秒", "冷却3.0秒"},
        {8, "风中云", "金币加成", 5.f, 23.f, "5%加成", "23%加成"},
        {9, "转转", "磁铁5秒", 21.f, 12.f, "冷却21.0秒", "冷却12.0秒"},
        {10, "死神", "制造能力桥", 14.f, 9.5f, "冷却14.0秒", "冷却9.5秒"},
        {11, "寻梦蝶", "变大金币", 19.f, 10.f, "冷却19.0秒", "冷却10.0秒"},
        {12, "四叶草", "给角色护盾", 50.f, 32.f, "冷却50.0秒", "冷却32.0秒"},
        {13, "幽魂", "让角色变大", 20.f, 15.5f, "冷却20.0秒", "冷却15.5秒"},
        {14, "灰机", "让角色冲刺", 20.f, 15.5f, "冷却20.0秒", "冷却15.5秒"},
    };
    for (const Row& r : rows) {
        PetInfo p;
        p.setPet_id(r.id);
        EXPECT_EQ(p.getName(), r.name);
        EXPECT_EQ(p.getJiNengName(), r.skill);
        p.setLevel(1);
        EXPECT_EQ(p.getJNDesc(), r.text1) << "pet " << r.id;
        EXPECT_FLOAT_EQ(p.getSkillValue(), r.level1) << "pet " << r.id;
        p.setLevel(10);
        EXPECT_EQ(p.getJNDesc(), r.text10) << "pet " << r.id;
        EXPECT_FLOAT_EQ(p.getSkillValue(), r.level10) << "pet " << r.id;
    }
}

TEST(PetInfoTest, BonusTextTruncatesTheValue) {
    PetInfo p;
    p.setPet_id(6);
    p.setLevel(2);
    // Level 2 is one step above the 10 of level 1, and pet 6 gains (28 - 10) / 9 = 2 per level,
    // giving 12.
    EXPECT_EQ(p.getJNDesc(), "12%加成");
    EXPECT_FLOAT_EQ(p.getSkillValue(), 12.f);
}

TEST(PetInfoTest, UnknownIdKeepsFieldsAndDefaults) {
    PetInfo p;
    EXPECT_EQ(p.getLevel(), -1);
    EXPECT_TRUE(p.getOwned());
    EXPECT_EQ(p.getName(), "");
    EXPECT_EQ(p.getJiNengName(), "");
    p.setName("x");
    // 15 is one past the last pet in the table. The name set by hand must survive, and text and
    // value fall back to empty and 0.
    p.setPet_id(15);
    EXPECT_EQ(p.getName(), "x");
    EXPECT_EQ(p.getJNDesc(), "");
    EXPECT_FLOAT_EQ(p.getSkillValue(), 0.f);
    EXPECT_EQ(PetInfo::getSelectPet(), 1);
}

}  // namespace
