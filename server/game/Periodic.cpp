// HeartBeat and Countdown: the two requests the game's timers send. HeartBeat is read-only in
// the usual case (nothing changed), so it scales with the readers instead of the one writer.
#include "server/core/Errors.h"
#include "server/game/GameService.h"
#include "server/game/Player.h"

namespace lumba::server {

namespace {
int64_t pendingPayments(storage::Tx& tx, int64_t uid, int goodId) {
    auto r = tx.queryOne(
        "SELECT COUNT(*) FROM payments WHERE uid = ? AND status = 'confirmed'"
        " AND good_id = ?",
        {uid, int64_t{goodId}});
    return r ? r->i(0) : 0;
}
}  // namespace

Reply GameService::heartBeat(const Request& req) {
    auto role = req.integer("now_use_role");
    auto pet = req.integer("now_use_pet");
    auto meat = req.integer("meat");
    bool needsWrite = false;
    nlohmann::json data;
    const auto buildReply = [&](storage::Tx& tx, int64_t uid) {
        player::UserRow u = player::loadUser(tx, uid);
        data = {{"money", u.money},
                {"coin", u.coin},
                {"giftpacks", pendingPayments(tx, uid, economy_.giftPackGoodId)},
                {"bucket", pendingPayments(tx, uid, 3)}};
    };
    // What the heartbeat may change: the chosen role and pet (only ones the player owns) and the
    // meat (only downwards: the game spends it locally and reports the rest).
    const auto wanted = [&](storage::Tx& tx, int64_t uid, const player::UserRow& u, int64_t now) {
        bool change = false;
        if (role && *role != u.role && *role >= 1 && *role <= 3 &&
            player::roleLevel(tx, uid, static_cast<int>(*role)) > 0)
            change = true;
        if (pet && *pet != u.pet && *pet >= 1 && *pet <= 14 &&
            player::petLevel(tx, uid, static_cast<int>(*pet)) > 0)
            change = true;
        if (meat && *meat >= 0 && *meat < player::meatNow(economy_, u.meat, u.meatTime, now).meat)
            change = true;
        return change;
    };

    db_.transact(storage::Database::Mode::Read, [&](storage::Tx& tx) {
        const int64_t now = clock_.now();
        bool touch = false;
        int64_t uid = player::authenticate(tx, req, settings_, now, false, &touch);
        player::UserRow u = player::loadUser(tx, uid);
        needsWrite = touch || wanted(tx, uid, u, now);
        if (!needsWrite) buildReply(tx, uid);
    });
    if (!needsWrite) return Reply::ok(std::move(data));

    db_.transact(storage::Database::Mode::Write, [&](storage::Tx& tx) {
        const int64_t now = clock_.now();
        int64_t uid = player::authenticate(tx, req, settings_, now, true);
        player::UserRow u = player::loadUser(tx, uid);
        if (role && *role != u.role && *role >= 1 && *role <= 3 &&
            player::roleLevel(tx, uid, static_cast<int>(*role)) > 0)
            tx.exec("UPDATE users SET now_use_role = ? WHERE uid = ?", {int64_t{*role}, uid});
        if (pet && *pet != u.pet && *pet >= 1 && *pet <= 14 &&
            player::petLevel(tx, uid, static_cast<int>(*pet)) > 0)
            tx.exec("UPDATE users SET now_use_pet = ? WHERE uid = ?", {int64_t{*pet}, uid});
        if (meat && *meat >= 0 && *meat < player::meatNow(economy_, u.meat, u.meatTime, now).meat)
            player::setMeat(tx, economy_, uid, *meat, "HeartBeat", now);
        buildReply(tx, uid);
    });
    return Reply::ok(std::move(data));
}

Reply GameService::countdown(const Request& req) {
    nlohmann::json data;
    db_.transact(storage::Database::Mode::Read, [&](storage::Tx& tx) {
        const int64_t now = clock_.now();
        int64_t uid = player::authenticate(tx, req, settings_, now, false);
        player::UserRow u = player::loadUser(tx, uid);
        player::Meat m = player::meatNow(economy_, u.meat, u.meatTime, now);
        data = {{"meat", m.meat},
                {"countdown", player::meatCountdown(economy_, m, now)},
                {"cooling_time", economy_.meatRefillSeconds}};
    });
    return Reply::ok(std::move(data));
}

}  // namespace lumba::server
