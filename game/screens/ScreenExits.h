#pragma once
// Where the main menu and the ready screen lead: the three loading screens.
// Each is reached through exactly one function here.
//
// Until the loading screens are in the game each function loads, at once,
// what the next screen needs and replaces the running scene with it:
//   openReadyLoading — the ready screen's atlases, then the ready screen;
//   openRunLoading   — the run content (RunPreload), then the run scene;
//   openMainLoading  — the main menu's atlases, then the main menu.
// None of them touches the loadout (GameGlobal::shopList) or GkInfo.

namespace ScreenExits {

/// The ready loading screen (door on the main menu).
void openReadyLoading();
/// The run loading screen (start on the ready screen).
void openRunLoading();
/// The main-menu loading screen (back on the ready screen).
void openMainLoading();

/// Loads the atlases the ready screen and the main menu use (when missing).
void loadReadyAtlases();
void loadMainAtlases();

}  // namespace ScreenExits
