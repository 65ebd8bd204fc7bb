/*
 * Looks up a pet's names and skill text by pet_id - 1, so hasKnownId() has to guard each table
 * access. The getters also write their result back into the pet.
 */
#include "game/data/PetInfo.h"

#include <cstdio>

std::atomic<int> PetInfo::select_pet{1};

namespace {

constexpr const char* kPetNames[PetInfo::kPetCount] = {
    "阿呆",   "贪婪鬼", "冰冰", "真实之眼", "战斗鸡", "风眼", "金老板",
    "风中云", "转转",   "死神", "寻梦蝶",   "四叶草", "幽魂", "灰机"};

constexpr const char* kSkillNames[PetInfo::kPetCount] = {
    "星星额外加分",   "随机道具",   "捡漏金币",   "路程额外加分", "破坏障碍物",
    "几率无视障碍物", "变金币",     "金币加成",   "磁铁5秒",      "制造能力桥",
    "变大金币",       "给角色护盾", "让角色变大", "让角色冲刺"};

}  // namespace

std::string PetInfo::getName() {
    if (hasKnownId()) name = kPetNames[pet_id - 1];
    return name;
}

std::string PetInfo::getJiNengName() {
    if (hasKnownId()) jiNengName = kSkillNames[pet_id - 1];
    return jiNengName;
}

std::string PetInfo::getJNDesc() {
    if (!hasKnownId()) return std::string();
    const int i = pet_id - 1;
    const float step = levelStep[i];
    // Level 1 gives the bare base value. Pet 2 at level 3 has 24 + 2 * -0.5 = 23.0, a cooldown;
    // pet 1 at level 3 has 5 + 2 * 2.0 = 9, shown as 9%.
    skillValue = static_cast<float>(baseValue[i]) + static_cast<float>(level - 1) * step;
    char text[64];
    if (step < 0.f) {
        std::snprintf(text, sizeof text, "冷却%.1f秒", static_cast<double>(skillValue));
    } else {
        std::snprintf(text, sizeof text, "%d%%加成", static_cast<int>(skillValue));
    }
    return text;
}
