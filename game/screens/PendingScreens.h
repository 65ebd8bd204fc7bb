#pragma once
// Where the buttons of the main menu, the top bar and the ready screen lead:
// one function per pop-up or screen, so each is wired in exactly one place.
// The level select and the role screens are LevelRoleScreens'; the daily
// reward, the gift pack, the tasks and the settings are pop-ups of the main
// menu, made on first use and kept; the pet screens, the shops and the
// ranking are built with their owner. When the owner is not on the stage or
// the pop-up cannot be built, the player is told under "温馨提示" that it is
// not available (no silent dead buttons).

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

}  // namespace PendingScreens
