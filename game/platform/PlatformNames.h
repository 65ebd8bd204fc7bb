#pragma once
// Notifications the purchase callbacks post (Buy.h).

namespace PlatformNotify {
/// Diamonds of the 66 and 350 packs arrived (also for their pack codes 20 and 22).
inline constexpr const char* kCallbackAddMoney = "callback_addMoney";
/// Diamonds of the 220 pack arrived (also for its pack code 21).
inline constexpr const char* kCallbackAddRou = "callback_addRou";
/// Any diamond purchase: the revive screen adds the profile's buyCoin to what it shows.
inline constexpr const char* kGameoverBuyZs = "gameover_buy_zs";
}  // namespace PlatformNotify
