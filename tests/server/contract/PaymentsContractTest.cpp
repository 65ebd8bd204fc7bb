// PayConfirm (the payment sandbox's record of a confirmed payment), BuyCoin, GiftPacks and the
// bucket: each confirmed payment of the player is delivered exactly once.
#include "server/game/PaymentSignature.h"
#include "tests/server/contract/ContractFixture.h"

namespace lumba::server::test {
namespace {

using Payments = Contract;

TEST_P(Payments, PayConfirmNeedsTheSecretsSignature) {
    Player p = server->newPlayer();
    HttpResult ok = server->confirmPayment(p.uid, 21, 1, "txn-1");
    ASSERT_EQ(ok.ret(), 0) << ok.body;
    EXPECT_TRUE(hasShape(ok.data(), {{"txn", J::Str}, {"status", J::Str}}));
    EXPECT_EQ(ok.data()["status"], "confirmed");
    // Every field is right and the transaction id is new, so only the wrong secret can cause the
    // refusal.
    const std::string forged = paymentSignature("wrong-secret", p.uid, 21, 1, "txn-2");
    EXPECT_EQ(get("PayConfirm?uid=" + std::to_string(p.uid) +
                  "&good_id=21&number=1&txn=txn-2&sig=" + forged)
                  .ret(),
              6);
    // A signature covers every field.
    const std::string sig = paymentSignature(kPaymentSecret, p.uid, 21, 1, "txn-3");
    // Signed for good 21 but sent with good 22, so the signature no longer fits.
    EXPECT_EQ(
        get("PayConfirm?uid=" + std::to_string(p.uid) + "&good_id=22&number=1&txn=txn-3&sig=" + sig)
            .ret(),
        6);
    EXPECT_EQ(server->confirmPayment(p.uid, 5, 1, "txn-4").ret(), 1);   // not sold for money
    // A transaction id is bound to its first report: the same id with another good is refused with
    // 6, while an identical repeat succeeds without a second row.
    EXPECT_EQ(server->confirmPayment(p.uid, 20, 1, "txn-1").ret(), 6);  // id already used
    EXPECT_EQ(server->confirmPayment(p.uid, 21, 1, "txn-1").ret(), 0);  // same report again
    // Only txn-1 was stored. The count has no uid filter, so it also proves that no refused report
    // left a row for anyone.
    EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM payments"), 1);
}

TEST_P(Payments, BuyCoinCreditsEachPaymentOnce) {
    Player p = server->newPlayer();
    // Code 9 means no undelivered payment matches the request.
    EXPECT_EQ(get("BuyCoin?" + p.auth() + "&good_id=21").ret(), 9);  // nothing paid yet
    ASSERT_EQ(server->confirmPayment(p.uid, 21, 1, "pay-a").ret(), 0);
    HttpResult r = get("BuyCoin?" + p.auth() + "&good_id=21");
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_TRUE(hasShape(r.data(), {{"money", J::Int}, {"coin", J::Int}}));
    EXPECT_EQ(r.data()["coin"], 40 + 220);
    EXPECT_EQ(coin(p), 40 + 220);
    EXPECT_EQ(get("BuyCoin?" + p.auth() + "&good_id=21").ret(), 9);     // a replay credits nothing
    // The repeated report is accepted, but it must not make the delivered payment available again.
    ASSERT_EQ(server->confirmPayment(p.uid, 21, 1, "pay-a").ret(), 0);  // nor a repeated report
    EXPECT_EQ(get("BuyCoin?" + p.auth() + "&good_id=21").ret(), 9);
    EXPECT_EQ(coin(p), 260);
    // Good id 0 (an amount the game could not name) delivers whichever pack was paid.
    ASSERT_EQ(server->confirmPayment(p.uid, 23, 1, "pay-b").ret(), 0);
    // Pack 23 is waiting, so asking for pack 20 finds nothing and must leave the payment in place
    // for the next call.
    EXPECT_EQ(get("BuyCoin?" + p.auth() + "&good_id=20").ret(), 9);
    EXPECT_EQ(get("BuyCoin?" + p.auth() + "&good_id=0").ret(), 0);
    // The 260 held before plus 390 for pack 23 makes 650.
    EXPECT_EQ(coin(p), 260 + 390);
    // Another player's payment is not this player's.
    Player q = server->newPlayer();
    ASSERT_EQ(server->confirmPayment(q.uid, 20, 1, "pay-c").ret(), 0);
    EXPECT_EQ(get("BuyCoin?" + p.auth() + "&good_id=20").ret(), 9);
    // Good 7 is no diamond pack, so the request itself is invalid (1) rather than unpaid (9).
    EXPECT_EQ(get("BuyCoin?" + p.auth() + "&good_id=7").ret(), 1);
    expectLedgerMatches(p);
}

TEST_P(Payments, EveryUndeliveredPaymentIsReportedUntilDeliveredOnce) {
    Player p = server->newPlayer();
    // A lambda rather than a fixed string, so that each call takes the player's current auth; the
    // login further down may change it.
    const auto beat = [&] { return "HeartBeat?" + p.auth() + "&now_use_role=1&now_use_pet=1"; };
    // Two diamond packs paid; the game's own delivery request was lost.
    ASSERT_EQ(server->confirmPayment(p.uid, 21, 1, "pack-1").ret(), 0);
    ASSERT_EQ(server->confirmPayment(p.uid, 23, 1, "pack-2").ret(), 0);
    EXPECT_EQ(get(beat()).data()["coinpacks"], 2);
    EXPECT_EQ(server->login(p).data()["coinpacks"], 2);
    // Each call delivers one payment, the earliest first: pack 21 brings the balance to 260, then
    // pack 23 brings it to 650. The count in the heartbeat falls by one each time.
    EXPECT_EQ(get("BuyCoin?" + p.auth() + "&good_id=0&pay=unpay").data()["coin"], 40 + 220);
    EXPECT_EQ(get(beat()).data()["coinpacks"], 1);
    EXPECT_EQ(get("BuyCoin?" + p.auth() + "&good_id=0&pay=unpay").data()["coin"], 40 + 220 + 390);
    EXPECT_EQ(get(beat()).data()["coinpacks"], 0);
    EXPECT_EQ(server->login(p).data()["coinpacks"], 0);
    EXPECT_EQ(get("BuyCoin?" + p.auth() + "&good_id=0").ret(), 9);
    EXPECT_EQ(coin(p), 40 + 220 + 390);
    expectLedgerMatches(p);
}

TEST_P(Payments, GiftPackTicketsPayForLotteryDraws) {
    Player p = server->newPlayer();
    ASSERT_EQ(server->confirmPayment(p.uid, 99, 1, "gift-1").ret(), 0);
    ASSERT_EQ(get("GiftPacks?" + p.auth()).ret(), 0);
    EXPECT_EQ(good(p, 1), 8);
    // Read after the pack is opened, because the pack itself adds gold.
    const int64_t gold = money(p);
    HttpResult r = get("ExchangeGoods?" + p.auth() + "&good_id=1");
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_EQ(r.data()["number"], 7) << "the reply tells the tickets left";
    EXPECT_EQ(money(p), gold) << "a ticket pays, not gold";
    // Going through setGood also writes a ledger row, without which the ledger check at the end
    // would be off by seven tickets.
    setGood(p, 1, 0);
    // With no ticket left the same request falls back to its price of 200 gold.
    EXPECT_EQ(get("ExchangeGoods?" + p.auth() + "&good_id=1").data()["money"], gold - 200);
    expectLedgerMatches(p);
}

TEST_P(Payments, HeartBeatReportsUndeliveredGiftPacksAndBuckets) {
    Player p = server->newPlayer();
    // This test never logs in again, so one prebuilt query serves for both heartbeats.
    const std::string beat = "HeartBeat?" + p.auth() + "&now_use_role=1&now_use_pet=1&meat=5";
    ASSERT_EQ(server->confirmPayment(p.uid, 99, 1, "gift-1").ret(), 0);
    ASSERT_EQ(server->confirmPayment(p.uid, 3, 1, "bucket-1").ret(), 0);
    // The two buckets need different transaction ids; a repeated id would count as the same
    // payment.
    ASSERT_EQ(server->confirmPayment(p.uid, 3, 1, "bucket-2").ret(), 0);
    HttpResult hb = get(beat);
    EXPECT_EQ(hb.data()["giftpacks"], 1);
    EXPECT_EQ(hb.data()["bucket"], 2);

    HttpResult g = get("GiftPacks?" + p.auth() + "&pay=unpay");
    ASSERT_EQ(g.ret(), 0) << g.body;
    EXPECT_TRUE(hasShape(g.data(), {{"money", J::Int}, {"coin", J::Int}, {"user_goods", J::Arr}}));
    // The pack holds 320 diamonds, 4000 gold and 8 of the second good in the list, each added to
    // what a new player starts with.
    EXPECT_EQ(g.data()["coin"], 40 + 320);
    EXPECT_EQ(g.data()["money"], 2000 + 4000);
    EXPECT_EQ(g.data()["user_goods"][1]["number"], 1 + 8);
    EXPECT_EQ(get("GiftPacks?" + p.auth()).ret(), 9);

    HttpResult b = get("ExchangeGoods?" + p.auth() + "&good_id=3&pay=unpay");
    ASSERT_EQ(b.ret(), 0) << b.body;
    // One bucket per request, although two are paid: the other stays undelivered and is reported
    // by the next heartbeat.
    EXPECT_EQ(b.data()["number"], 1);
    EXPECT_EQ(b.data()["prop"][0]["good_id"], 3);
    EXPECT_EQ(b.data()["prop"][0]["currency"], 3);
    EXPECT_EQ(b.data()["coin"], 360);  // nothing charged in game currency
    hb = get(beat);
    EXPECT_EQ(hb.data()["giftpacks"], 0);
    EXPECT_EQ(hb.data()["bucket"], 1);
    EXPECT_EQ(get("ExchangeGoods?" + p.auth() + "&good_id=3").ret(), 0);
    // Both payments are used up, so a third request gets 9 and the player keeps exactly two
    // buckets.
    EXPECT_EQ(get("ExchangeGoods?" + p.auth() + "&good_id=3").ret(), 9);
    EXPECT_EQ(good(p, 3), 2);
    expectLedgerMatches(p);
}

// SetUp calls tweak() before it builds the server, so the secret is already cleared when the
// server starts. A class of its own is needed because the setting holds for the whole server.
class PaymentsOff : public Contract {
    ServerHarness::Tweak tweak() override {
        return [](ServerOptions& o) { o.settings.paymentSecret.clear(); };
    }
};

TEST_P(PaymentsOff, PayConfirmIsDisabledWithoutASecret) {
    Player p = server->newPlayer();
    // The signature is made with the same cleared secret the server has, so the refusal must come
    // from payments being off, not from a mismatch.
    EXPECT_EQ(get("PayConfirm?uid=" + std::to_string(p.uid) +
                  "&good_id=21&number=1&txn=t&sig=" + paymentSignature("", p.uid, 21, 1, "t"))
                  .ret(),
              6);
}

LUMBA_CONTRACT_SUITE(Payments);
// PaymentsOff is a separate suite, so instantiating Payments does not cover it.
LUMBA_CONTRACT_SUITE(PaymentsOff);

}  // namespace
}  // namespace lumba::server::test
