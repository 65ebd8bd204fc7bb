// ExchangeGoods, RoleUpgrade, PetUpgrade, BuyPet and UnlockCheckpoint: every price comes from
// the economy, whatever the game believes it paid.
#include <sodium.h>

#include "server/core/Errors.h"
#include "server/game/GameService.h"
#include "server/game/Player.h"

namespace lumba::server {

using storage::Database;
using storage::Tx;

// Sells one item named by good_id, which may be a shop good, a gold offer or a meat offer. The id
// is looked up in all three before the transaction opens, so an id that none of them knows is
// refused without touching the database. Inside, the branches run from the most special case to
// the least, and just one of them pays and delivers.
Reply GameService::exchangeGoods(const Request& req) {
    auto goodId = req.intValue("good_id");
    if (!goodId) return Reply::error(ret::kBadRequest, desc::kBadRequest);
    const int id = *goodId;
    const GoodPrice* good = economy_.good(id);
    const Offer* goldOffer = economy_.goldOffer(id);
    const Offer* meatOffer = economy_.meatOffer(id);
    if (!good && !goldOffer && !meatOffer) return Reply::error(ret::kBadRequest, desc::kBadRequest);
    // Declared outside the lambda because the lambda fills it and the reply is built from it only
    // after transact has returned. A GameError thrown inside skips that last step, so no success
    // reply can come from a refused purchase.
    nlohmann::json data;
    db_.transact(Database::Mode::Write, [&](Tx& tx) {
        const int64_t now = clock_.now();
        int64_t uid = player::authenticate(tx, req, settings_, now, true);
        // Starts the text handed to each balance change, so good 12 gives "ExchangeGoods:12". The
        // branches below append the payment's txn or ":ticket" to tell the ways of paying apart.
        const std::string reason = "ExchangeGoods:" + std::to_string(id);
        if (good && good->currency == Currency::RealMoney) {
            // Sold for real money: only a confirmed payment of this player delivers it.
            auto payment = player::consumePayment(tx, uid, {id}, now);
            if (!payment) throw GameError(ret::kNoPayment, desc::kNoPayment);
            // A confirmed payment delivers at least one piece: number 0 still gives 1, and number
            // 3 gives 3.
            player::adjustGood(tx, uid, id, std::max<int64_t>(1, payment->number),
                               reason + ":" + payment->txn, now);
        } else if (id == 1 && player::adjustGood(tx, uid, 1, 0, "", now) > 0) {
            // A lottery ticket the player owns (the gift pack grants them) pays for the draw.
            player::adjustGood(tx, uid, 1, -1, reason + ":ticket", now);
        } else if (good) {
            // Reached for the lottery only when no ticket is held, since the branch above takes
            // that case. The draw then costs the good's price, and no good is added for it.
            player::pay(tx, uid, good->currency, good->price, reason, now);
            if (id != 1) player::adjustGood(tx, uid, id, 1, reason, now);  // 1 is the lottery
        } else if (goldOffer) {
            // Gold is bought with Coin and credited to "money", so this branch moves two balances
            // of the same player under one reason.
            player::pay(tx, uid, Currency::Coin, goldOffer->price, reason, now);
            player::adjust(tx, uid, "money", goldOffer->number, reason, now);
        } else {
            player::UserRow u = player::loadUser(tx, uid);
            // The stored meat is only valid together with meatTime, so the amount held now is
            // worked out before it is compared or added to.
            int64_t have = player::meatNow(economy_, u.meat, u.meatTime, now).meat;
            // A purchase that would pass the maximum is refused whole, not cut down. If meatMax
            // were 100 and the offer gave 10, a player with 90 could buy and one with 91 could
            // not. The check stands before pay, so a refusal costs nothing.
            if (have + meatOffer->number > economy_.meatMax)
                throw GameError(ret::kNotAllowed, "体力已满");
            player::pay(tx, uid, Currency::Coin, meatOffer->price, reason, now);
            player::setMeat(tx, economy_, uid, have + meatOffer->number, reason, now);
        }
        // Loaded after the branches have run, because the reply must show the balances they left
        // behind.
        player::UserRow u = player::loadUser(tx, uid);
        nlohmann::json prop = nlohmann::json::array();
        if (good) prop.push_back(player::propShopJson(economy_, id));
        // Adjusting a good by 0 serves as a read of the amount held, here as in the ticket test
        // above. Gold and meat offers are not goods, so they answer number 0 and an empty prop.
        data = {{"money", u.money},
                {"coin", u.coin},
                {"meat", player::meatNow(economy_, u.meat, u.meatTime, now).meat},
                {"good_id", id},
                {"number", good ? player::adjustGood(tx, uid, id, 0, "", now) : 0},
                {"prop", std::move(prop)}};
    });
    return Reply::ok(std::move(data));
}

// Raises one role by a single level. The current level, read inside the write transaction, decides
// both the price and whether a further level exists; the request only names the role.
Reply GameService::roleUpgrade(const Request& req) {
    auto roleId = req.integer("role_id");
    if (!roleId || *roleId < 1 || *roleId > 3)
        return Reply::error(ret::kBadRequest, desc::kBadRequest);
    nlohmann::json data;
    db_.transact(Database::Mode::Write, [&](Tx& tx) {
        const int64_t now = clock_.now();
        int64_t uid = player::authenticate(tx, req, settings_, now, true);
        int level = player::roleLevel(tx, uid, static_cast<int>(*roleId));
        if (level < 1) throw GameError(ret::kNotAllowed, "角色尚未解锁");
        // The tier is looked up by the level being left, not the one being reached. No tier for it
        // means there is nothing more to buy.
        const UpgradeTier* tier = economy_.roleUpgrade.tierFor(level);
        if (!tier) throw GameError(ret::kMaxLevel, "您已经满级了");
        const std::string reason =
            "RoleUpgrade:" + std::to_string(*roleId) + ":" + std::to_string(level);
        // Must use the level read before the UPDATE: going from 4 to 5 costs the price of level 4,
        // with the reason ending in ":4". Roles have no grades of their own, so the second
        // argument is fixed at 1, where petUpgrade passes the pet's grade.
        player::pay(tx, uid, tier->currency, economy_.roleUpgrade.price(level, 1), reason, now);
        tx.exec("UPDATE roles SET level = level + 1 WHERE uid = ? AND role_id = ?",
                {uid, int64_t{*roleId}});
        player::UserRow u = player::loadUser(tx, uid);
        data = {{"money", u.money}, {"coin", u.coin}};
    });
    return Reply::ok(std::move(data));
}

// Works as roleUpgrade does, on the pets table and with a price that also depends on the pet's
// grade.
Reply GameService::petUpgrade(const Request& req) {
    auto petId = req.integer("pet_id");
    if (!petId || *petId < 1 || *petId > 14)
        return Reply::error(ret::kBadRequest, desc::kBadRequest);
    nlohmann::json data;
    db_.transact(Database::Mode::Write, [&](Tx& tx) {
        const int64_t now = clock_.now();
        int64_t uid = player::authenticate(tx, req, settings_, now, true);
        int level = player::petLevel(tx, uid, static_cast<int>(*petId));
        // Level 0 marks a pet the player does not own. Such a pet is obtained through buyPet,
        // which sets it to level 1, and cannot be upgraded into existence here.
        if (level < 1) throw GameError(ret::kNotAllowed, "您还没有这只宠物");
        const UpgradeTier* tier = economy_.petUpgrade.tierFor(level);
        if (!tier) throw GameError(ret::kMaxLevel, "您的宠物已经顶级");
        const int grade = economy_.petGrade(static_cast<int>(*petId));
        const std::string reason =
            "PetUpgrade:" + std::to_string(*petId) + ":" + std::to_string(level);
        player::pay(tx, uid, tier->currency, economy_.petUpgrade.price(level, grade), reason, now);
        tx.exec("UPDATE pets SET level = level + 1 WHERE uid = ? AND pet_id = ?",
                {uid, int64_t{*petId}});
        player::UserRow u = player::loadUser(tx, uid);
        data = {{"money", u.money}, {"coin", u.coin}};
    });
    return Reply::ok(std::move(data));
}

// Sells an egg. The coin value in the request only selects the tier whose price equals it; a value
// matching no tier is refused, and the amount charged is the tier's own price.
Reply GameService::buyPet(const Request& req) {
    auto price = req.intValue("coin");
    const EggTier* egg = price ? economy_.eggByPrice(*price) : nullptr;
    if (!egg) return Reply::error(ret::kBadRequest, desc::kBadRequest);
    nlohmann::json data;
    db_.transact(Database::Mode::Write, [&](Tx& tx) {
        const int64_t now = clock_.now();
        int64_t uid = player::authenticate(tx, req, settings_, now, true);
        // Collects the tier's pets still below level 1, so the draw cannot hatch a duplicate.
        std::vector<int> open;
        for (int p : egg->pets)
            if (player::petLevel(tx, uid, p) < 1) open.push_back(p);
        // Must come before the payment and the draw: with nothing left to hatch the player would
        // pay for nothing, and indexing the empty list would be out of bounds.
        if (open.empty()) throw GameError(egg->fullRet, egg->fullDesc);
        player::pay(tx, uid, Currency::Coin, egg->price, "BuyPet:" + std::to_string(egg->price),
                    now);
        // Which pet hatches is the server's draw among the tier's pets not yet owned.
        int pet = open[randombytes_uniform(static_cast<uint32_t>(open.size()))];
        // An UPDATE creates no row, so the player's row for this pet has to exist already, at a
        // level below 1.
        tx.exec("UPDATE pets SET level = 1 WHERE uid = ? AND pet_id = ?", {uid, int64_t{pet}});
        player::UserRow u = player::loadUser(tx, uid);
        data = {{"coin", u.coin}, {"pet", {{"pet_id", pet}, {"level", 1}}}};
    });
    return Reply::ok(std::move(data));
}

// Opens a chapter for coins, in order: each one needs its predecessor open. The chapter index
// counts from 0 in the economy but from 1 in the tables, hence the + 1 in the queries.
Reply GameService::unlockCheckpoint(const Request& req) {
    const std::string* key = req.find("bigCheck");
    int chapter = key ? economy_.chapterIndex(*key) : -1;
    if (chapter < 0) return Reply::error(ret::kBadRequest, desc::kBadRequest);
    nlohmann::json data;
    db_.transact(Database::Mode::Write, [&](Tx& tx) {
        const int64_t now = clock_.now();
        int64_t uid = player::authenticate(tx, req, settings_, now, true);
        // Takes the 0-based index, and a missing row reads as 0, which counts as locked.
        auto state = [&](int c) {
            auto r = tx.queryOne("SELECT state FROM chapters WHERE uid = ? AND chapter = ?",
                                 {uid, int64_t{c + 1}});
            return r ? r->i(0) : 0;
        };
        if (state(chapter) == 1) throw GameError(ret::kAlreadyDone, "该章节已经解锁");
        // The first chapter has no predecessor, and testing chapter > 0 first keeps index -1 from
        // being looked up.
        if (chapter > 0 && state(chapter - 1) != 1)
            throw GameError(ret::kNotAllowed, "请先解锁上一章节");
        const Chapter& ch = economy_.chapters[chapter];
        const std::string reason = "UnlockCheckpoint:" + ch.key;
        player::pay(tx, uid, Currency::Coin, ch.unlockCoin, reason, now);
        tx.exec("UPDATE chapters SET state = 1 WHERE uid = ? AND chapter = ?",
                {uid, int64_t{chapter + 1}});
        // Opening the chapter switches on its first stage only; the others are left as they are.
        tx.exec("UPDATE stages SET is_on = 1 WHERE uid = ? AND chapter = ? AND stage = 1",
                {uid, int64_t{chapter + 1}});
        // Credited after the price is taken, so the reward cannot help to pay for its own unlock.
        // Its separate reason keeps the two coin movements distinguishable.
        if (ch.unlockReward > 0)
            player::adjust(tx, uid, "coin", ch.unlockReward, reason + ":reward", now);
        player::UserRow u = player::loadUser(tx, uid);
        data = {{"coin", u.coin},
                {"reward", ch.unlockReward},
                {"checkpoint", player::checkpointJson(tx, economy_, uid)},
                {"role", player::rolesJson(tx, uid)}};
    });
    return Reply::ok(std::move(data));
}

}  // namespace lumba::server
