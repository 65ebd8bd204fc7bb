#pragma once
// Where the main menu and the ready screen lead: the three loading screens.
// Each is reached through exactly one function here.
//
// Each replaces the running scene (no transition) with a new loading screen,
// which loads what the next screen needs and then opens it. None of them
// touches the loadout (GameGlobal::shopList) or GkInfo.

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
