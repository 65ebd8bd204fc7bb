#pragma once
// The names the game gives its screens and pop-ups, as reports, the screen
// tour and the layout check print them. Each screen sets its root node's
// screen name (Node::setScreenName) when it is initialised;
// `currentScreenName` finds the one a player is looking at.

#include <string>

namespace eng {
class Node;
}

namespace ScreenNames {

// Scenes and full screens.
constexpr const char* kIntro = "intro";
constexpr const char* kLogin = "login";
constexpr const char* kRegister = "register";
constexpr const char* kMainMenuLoading = "main menu loading";
constexpr const char* kReadyLoading = "ready loading";
constexpr const char* kRunLoading = "run loading";
constexpr const char* kMainMenu = "main menu";
constexpr const char* kReady = "ready";
constexpr const char* kLevelSelect = "level select";
constexpr const char* kRun = "run";
constexpr const char* kTutorial = "tutorial";
constexpr const char* kEndlessResults = "endless results";
constexpr const char* kStageResults = "stage results";
// Pop-ups over a screen.
constexpr const char* kPause = "pause";
constexpr const char* kRevive = "revive";
constexpr const char* kDailyReward = "daily reward";
constexpr const char* kGiftPack = "gift pack";
constexpr const char* kChapterPrize = "chapter prize";
constexpr const char* kUnlock = "unlock";
constexpr const char* kRoles = "roles";
constexpr const char* kRoleUpgrade = "role upgrade";
constexpr const char* kPets = "pets";
constexpr const char* kPetShop = "pet shop";
constexpr const char* kPetReveal = "pet reveal";
constexpr const char* kGoldShop = "gold shop";
constexpr const char* kMeatShop = "meat shop";
constexpr const char* kDiamondShop = "diamond shop";
constexpr const char* kCurrencyPrompt = "currency prompt";
constexpr const char* kTasks = "tasks";
constexpr const char* kRanking = "ranking";
constexpr const char* kRankingPrize = "ranking prize";
constexpr const char* kSettings = "settings";
constexpr const char* kAvatar = "avatar";
/// The engine's message box and two-button dialog.
constexpr const char* kDialog = "dialog";

/// The screen on top under `root` (normally the running scene): of the nodes
/// with a screen name that are visible with all their ancestors, the one
/// drawn last. "" when there is none.
std::string currentScreenName(eng::Node* root);
/// currentScreenName of the director's running scene.
std::string currentScreenName();

}  // namespace ScreenNames
