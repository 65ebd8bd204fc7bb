#pragma once
// Building blocks the endpoint handlers share: session checks, balance changes with their
// ledger rows, meat refills, daily tasks, the ranking, and the JSON pieces of the replies.
// Every function runs inside the caller's transaction.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "server/economy/Economy.h"
#include "server/game/Protocol.h"
#include "server/game/Settings.h"
#include "server/storage/Database.h"

namespace lumba::server::player {

using nlohmann::json;
using storage::Tx;

struct UserRow {
    int64_t uid = 0;
    std::string name;
    int64_t headId = 0, sex = 0, coin = 0, money = 0, meat = 0, meatTime = 0;
    int64_t role = 1, pet = 1, best = 0, rewardDay = -1, rewardIndex = 0;
};

/// Checks `uid` and `skey` of the request against the player's one live session. In a write
/// transaction it first locks the player's row (so two requests of one player run one after
/// the other) and refreshes the idle timer. Throws GameError(ret::kSession) when the key is
/// missing, wrong, superseded or expired. `touchDue` (optional) tells a read-only caller that
/// the idle timer needs a write.
int64_t authenticate(Tx& tx, const Request& req, const Settings& s, int64_t now, bool write,
                     bool* touchDue = nullptr);
void touchSession(Tx& tx, int64_t uid, int64_t now);

UserRow loadUser(Tx& tx, int64_t uid);

/// What a read-only request of a player needs, read in one statement (one round trip to the
/// database): the session checked as authenticate() checks it, the player's row and the
/// pending payments as pendingPayments() gives them.
struct PlayerView {
    int64_t uid = 0;
    bool touchDue = false;  // the idle timer needs a write
    UserRow user;
    json payments;
};
PlayerView viewPlayer(Tx& tx, const Economy& eco, const Request& req, const Settings& s,
                      int64_t now);

/// Adds `delta` to "coin" or "money"; refuses (GameError kNoCoin / kNoMoney) when the balance
/// would go negative. Writes a ledger row; returns the new balance.
int64_t adjust(Tx& tx, int64_t uid, const std::string& currency, int64_t delta,
               const std::string& reason, int64_t now);
/// Adds `delta` to the count of good 1..11 (never below 0, GameError otherwise).
int64_t adjustGood(Tx& tx, int64_t uid, int goodId, int64_t delta, const std::string& reason,
                   int64_t now);
/// Pays a price in the given currency (Money or Coin).
void pay(Tx& tx, int64_t uid, Currency currency, int64_t price, const std::string& reason,
         int64_t now);

struct Meat {
    int64_t meat = 0;
    int64_t time = 0;  // start of the running refill period
};
/// The meat after the refills due by `now` (one per period while below the cap).
Meat meatNow(const Economy& eco, int64_t meat, int64_t time, int64_t now);
/// Seconds until the next refill (a whole period when at or above the cap).
int64_t meatCountdown(const Economy& eco, const Meat& m, int64_t now);
/// Settles the refills and sets the meat to `value` (clamped to 0..max), with ledger rows.
int64_t setMeat(Tx& tx, const Economy& eco, int64_t uid, int64_t value, const std::string& reason,
                int64_t now);

/// Today's tasks exist for the player (drawn from the pool, the same draw for a player and day).
void ensureTasks(Tx& tx, const Economy& eco, int64_t uid, int64_t day);
json dailyTasksJson(Tx& tx, const Economy& eco, int64_t uid, int64_t day);  // Login's list
json userTaskJson(Tx& tx, int64_t uid, int64_t day);  // {"<task_id>": {current_n,state,isget}}
/// Applies reported task progress [{task_id,current_n}], clamped to the target, never lowered.
void applyTaskProgress(Tx& tx, const Economy& eco, int64_t uid, int64_t day, const json& tasks);

json userGoodsJson(Tx& tx, int64_t uid);  // [{good_id, number}] for goods 1..11 in order
json rolesJson(Tx& tx, int64_t uid);
json petsJson(Tx& tx, const Economy& eco, int64_t uid);
json checkpointJson(Tx& tx, const Economy& eco, int64_t uid);
json propShopJson(const Economy& eco, int goodId);  // one "prop" shop entry
int roleLevel(Tx& tx, int64_t uid, int roleId);
int petLevel(Tx& tx, int64_t uid, int petId);

/// Number of the ranking period holding `t`.
int64_t rankPeriod(const Economy& eco, int64_t t);
/// 1-based place of the player in a period, 0 when the player has no score there.
int64_t rankPlace(Tx& tx, int64_t period, int64_t uid, int64_t* score = nullptr);
/// Whether the previous period's reward is waiting for the player.
bool rankRewardWaiting(Tx& tx, const Economy& eco, int64_t uid, int64_t now);

/// Credits one reward item (good 1..11, 99 gold, 100 diamonds).
void grant(Tx& tx, int64_t uid, const RewardItem& item, const std::string& reason, int64_t now);

struct Payment {
    std::string txn;
    int goodId = 0;
    int64_t number = 0;
};
/// Marks the oldest confirmed, unconsumed payment of the player for one of `goodIds` consumed
/// and returns it; nullopt when there is none. Each payment is consumed exactly once.
std::optional<Payment> consumePayment(Tx& tx, int64_t uid, const std::vector<int>& goodIds,
                                      int64_t now);

/// Confirmed payments not yet delivered, by product: {"giftpacks", "bucket", "coinpacks"}
/// (gift packs, buckets, diamond packs of any size). Login and HeartBeat report them.
json pendingPayments(Tx& tx, const Economy& eco, int64_t uid);

/// Inserts a new player with the starting balances; returns the uid.
int64_t createPlayer(Tx& tx, const Economy& eco, const std::string& userName,
                     const std::string& passwordHash, bool platform, int64_t now);

}  // namespace lumba::server::player
