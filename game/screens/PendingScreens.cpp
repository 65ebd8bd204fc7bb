/*
 * Gives each screen or pop-up one opening function, so callers need not know who owns it. Some
 * calls are passed on to the top bar, the pet pop-ups or the level and role helpers. Others find
 * or build a pop-up on the live main menu. Where an opening can fail visibly, the player gets a
 * notice chosen by a short key.
 */
#include "game/screens/PendingScreens.h"

#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "game/screens/DaLiBaoLayer.h"
#include "game/screens/DayShopLayer.h"
#include "game/screens/LevelRoleScreens.h"
#include "game/screens/MainLayer.h"
#include "game/screens/PetPopups.h"
#include "game/screens/RankLayer.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/SettingsLayer.h"
#include "game/screens/TaskLayer.h"
#include "game/screens/TopLayer.h"

namespace PendingScreens {
namespace {
// Pairs the key passed to tell with the text shown to the player.
struct Pending {
    const char* screen;
    const char* message;
};
/// What the player is told when a screen cannot be opened.
constexpr Pending kPending[] = {
    {"petSelect", "宠物暂未开放,敬请期待"},     {"petShop", "宠物商店暂未开放,敬请期待"},
    {"shopMoney", "金币商店暂未开放,敬请期待"}, {"shopZs", "钻石商店暂未开放,敬请期待"},
    {"shopRou", "肉商店暂未开放,敬请期待"},     {"ranking", "排行榜暂未开放,敬请期待"},
    {"settings", "设置暂未开放,敬请期待"},
};

/// Z-orders on the main menu: pop-ups made on first use, and the daily reward.
constexpr int kOnDemandZ = 1000;
// Both this and kOnDemandZ are below the main menu's top bar at 1005, so the bar stays above these
// pop-ups.
constexpr int kDayShopZ = 1001;
constexpr const char* kDayShopName = "DayShopLayer";

/// The main menu's child `name` of type T, made (and added at `z`) on first use.
template <typename T>
T* mainMenuPopup(const char* name, int z) {
    // Without a live main menu there is nowhere to put the pop-up, so callers get null.
    MainLayer* owner = MainLayer::MyThis;
    if (!owner) return nullptr;
    // A pop-up made earlier is reused with whatever state it kept.
    if (auto* found = dynamic_cast<T*>(owner->getChildByName(name))) return found;
    T* popup = T::create();
    if (!popup) return nullptr;
    popup->setName(name);
    popup->setPosition(0, 0);
    owner->addChild(popup, z);
    return popup;
}

// Compares the text of the keys, not their addresses. A key without a row gets the general
// message.
const char* messageFor(const char* screen) {
    for (const Pending& p : kPending)
        if (std::strcmp(p.screen, screen) == 0) return p.message;
    return "暂未开放,敬请期待";
}

void tell(const char* screen) {
    eng::logInfo("screens: %s could not be opened", screen);
    ScreenDialogs::notice(messageFor(screen));
}
}  // namespace

void openLevelSelect() {
    LevelRoleScreens::openLevelSelect();
}
void openRoleSelect() {
    LevelRoleScreens::openRoleSelect();
}
void openRoleUpgrade() {
    LevelRoleScreens::openRoleUpgrade();
}
void openPetSelect() {
    if (!PetPopups::openList()) tell("petSelect");
}
void openPetShop() {
    if (!PetPopups::openShop()) tell("petShop");
}
// Needs both a live top bar and its shop already built; neither is created here, and if one is
// missing the player is told. The other two shops follow the same rule.
void openShopMoney() {
    if (TopLayer* top = TopLayer::MyThis; top && top->getShopMoney())
        top->openShopMoneyLayer(nullptr);
    else
        tell("shopMoney");
}
void openShopZs() {
    if (TopLayer* top = TopLayer::MyThis; top && top->getShopZs())
        top->openShopzsLayer(nullptr);
    else
        tell("shopZs");
}
void openShopRou() {
    if (TopLayer* top = TopLayer::MyThis; top && top->getShopRou())
        top->openRouLayer(nullptr);
    else
        tell("shopRou");
}
// If the pop-up cannot be made, nothing happens and no notice appears; the gift pack and the tasks
// behave the same way.
void openDayShop() {
    if (auto* day = mainMenuPopup<DayShopLayer>(kDayShopName, kDayShopZ)) day->startTouch();
}
void openGiftPack() {
    if (auto* gift = mainMenuPopup<DaLiBaoLayer>(DaLiBaoLayer::kName, kOnDemandZ))
        gift->bounceOpen();
}
void openTasks() {
    if (auto* tasks = mainMenuPopup<TaskLayer>("TaskLayer", kOnDemandZ)) tasks->startTouch();
}
// The ranking is built along with the main menu, so it is only looked up here and not created.
void openRanking() {
    if (RankLayer* rank = RankLayer::MyThis)
        rank->startTouch();
    else
        tell("ranking");
}
void openSettings() {
    if (auto* settings = mainMenuPopup<SettingsLayer>("SettingsLayer", kOnDemandZ))
        settings->startTouch();
    else
        tell("settings");
}

}  // namespace PendingScreens
