// HeartBeat and Countdown: the two requests the game's timers send. HeartBeat is read-only in
// the usual case (nothing changed), so it scales with the readers instead of the one writer.
#include "server/core/Errors.h"
#include "server/game/GameService.h"
#include "server/game/Player.h"

namespace lumba::server {

Reply GameService::heartBeat(const Request& req) {
    auto role = req.integer("now_use_role");
    auto pet = req.integer("now_use_pet");
    auto meat = req.integer("meat");
    nlohmann::json data;
    const auto buildReply = [&](storage::Tx& tx, int64_t uid, int64_t money, int64_t coin) {
        // Pending deliveries in one query: gift packs and buckets paid but not yet delivered.
        auto r = tx.queryOne(
            "SELECT COALESCE(SUM(CASE WHEN good_id = ? THEN 1 ELSE 0 END), 0),"
            " COALESCE(SUM(CASE WHEN good_id = 3 THEN 1 ELSE 0 END), 0)"
            " FROM payments WHERE uid = ? AND status = 'confirmed'",
            {int64_t{economy_.giftPackGoodId}, uid});
        data = {{"money", money},
                {"coin", coin},
                {"giftpacks", r ? r->i(0) : 0},
                {"bucket", r ? r->i(1) : 0}};
    };
    // What the heartbeat may change: the chosen role and pet (only ones the player owns) and the
    // meat (only downwards: the game spends it locally and reports the rest).
    const auto roleChange = [&](const player::UserRow& u) {
        return role && *role != u.role && *role >= 1 && *role <= 3;
    };
    const auto petChange = [&](const player::UserRow& u) {
        return pet && *pet != u.pet && *pet >= 1 && *pet <= 14;
    };
    const auto meatChange = [&](const player::UserRow& u, int64_t now) {
        return meat && *meat >= 0 &&
               *meat < player::meatNow(economy_, u.meat, u.meatTime, now).meat;
    };

    // The usual heartbeat changes nothing: one read transaction answers it.
    bool needsWrite = false;
    db_.transact(storage::Database::Mode::Read, [&](storage::Tx& tx) {
        const int64_t now = clock_.now();
        bool touch = false;
        int64_t uid = player::authenticate(tx, req, settings_, now, false, &touch);
        player::UserRow u = player::loadUser(tx, uid);
        needsWrite = touch || roleChange(u) || petChange(u) || meatChange(u, now);
        if (!needsWrite) buildReply(tx, uid, u.money, u.coin);
    });
    if (!needsWrite) return Reply::ok(std::move(data));

    db_.transact(storage::Database::Mode::Write, [&](storage::Tx& tx) {
        const int64_t now = clock_.now();
        int64_t uid = player::authenticate(tx, req, settings_, now, true);
        player::UserRow u = player::loadUser(tx, uid);
        if (roleChange(u) && player::roleLevel(tx, uid, static_cast<int>(*role)) > 0)
            tx.exec("UPDATE users SET now_use_role = ? WHERE uid = ?", {int64_t{*role}, uid});
        if (petChange(u) && player::petLevel(tx, uid, static_cast<int>(*pet)) > 0)
            tx.exec("UPDATE users SET now_use_pet = ? WHERE uid = ?", {int64_t{*pet}, uid});
        if (meatChange(u, now)) player::setMeat(tx, economy_, uid, *meat, "HeartBeat", now);
        buildReply(tx, uid, u.money, u.coin);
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
