#pragma once
// How the rest of the game reaches the level select and the role pop-ups.
//
// openLevelSelect replaces the running scene with a new level select
// (GkInfo as the caller left it: a chapter 0 to 2 opens its stage view).
// The role list and the role upgrade panel belong to the live top bar
// (TopLayer::MyThis): made on first use and kept with it (the list at
// z-order 100, the panel at -3), so the main menu and the ready screen, each
// with its own top bar, share one way in. Without a top bar nothing opens
// (logged).

class RoleSelectLayer;
class RoleUpgradeLayer;

namespace LevelRoleScreens {

inline constexpr int kRoleSelectZ = 100;
inline constexpr int kRoleUpgradeZ = -3;
inline constexpr const char* kRoleSelectName = "RoleSelectLayer";
inline constexpr const char* kRoleUpgradeName = "RoleUpgradeLayer";

void openLevelSelect();
/// Opens the top bar's role list.
void openRoleSelect();
/// Rebuilds the top bar's upgrade panel for the profile's current role and opens it.
void openRoleUpgrade();

/// The live top bar's role pop-ups, made when missing; null without a top bar.
RoleSelectLayer* roleSelect();
RoleUpgradeLayer* roleUpgrade();

}  // namespace LevelRoleScreens
