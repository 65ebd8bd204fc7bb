// PayConfirm (the payment sandbox or provider records a confirmed payment), and the three
// deliveries the game asks for after a purchase: BuyCoin, GiftPacks and the bucket through
// ExchangeGoods (Shop.cpp). Each payment is delivered once, however often it is reported.
#include <sodium.h>

#include "server/core/Errors.h"
#include "server/game/GameService.h"
#include "server/game/PaymentSignature.h"
#include "server/game/Player.h"

namespace lumba::server {

using storage::Database;
using storage::Tx;

Reply GameService::payConfirm(const Request& req) {
    if (settings_.paymentSecret.empty()) return Reply::error(ret::kNotAllowed, "支付确认未开启");
    auto uid = req.integer("uid");
    auto goodId = req.intValue("good_id");
    auto number = req.integer("number");
    const std::string* txn = req.find("txn");
    const std::string* sig = req.find("sig");
    if (!uid || !goodId || !number || !txn || !sig || txn->empty() || txn->size() > 64 ||
        *number < 1 || *number > 1000)
        return Reply::error(ret::kBadRequest, desc::kBadRequest);
    const std::string expected =
        paymentSignature(settings_.paymentSecret, *uid, *goodId, *number, *txn);
    if (sig->size() != expected.size() ||
        sodium_memcmp(sig->data(), expected.data(), expected.size()) != 0)
        return Reply::error(ret::kNotAllowed, "签名错误");
    const int id = *goodId;
    if (id != 3 && id != economy_.giftPackGoodId && !economy_.diamondPack(id))
        return Reply::error(ret::kBadRequest, desc::kBadRequest);
    // Only a bucket payment carries a count; a diamond or gift pack is always one pack.
    if (id != 3 && *number != 1) return Reply::error(ret::kBadRequest, desc::kBadRequest);
    nlohmann::json data;
    db_.transact(Database::Mode::Write, [&](Tx& tx) {
        const int64_t now = clock_.now();
        if (!tx.queryOne("SELECT uid FROM users WHERE uid = ?", {int64_t{*uid}}))
            throw GameError(ret::kBadRequest, desc::kBadRequest);
        tx.exec(
            "INSERT INTO payments (txn, uid, good_id, number, status, created_at)"
            " VALUES (?, ?, ?, ?, 'confirmed', ?) ON CONFLICT DO NOTHING",
            {*txn, int64_t{*uid}, int64_t{id}, int64_t{*number}, now});
        auto r =
            tx.queryOne("SELECT uid, good_id, number, status FROM payments WHERE txn = ?", {*txn});
        // A repeated confirmation is answered as before; a different payment under a used id is
        // refused.
        if (!r || r->i(0) != *uid || r->i(1) != id || r->i(2) != *number)
            throw GameError(ret::kNotAllowed, "交易号已被使用");
        data = {{"txn", *txn}, {"status", r->s(3)}};
    });
    return Reply::ok(std::move(data));
}

Reply GameService::buyCoin(const Request& req) {
    auto goodId = req.intValue("good_id");
    if (!goodId) return Reply::error(ret::kBadRequest, desc::kBadRequest);
    std::vector<int> packs;
    if (*goodId == 0) {
        // The game reports an amount it could not map to a pack: deliver any paid pack.
        for (const Offer& o : economy_.diamondPacks) packs.push_back(o.goodId);
    } else if (economy_.diamondPack(*goodId)) {
        packs.push_back(*goodId);
    } else {
        return Reply::error(ret::kBadRequest, desc::kBadRequest);
    }
    nlohmann::json data;
    db_.transact(Database::Mode::Write, [&](Tx& tx) {
        const int64_t now = clock_.now();
        int64_t uid = player::authenticate(tx, req, settings_, now, true);
        auto payment = player::consumePayment(tx, uid, packs, now);
        if (!payment) throw GameError(ret::kNoPayment, desc::kNoPayment);
        const Offer* pack = economy_.diamondPack(payment->goodId);
        player::adjust(tx, uid, "coin", pack->number, "BuyCoin:" + payment->txn, now);
        player::UserRow u = player::loadUser(tx, uid);
        data = {{"money", u.money}, {"coin", u.coin}};
    });
    return Reply::ok(std::move(data));
}

Reply GameService::giftPacks(const Request& req) {
    nlohmann::json data;
    db_.transact(Database::Mode::Write, [&](Tx& tx) {
        const int64_t now = clock_.now();
        int64_t uid = player::authenticate(tx, req, settings_, now, true);
        auto payment = player::consumePayment(tx, uid, {economy_.giftPackGoodId}, now);
        if (!payment) throw GameError(ret::kNoPayment, desc::kNoPayment);
        for (const RewardItem& item : economy_.giftPackItems)
            player::grant(tx, uid, item, "GiftPacks:" + payment->txn, now);
        player::UserRow u = player::loadUser(tx, uid);
        data = {
            {"money", u.money}, {"coin", u.coin}, {"user_goods", player::userGoodsJson(tx, uid)}};
    });
    return Reply::ok(std::move(data));
}

}  // namespace lumba::server
