#pragma once
// The menu screens' notification catalogue: every name the pop-ups and menu
// screens post or observe, posted without an object unless said otherwise.
// Names posted by the server client and the timers are in game/net/NetNames.h
// ("changetoplayer", "chang_time", "update_shop_list", ...), those of the
// purchase callbacks in game/platform/PlatformNames.h ("callback_addMoney",
// "callback_addRou", "gameover_buy_zs"), the run's own in
// game/actors/RunNotifications.h.
//
// Observers register when their layer enters the stage and remove each name
// when it leaves (never all at once).

namespace ScreenNotifications {

// --- touch gating of the pop-up convention ---
/// Posted by a pop-up's startTouch(): the screens underneath switch input off.
inline constexpr const char* kCloseTouch = "closeTouch";
/// Posted by a pop-up's closeTouch(): the screens underneath switch input on.
inline constexpr const char* kStartTouch = "startTouch";
/// The role list's private pair, posted by the role upgrade panel over it.
inline constexpr const char* kCloseTouchRole = "closeTouchrole";
inline constexpr const char* kStartTouchRole = "startTouchrole";

// --- top bar (TopLayer) ---
/// The avatar changed: the top bar shows "td%d.png" of the profile's icon.
inline constexpr const char* kChangeTx = "changetx";
/// A role's upgrade button: the top bar opens the upgrade panel (sender = the button).
inline constexpr const char* kOpenShengJI = "openShengJI";
/// Open the top bar's diamond, gold or meat shop.
inline constexpr const char* kOpenZs = "openzs";
inline constexpr const char* kOpenJinBi = "openjinbi";
inline constexpr const char* kOpenRou = "openrou";

// --- ready screen and main menu ---
/// The chosen role changed (role list): the ready screen redraws it (endless mode).
inline constexpr const char* kChangeRole = "changerole";
/// The chosen pet changed (pet list): the ready screen redraws it.
inline constexpr const char* kChangePet = "changepet";
/// The current role's level changed: the ready screen shows the new level.
inline constexpr const char* kUpgradeN = "upgradeN";
/// The pet list's buy button: the owner opens its pet shop.
inline constexpr const char* kGouMaiPetLayer = "goumaipetlayer";
/// The pet shop closed: the owner brings the pet list back.
inline constexpr const char* kGouMaiPet = "goumaipet";
/// The daily reward closed with the gift-pack flag set: the main menu opens the gift pack.
inline constexpr const char* kTanLiBao = "tanlibao";
/// No poster; its listeners would resend an action that waited for goods.
inline constexpr const char* kCallbackAddShop = "callback_addShop";

}  // namespace ScreenNotifications
