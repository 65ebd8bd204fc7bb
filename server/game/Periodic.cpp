// HeartBeat and Countdown: the two requests the game's timers send. HeartBeat is read-only in
// the usual case (nothing changed), so it scales with the readers instead of the one writer.
#include <iterator>
#include <optional>

#include "server/core/Errors.h"
#include "server/game/GameService.h"
#include "server/game/Player.h"

namespace lumba::server {

Reply GameService::heartBeat(const Request& req) {
    auto role = req.integer("now_use_role");
    auto pet = req.integer("now_use_pet");
    // The reported `meat` is the game's own count and is not read: the server keeps the meat
    // (refills by time, endless runs charged at StartRun), so a stale value erases nothing.
    nlohmann::json data;
    // Filled in place (an initializer list would build and copy every pair first): every
    // player sends this request, and its reply is most of what it costs.
    const auto buildReply = [&](const player::UserRow& u, int64_t now, nlohmann::json payments) {
        const player::Meat m = player::meatNow(economy_, u.meat, u.meatTime, now);
        const int64_t refresh = economy_.rankRefreshSeconds;
        data = nlohmann::json::object();
        auto& fields = data.get_ref<nlohmann::json::object_t&>();
        fields.emplace("money", u.money);
        fields.emplace("coin", u.coin);
        fields.emplace("meat", m.meat);
        fields.emplace("countdown", player::meatCountdown(economy_, m, now));
        fields.emplace("cooling_time", economy_.meatRefillSeconds);
        fields.emplace("rankcd", refresh - (now % refresh));
        auto& counts = payments.get_ref<nlohmann::json::object_t&>();
        fields.insert(std::make_move_iterator(counts.begin()),
                      std::make_move_iterator(counts.end()));
    };
    // What the heartbeat may change: the chosen role and pet (only ones the player owns).
    const auto roleChange = [&](const player::UserRow& u) {
        return role && *role != u.role && *role >= 1 && *role <= 3;
    };
    const auto petChange = [&](const player::UserRow& u) {
        return pet && *pet != u.pet && *pet >= 1 && *pet <= 14;
    };

    // The usual heartbeat changes nothing: one statement of one read transaction answers it.
    // The reply is built after the read transaction: it holds its snapshot of the log no
    // longer than the statement needs.
    std::optional<player::PlayerView> view;
    int64_t readAt = 0;
    db_.transact(storage::Database::Mode::Read, [&](storage::Tx& tx) {
        readAt = clock_.now();
        view = player::viewPlayer(tx, economy_, req, settings_, readAt);
    });
    if (!view->touchDue && !roleChange(view->user) && !petChange(view->user)) {
        buildReply(view->user, readAt, std::move(view->payments));
        return Reply::ok(std::move(data));
    }

    db_.transact(storage::Database::Mode::Write, [&](storage::Tx& tx) {
        const int64_t now = clock_.now();
        int64_t uid = player::authenticate(tx, req, settings_, now, true);
        player::UserRow u = player::loadUser(tx, uid);
        if (roleChange(u) && player::roleLevel(tx, uid, static_cast<int>(*role)) > 0)
            tx.exec("UPDATE users SET now_use_role = ? WHERE uid = ?", {int64_t{*role}, uid});
        if (petChange(u) && player::petLevel(tx, uid, static_cast<int>(*pet)) > 0)
            tx.exec("UPDATE users SET now_use_pet = ? WHERE uid = ?", {int64_t{*pet}, uid});
        buildReply(u, now, player::pendingPayments(tx, economy_, uid));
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
