#pragma once
// The screens that are not in the game yet. Every button that would open one
// calls its function here, which tells the player under "温馨提示" that it is
// not available yet (no silent dead buttons). Wiring a screen in later is a
// change of its one function. Wired: the daily reward, the gift pack,
// the tasks and the settings (pop-ups of the main menu, made on first use and kept).

namespace PendingScreens {

void openLevelSelect();  ///< the book: level select
void openRoleSelect();   ///< role list
void openRoleUpgrade();  ///< role upgrade panel
void openPetSelect();    ///< pet list
void openPetShop();      ///< pet shop
void openShopMoney();    ///< gold shop
void openShopZs();       ///< diamond shop
void openShopRou();      ///< meat shop
void openDayShop();      ///< daily reward
void openGiftPack();     ///< gift pack
void openTasks();        ///< daily tasks
void openRanking();      ///< ranking
void openSettings();     ///< settings

/// The message each function shows, by the screen's name (for tests).
const char* messageFor(const char* screen);

}  // namespace PendingScreens
