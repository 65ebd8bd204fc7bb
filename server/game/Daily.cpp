// LoginReward, TaskReward, Rank and RankReward: the rewards that follow the UTC day and the
// ranking period. Each reward is claimed with a conditional update, so parallel claims credit
// once.
#include "server/core/Clock.h"
#include "server/core/Errors.h"
#include "server/game/GameService.h"
#include "server/game/Player.h"

namespace lumba::server {

using storage::Database;
using storage::Tx;

// Pays one step of a seven-step streak. The new day and step are stored before the goods are
// granted, and the user is loaded again at the end so that the reply shows the balances after the
// grant.
Reply GameService::loginReward(const Request& req) {
    nlohmann::json data;
    db_.transact(Database::Mode::Write, [&](Tx& tx) {
        const int64_t now = clock_.now();
        // One clock reading serves the whole transaction, so the day check and the grant cannot
        // fall on different sides of UTC midnight.
        const int64_t day = utcDay(now);
        int64_t uid = player::authenticate(tx, req, settings_, now, true);
        player::UserRow u = player::loadUser(tx, uid);
        // Comparing with >= also refuses a claim when the stored day lies ahead of the clock.
        if (u.rewardDay >= day) throw GameError(ret::kAlreadyDone, "今天的奖励已经领取");
        // A claim made yesterday moves the streak on; a gap or a completed seventh step starts it
        // again at 1. On day 100, a stored day 99 with step 3 gives 4, day 99 with step 7 gives 1,
        // and day 97 gives 1.
        int64_t index = (u.rewardDay == day - 1 && u.rewardIndex < 7) ? u.rewardIndex + 1 : 1;
        // The day condition is tested again by the update itself, so a claim that finds the row
        // already moved on changes 0 rows and is refused before anything is granted.
        if (tx.exec("UPDATE users SET reward_day = ?, reward_index = ? WHERE uid = ? AND "
                    "reward_day < ?",
                    {day, index, uid, day}) != 1)
            throw GameError(ret::kAlreadyDone, "今天的奖励已经领取");
        // Steps count from 1 and the list from 0: step 4 takes entry 3, so the list needs seven
        // entries.
        player::grant(tx, uid, economy_.loginRewards[index - 1],
                      "LoginReward:" + std::to_string(index), now);
        player::UserRow after = player::loadUser(tx, uid);
        data = {{"money", after.money},
                {"coin", after.coin},
                {"user_goods", player::userGoodsJson(tx, uid)}};
    });
    return Reply::ok(std::move(data));
}

Reply GameService::taskReward(const Request& req) {
    auto taskId = req.intValue("task_id");
    if (!taskId) return Reply::error(ret::kBadRequest, desc::kBadRequest);
    nlohmann::json data;
    db_.transact(Database::Mode::Write, [&](Tx& tx) {
        const int64_t now = clock_.now();
        const int64_t day = utcDay(now);
        int64_t uid = player::authenticate(tx, req, settings_, now, true);
        // Must come before the lookup, which accepts only rows of the current day.
        player::ensureTasks(tx, economy_, uid, day);
        auto r = tx.queryOne(
            "SELECT slot, state, isget FROM tasks WHERE uid = ? AND day = ? AND task_id = ?",
            {uid, day, int64_t{*taskId}});
        const TaskDef* def = economy_.task(*taskId);
        if (!r || !def) throw GameError(ret::kBadRequest, "没有这个任务");
        // State 0 means the task is finished; any other value is still open.
        if (r->i(1) != 0) throw GameError(ret::kNotAllowed, "任务尚未完成");
        // The flag runs backwards: isget is 1 while the reward can be collected and 0 once it has
        // been. Only the update that turns 1 into 0 goes on to pay the coins.
        if (tx.exec(
                "UPDATE tasks SET isget = 0 WHERE uid = ? AND day = ? AND slot = ? AND isget = 1",
                {uid, day, r->i(0)}) != 1)
            throw GameError(ret::kAlreadyDone, "奖励已经领取");
        player::adjust(tx, uid, "coin", def->reward, "TaskReward:" + std::to_string(*taskId), now);
        data = {{"task_id", *taskId}, {"coin", player::loadUser(tx, uid).coin}};
    });
    return Reply::ok(std::move(data));
}

Reply GameService::rank(const Request& req) {
    nlohmann::json data;
    db_.transact(Database::Mode::Read, [&](Tx& tx) {
        const int64_t now = clock_.now();
        int64_t uid = player::authenticate(tx, req, settings_, now, false);
        player::UserRow u = player::loadUser(tx, uid);
        const int64_t period = player::rankPeriod(economy_, now);
        int64_t score = 0;
        // Fills score as well as the place; a place of 0 means the player has no rank in this
        // period, and then no reward is offered for it.
        int64_t place = player::rankPlace(tx, period, uid, &score);
        // The own row carries the reward on offer: the previous period's while it waits,
        // otherwise what the current place would earn.
        const RankRewardBand* band = nullptr;
        if (player::rankRewardWaiting(tx, economy_, uid, now))
            band = economy_.rankReward(static_cast<int>(player::rankPlace(tx, period - 1, uid)));
        else if (place > 0)
            band = economy_.rankReward(static_cast<int>(place));
        nlohmann::json ranks = nlohmann::json::array();
        // Places are counted in query order, so equal scores still get different numbers: of two
        // players with 500 points, the one with the earlier r.at is listed first, then the lower
        // uid.
        int64_t n = 0;
        for (const auto& r :
             tx.query("SELECT r.score, u.name, u.head_id FROM rank_scores r JOIN users u"
                      " ON u.uid = r.uid WHERE r.period = ?"
                      " ORDER BY r.score DESC, r.at, r.uid LIMIT ?",
                      {period, int64_t{economy_.rankListSize}}))
            ranks.push_back({{"name", r.s(1)},
                             {"dayly_fraction", r.i(0)},
                             {"dayly_rank", ++n},
                             {"head_id", r.i(2)}});
        data = {{"myself_rank",
                 {{"name", u.name},
                  {"dayly_fraction", score},
                  {"dayly_rank", place},
                  {"head_id", u.headId},
                  {"money", band ? band->money : 0},
                  {"coin", band ? band->coin : 0}}},
                {"ranks", std::move(ranks)}};
    });
    return Reply::ok(std::move(data));
}

// Pays for the period before the current one, whose places can still change. The place is worked
// out first, then the claim is recorded, and only then are the two currencies credited.
Reply GameService::rankReward(const Request& req) {
    nlohmann::json data;
    db_.transact(Database::Mode::Write, [&](Tx& tx) {
        const int64_t now = clock_.now();
        int64_t uid = player::authenticate(tx, req, settings_, now, true);
        const int64_t previous = player::rankPeriod(economy_, now) - 1;
        int64_t place = player::rankPlace(tx, previous, uid);
        const RankRewardBand* band =
            place > 0 ? economy_.rankReward(static_cast<int>(place)) : nullptr;
        if (!band) throw GameError(ret::kNotAllowed, "没有可领取的排名奖励");
        // The claim row is the lock against paying twice: a second insert for the same player and
        // period conflicts, changes 0 rows and ends the request before any credit.
        if (tx.exec("INSERT INTO rank_claims (uid, period) VALUES (?, ?) ON CONFLICT DO NOTHING",
                    {uid, previous}) != 1)
            throw GameError(ret::kAlreadyDone, "排名奖励已经领取");
        const std::string reason =
            "RankReward:" + std::to_string(previous) + ":" + std::to_string(place);
        player::adjust(tx, uid, "money", band->money, reason, now);
        player::adjust(tx, uid, "coin", band->coin, reason, now);
        player::UserRow after = player::loadUser(tx, uid);
        data = {{"money", after.money}, {"coin", after.coin}};
    });
    return Reply::ok(std::move(data));
}

}  // namespace lumba::server
