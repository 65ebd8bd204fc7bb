#include "game/screens/PendingScreens.h"

#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "game/screens/ScreenDialogs.h"

namespace PendingScreens {
namespace {
struct Pending {
    const char* screen;
    const char* message;
};
constexpr Pending kPending[] = {
    {"levelSelect", "关卡选择暂未开放,敬请期待"}, {"roleSelect", "角色选择暂未开放,敬请期待"},
    {"roleUpgrade", "角色升级暂未开放,敬请期待"}, {"petSelect", "宠物暂未开放,敬请期待"},
    {"petShop", "宠物商店暂未开放,敬请期待"},     {"shopMoney", "金币商店暂未开放,敬请期待"},
    {"shopZs", "钻石商店暂未开放,敬请期待"},      {"shopRou", "肉商店暂未开放,敬请期待"},
    {"dayShop", "每日奖励暂未开放,敬请期待"},     {"giftPack", "大礼包暂未开放,敬请期待"},
    {"tasks", "每日任务暂未开放,敬请期待"},       {"ranking", "排行榜暂未开放,敬请期待"},
    {"settings", "设置暂未开放,敬请期待"},
};

void tell(const char* screen) {
    eng::log("screens: %s is not available yet", screen);
    ScreenDialogs::notice(messageFor(screen));
}
}  // namespace

const char* messageFor(const char* screen) {
    for (const Pending& p : kPending)
        if (std::strcmp(p.screen, screen) == 0) return p.message;
    return "暂未开放,敬请期待";
}

void openLevelSelect() {
    tell("levelSelect");
}
void openRoleSelect() {
    tell("roleSelect");
}
void openRoleUpgrade() {
    tell("roleUpgrade");
}
void openPetSelect() {
    tell("petSelect");
}
void openPetShop() {
    tell("petShop");
}
void openShopMoney() {
    tell("shopMoney");
}
void openShopZs() {
    tell("shopZs");
}
void openShopRou() {
    tell("shopRou");
}
void openDayShop() {
    tell("dayShop");
}
void openGiftPack() {
    tell("giftPack");
}
void openTasks() {
    tell("tasks");
}
void openRanking() {
    tell("ranking");
}
void openSettings() {
    tell("settings");
}

}  // namespace PendingScreens
