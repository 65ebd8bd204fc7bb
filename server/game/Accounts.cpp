// AutoRegister, Register, Login and ModifyInfo.
#include "server/auth/SessionKeys.h"
#include "server/core/Errors.h"
#include "server/game/GameService.h"
#include "server/game/NameRules.h"
#include "server/game/Player.h"

namespace lumba::server {

namespace {

// Length counts bytes, 6 to 30 inclusive, so two three-byte UTF-8 characters already pass. The
// unsigned char matters: where plain char is signed, bytes from 0x80 up would be negative, fall
// below 0x20 and be refused as control characters.
bool validCredential(const std::string& s) {
    if (s.size() < 6 || s.size() > 30) return false;
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

nlohmann::json accountJson(int64_t uid, const std::string& user, const std::string& password) {
    return {{"uid", uid}, {"user", user}, {"password", password}};
}

// What the gift pack panel shows: its price in yuan and what it grants.
nlohmann::json giftPackJson(const Economy& eco) {
    nlohmann::json items = nlohmann::json::array();
    for (const RewardItem& item : eco.giftPackItems)
        items.push_back({{"good_id", item.goodId}, {"number", item.number}});
    return {{"price", eco.giftPackPrice}, {"items", std::move(items)}};
}

}  // namespace

// Creates an account with a generated name and password. Only the hash goes to createPlayer, so
// the client must keep the password from this reply. The limiter is asked before any hashing or
// database work, as in registerAccount and login.
Reply GameService::autoRegister(const Request& req) {
    if (!accountLimiter_.allow(req.ip)) return Reply::error(ret::kTooMany, desc::kTooMany);
    const std::string password = randomToken(16);
    // Hashed once, outside the loop and the transaction: a name collision then costs only another
    // insert, and no write transaction waits for the hash.
    const std::string hash = hashPassword(password, settings_.hashCost);
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::string user = "lb" + randomToken(12);
        try {
            int64_t uid = 0;
            db_.transact(storage::Database::Mode::Write, [&](storage::Tx& tx) {
                uid = player::createPlayer(tx, economy_, user, hash, false, clock_.now());
            });
            return Reply::ok(accountJson(uid, user, password));
        } catch (const storage::DbUniqueViolation&) {
            // a random name collided; draw another
        }
    }
    return Reply::error(ret::kBusy, desc::kBusy);
}

Reply GameService::registerAccount(const Request& req) {
    if (!accountLimiter_.allow(req.ip)) return Reply::error(ret::kTooMany, desc::kTooMany);
    const std::string* user = req.find("user");
    const std::string* password = req.find("password");
    if (!user || !password || !validCredential(*user) || !validCredential(*password))
        return Reply::error(ret::kBadCredentials, desc::kBadCredentials);
    if (!isShowableName(*user) || hasReservedPrefix(*user))
        return Reply::error(ret::kBadCredentials, "帐号名不合法");
    bool taken = false;
    // This read spares the hash and the write for a name already in use. It reserves nothing:
    // another request can take the name before the insert below, and the unique violation then
    // gives the same reply.
    db_.transact(storage::Database::Mode::Read, [&](storage::Tx& tx) {
        taken = tx.queryOne("SELECT uid FROM users WHERE user_name = ?", {*user}).has_value();
    });
    if (taken) return Reply::error(ret::kNameTaken, desc::kNameTaken);
    const std::string hash = hashPassword(*password, settings_.hashCost);
    try {
        int64_t uid = 0;
        db_.transact(storage::Database::Mode::Write, [&](storage::Tx& tx) {
            uid = player::createPlayer(tx, economy_, *user, hash, false, clock_.now());
        });
        return Reply::ok(accountJson(uid, *user, *password));
    } catch (const storage::DbUniqueViolation&) {
        return Reply::error(ret::kNameTaken, desc::kNameTaken);
    }
}

// Works in separate transactions: find the account, settle the password (creating a platform
// account if needed), then open the session and build the snapshot of player and shop data. uid
// stays 0 until an account is found.
Reply GameService::login(const Request& req) {
    if (!accountLimiter_.allow(req.ip)) return Reply::error(ret::kTooMany, desc::kTooMany);
    const std::string* user = req.find("user");
    const std::string* password = req.find("password");
    if (!user || !password || user->empty() || user->size() > 64 || password->size() > 64)
        return Reply::error(ret::kWrongLogin, desc::kWrongLogin);

    const std::string& dummy = dummyHash();  // checked instead for an unknown name
    // Find the account: a regular one by name, else (with the platform password) a platform one.
    int64_t uid = 0;
    std::string hash;
    bool platform = false;
    db_.transact(storage::Database::Mode::Read, [&](storage::Tx& tx) {
        if (auto r =
                tx.queryOne("SELECT uid, password_hash FROM users WHERE user_name = ?", {*user})) {
            uid = r->i(0);
            hash = r->s(1);
        }
    });
    // Tried only when the read found no account of this exact name. The non-empty test matters
    // because an empty password passes the checks above and would equal an unset setting.
    if (uid == 0 && *password == settings_.platformPassword &&
        !settings_.platformPassword.empty()) {
        if (!settings_.allowPlatformLogin)
            return Reply::error(ret::kPlatformOff, desc::kPlatformOff);
        platform = true;
    }

    if (!platform) {
        // The order of the two tests is needed: verifying first makes an unknown name cost a hash
        // check like a known one. The uid test then refuses it even if the password happened to
        // fit dummy.
        if (!verifyPassword(*password, uid ? hash : dummy) || uid == 0)
            return Reply::error(ret::kWrongLogin, desc::kWrongLogin);
    } else {
        const std::string platformUser = std::string(kPlatformPrefix) + *user;
        db_.transact(storage::Database::Mode::Write, [&](storage::Tx& tx) {
            // The prefixed name is the one stored, so a later platform login with the same user
            // finds this row and reuses its uid.
            if (auto r = tx.queryOne("SELECT uid FROM users WHERE user_name = ?", {platformUser}))
                uid = r->i(0);
            else
                uid = player::createPlayer(tx, economy_, platformUser, "platform", true,
                                           clock_.now());
        });
    }

    const std::string key = newSessionKey();
    nlohmann::json data;
    db_.transact(storage::Database::Mode::Write, [&](storage::Tx& tx) {
        const int64_t now = clock_.now();
        const int64_t day = utcDay(now);
        // Locks the player's row until the transaction ends, so two logins of one player take
        // turns. Otherwise both could delete the old session before either inserts its own.
        tx.exec("SELECT uid FROM users WHERE uid = ? FOR UPDATE", {uid});
        // One live session per player: the new key replaces (and so ends) the old one.
        tx.exec("DELETE FROM sessions WHERE uid = ?", {uid});
        tx.exec("INSERT INTO sessions (uid, key_hash, created_at, last_seen) VALUES (?, ?, ?, ?)",
                {uid, sessionKeyDigest(key), now, now});
        player::UserRow u = player::loadUser(tx, uid);
        player::Meat meat = player::meatNow(economy_, u.meat, u.meatTime, now);
        player::ensureTasks(tx, economy_, uid, day);

        // Seven-day login calendar: the cycle goes on while the player claims on consecutive
        // days and starts again at day 1 otherwise.
        bool claimedToday = u.rewardDay == day;
        // rewardIndex is the last day claimed. Claimed yesterday at 3 gives 4; yesterday at 7
        // gives 1, as the calendar has seven days; two days ago at 3 gives 1; today at 4 stays 4.
        int64_t todayIndex = claimedToday                                    ? u.rewardIndex
                             : (u.rewardDay == day - 1 && u.rewardIndex < 7) ? u.rewardIndex + 1
                                                                             : 1;
        nlohmann::json rewardList = nlohmann::json::object();
        for (int d = 1; d <= 7; ++d) {
            const RewardItem& item = economy_.loginRewards[d - 1];
            // With todayIndex 4, days 1 to 3 are marked taken, and day 4 only if it was claimed
            // today.
            int isGet = d < todayIndex || (d == todayIndex && claimedToday) ? 1 : 0;
            rewardList[std::to_string(d)] = {
                {"good_id", item.goodId}, {"number", item.number}, {"is_get", isGet}};
        }

        nlohmann::json prop = nlohmann::json::array();
        for (const GoodPrice& g : economy_.goods)
            prop.push_back(player::propShopJson(economy_, g.goodId));
        // Offer has no currency field, so the caller passes the Currency number: 2 (diamonds) for
        // gold and meat offers, 3 (real money) for diamond packs.
        auto offerList = [](const std::vector<Offer>& offers, int currency) {
            nlohmann::json a = nlohmann::json::array();
            for (const Offer& o : offers)
                a.push_back({{"good_id", o.goodId},
                             {"price", o.price},
                             {"currency", currency},
                             {"number", o.number}});
            return a;
        };
        // A divisor below, so it must not be 0. rankcd is the time to its next multiple: with
        // 1800, 300 seconds past a multiple gives 1500, and exactly on one gives 1800, not 0.
        const int64_t refresh = economy_.rankRefreshSeconds;
        // Two flags read backwards: rank_mack is 0 when a rank reward is waiting, and dayis_get is
        // 0 once today's reward is claimed.
        data = {
            {"head_id", u.headId},
            {"name", u.name},
            {"rank_mack", player::rankRewardWaiting(tx, economy_, uid, now) ? 0 : 1},
            {"sex", u.sex},
            {"coin", u.coin},
            {"money", u.money},
            {"skey", key},
            {"uid", uid},
            {"announce", economy_.announce},
            {"cooling_time", economy_.meatRefillSeconds},
            {"countdown", player::meatCountdown(economy_, meat, now)},
            {"rankcd", refresh - (now % refresh)},
            {"rankcountdown", refresh},
            {"meat", meat.meat},
            {"now_use_role", u.role},
            {"now_use_pet", u.pet},
            {"fraction_history_high", u.best},
            {"daily_tasks", player::dailyTasksJson(tx, economy_, uid, day)},
            {"user_goods", player::userGoodsJson(tx, uid)},
            {"prop", std::move(prop)},
            {"exchange_money", offerList(economy_.goldOffers, 2)},
            {"exchange_meat", offerList(economy_.meatOffers, 2)},
            {"exchange_coin", offerList(economy_.diamondPacks, 3)},
            {"reward_list", std::move(rewardList)},
            {"dayis_get", claimedToday ? 0 : 1},
            {"checkpoint", player::checkpointJson(tx, economy_, uid)},
            {"role", player::rolesJson(tx, uid)},
            {"pet", player::petsJson(tx, economy_, uid)},
            {"giftpack", giftPackJson(economy_)},
        };
        data.update(player::pendingPayments(tx, economy_, uid));
    });
    return Reply::ok(std::move(data));
}

// Name and avatar are both required and written together, so a client changing one must send the
// other too. The name limit is 30 bytes, which is ten three-byte characters.
Reply GameService::modifyInfo(const Request& req) {
    auto headId = req.integer("head_id");
    const std::string* name = req.find("name");
    // The settings screen sends the 1-based avatar number; Login hands out the 0-based one.
    if (!headId || *headId < 1 || *headId > 12)
        return Reply::error(ret::kBadRequest, desc::kBadRequest);
    if (!name || name->size() > 30 || !isShowableName(*name))
        return Reply::error(ret::kBadName, "昵称不合法");
    db_.transact(storage::Database::Mode::Write, [&](storage::Tx& tx) {
        int64_t uid = player::authenticate(tx, req, settings_, clock_.now(), true);
        // An avatar sent as 1 to 12 is stored as 0 to 11, the form login returns.
        tx.exec("UPDATE users SET name = ?, head_id = ? WHERE uid = ?", {*name, *headId - 1, uid});
    });
    return Reply::ok(nlohmann::json::object());
}

}  // namespace lumba::server
