#pragma once
// The callbacks the platform layer calls when it knows the platform user id
// or a purchase has completed. Any thread: each hands its effects to the main
// thread through the director's scheduler (performFunctionInMainThread), where
// they run at the start of the next frame in the order the calls arrived; the
// requests they send go out on request workers (RequestWorker.h). The director must
// exist (the engine is running) before a platform calls them.
//
// The phone's platform layer finds them by their exported names, so those
// names are kept as C symbols at the end of this header (with plain C
// arguments: on the desktop the text is already UTF-8, no conversion).

#include <string>

namespace Buy {

/// Largest value of BuyZs's type that is a pack code rather than an amount.
inline constexpr int kLargestPackCode = 60;

/// The diamond packs: pack code (good id) 20 to 23 with its diamonds
/// 66, 220, 350, 390; 0 for any other code.
int diamondsOfPack(int code);
/// The pack code of a diamond amount (66 -> 20, ...); 0 for any other amount.
int packOfDiamonds(int amount);

/// The platform pushes its user id; a non-empty id becomes the profile's jdUID.
void getUID(const std::string& uid);
/// A bucket was bought: sends ExchangeGoods for good 3 from a worker.
void BuyShuiTong();
/// A gift pack was bought: sends GiftPacks from a worker.
void BuyLiBao();
/// Diamonds were bought. A type above kLargestPackCode is an amount: posts
/// "callback_addMoney" (66, 350) or "callback_addRou" (220), sends BuyCoin with
/// the amount's pack code (0 when it has none), adds the amount to `coin`, sets
/// `buyCoin` to it and posts "gameover_buy_zs". A smaller type is a pack code:
/// the code's notification, `buyCoin` = its diamonds (0 for an unknown code),
/// "gameover_buy_zs"; nothing is credited and nothing is sent.
void BuyZs(int type);

}  // namespace Buy

extern "C" {
/// `uid`: the platform user id as UTF-8 (null reads as empty).
void Java_com_vuq_lumba_Buy_getUID(const char* uid) noexcept;
void Java_com_vuq_lumba_Buy_BuyShuiTong() noexcept;
void Java_com_vuq_lumba_Buy_BuyLiBao() noexcept;
void Java_com_vuq_lumba_Buy_BuyZs(int type) noexcept;
}
