// ExchangeGoods, RoleUpgrade, PetUpgrade, BuyPet and UnlockCheckpoint: the server charges its
// own prices, refuses what cannot be paid and keeps the ledger.
#include <set>

#include "tests/server/contract/ContractFixture.h"

namespace lumba::server::test {
namespace {

using Shop = Contract;

// The gold offer is held to this shape too, so its reply must carry number and prop even though
// their contents are not compared for it.
const std::vector<std::pair<std::string, J>> kExchangeShape = {
    {"money", J::Int},   {"coin", J::Int},   {"meat", J::Int},
    {"good_id", J::Int}, {"number", J::Int}, {"prop", J::Arr}};

// The purchases run in order on one player and the balances carry over, so each row starts from
// the one above. Gold goes 1000 - 500 = 500, then 500 - 200 = 300, then 300 + 1000 = 1300;
// diamonds go 100 - 5 = 95, then 95 - 10 = 85. Reordering or inserting a row means recomputing the
// rows after it.
TEST_P(Shop, ExchangeGoodsChargesTheEconomysPrice) {
    Player p = server->newPlayer();
    setBalances(p, 100, 1000);
    const struct {
        int goodId;
        int64_t coinAfter, moneyAfter;
        int64_t countAfter;  // -1: not a good
    } cases[] = {
        {2, 100, 500, 2},    // shield: 500 gold, one owned at start
        {8, 95, 500, 1},     // start sprint: 5 diamonds
        {1, 95, 300, 0},     // lottery ticket: 200 gold, nothing to count
        {12, 85, 1300, -1},  // gold offer: 10 diamonds for 1000 gold
    };
    for (auto c : cases) {
        HttpResult r = get("ExchangeGoods?" + p.auth() + "&good_id=" + std::to_string(c.goodId));
        // A fatal check, because the later rows count on this purchase having gone through.
        ASSERT_EQ(r.ret(), 0) << c.goodId << " " << r.body;
        EXPECT_TRUE(hasShape(r.data(), kExchangeShape));
        EXPECT_EQ(r.data()["coin"], c.coinAfter) << c.goodId;
        EXPECT_EQ(r.data()["money"], c.moneyAfter) << c.goodId;
        if (c.countAfter >= 0) {
            EXPECT_EQ(r.data()["number"], c.countAfter) << c.goodId;
            // prop holds just the good that was bought, and it is there for the lottery ticket as
            // well, whose number stays 0.
            ASSERT_EQ(r.data()["prop"].size(), 1u);
            EXPECT_TRUE(hasShape(r.data()["prop"][0], {{"good_id", J::Int},
                                                       {"price", J::Int},
                                                       {"currency", J::Int},
                                                       {"number", J::Int}}));
        }
    }
    expectLedgerMatches(p);
}

TEST_P(Shop, ExchangeGoodsRefusesWhatCannotBePaid) {
    Player p = server->newPlayer();
    // Diamonds first, then gold. Each is one short of the price tried below: 4 against 5 and 499
    // against 500. The code tells the client which currency is lacking, 3 for gold and 4 for
    // diamonds.
    setBalances(p, 4, 499);
    EXPECT_EQ(get("ExchangeGoods?" + p.auth() + "&good_id=2").ret(), 3);   // 500 gold
    EXPECT_EQ(get("ExchangeGoods?" + p.auth() + "&good_id=8").ret(), 4);   // 5 diamonds
    EXPECT_EQ(get("ExchangeGoods?" + p.auth() + "&good_id=16").ret(), 4);  // meat for 5 diamonds
    EXPECT_EQ(get("ExchangeGoods?" + p.auth() + "&good_id=3").ret(), 9);   // bucket: nothing paid
    // Numbers that name nothing on sale, text that is no number and an empty value share the
    // answer 1, apart from the codes for a known good that cannot be paid.
    for (const char* id : {"0", "24", "-1", "x", ""})
        EXPECT_EQ(get("ExchangeGoods?" + p.auth() + "&good_id=" + id).ret(), 1) << id;
    // Checked once after the nine refusals, so a charge or a credit by one of them shows up here.
    // The single shield is the one owned at the start.
    EXPECT_EQ(coin(p), 4);
    EXPECT_EQ(money(p), 499);
    EXPECT_EQ(good(p, 2), 1);
}

TEST_P(Shop, MeatOffersAddMeatUpToTheMaximum) {
    Player p = server->newPlayer();
    setBalances(p, 100, 0);
    HttpResult r = get("ExchangeGoods?" + p.auth() + "&good_id=17");  // 3 meat for 12 diamonds
    ASSERT_EQ(r.ret(), 0) << r.body;
    // A new player has 5 meat, and the offer adds 3.
    EXPECT_EQ(r.data()["meat"], 8);
    EXPECT_EQ(r.data()["coin"], 88);
    // 98 + 3 = 101 would pass the maximum. The offer is then refused whole with 6, not cut down to
    // the room left, and the diamonds stay at 88.
    server->sql("UPDATE users SET meat = 98 WHERE uid = ?", {p.uid});
    EXPECT_EQ(get("ExchangeGoods?" + p.auth() + "&good_id=17").ret(), 6);
    EXPECT_EQ(coin(p), 88);
}

// The levels sit on both sides of each price change: 25 is the last level priced at level x 100,
// 26 to 60 stay at 2500 gold, and 61 switches to diamonds. 79 is the last level that can still be
// upgraded.
TEST_P(Shop, RoleUpgradePricesByLevel) {
    Player p = server->newPlayer();
    const struct {
        int level;
        int64_t coinCost, moneyCost;
    } cases[] = {{1, 0, 100},   {25, 0, 2500}, {26, 0, 2500},
                 {60, 0, 2500}, {61, 20, 0},   {79, 20, 0}};
    for (auto c : cases) {
        // Level and balances are written afresh for each row, so the rows do not depend on each
        // other and the expected values are plain differences from 1000 and 10000.
        server->sql("UPDATE roles SET level = ? WHERE uid = ? AND role_id = 1",
                    {int64_t{c.level}, p.uid});
        setBalances(p, 1000, 10000);
        HttpResult r = get("RoleUpgrade?" + p.auth() + "&role_id=1");
        ASSERT_EQ(r.ret(), 0) << c.level << " " << r.body;
        EXPECT_TRUE(hasShape(r.data(), {{"money", J::Int}, {"coin", J::Int}}));
        EXPECT_EQ(r.data()["coin"], 1000 - c.coinCost) << c.level;
        EXPECT_EQ(r.data()["money"], 10000 - c.moneyCost) << c.level;
        // The reply carries only the balances, so the new level is read from the database.
        EXPECT_EQ(server->scalar("SELECT level FROM roles WHERE uid = ? AND role_id = 1", {p.uid}),
                  c.level + 1);
    }
    server->sql("UPDATE roles SET level = 80 WHERE uid = ? AND role_id = 1", {p.uid});
    HttpResult top = get("RoleUpgrade?" + p.auth() + "&role_id=1");
    EXPECT_EQ(top.ret(), 7);
    EXPECT_EQ(top.json["desc"], "您已经满级了");
    // A role that exists but is locked answers 6, while an id that is no role answers 1.
    EXPECT_EQ(get("RoleUpgrade?" + p.auth() + "&role_id=2").ret(), 6);  // locked role
    EXPECT_EQ(get("RoleUpgrade?" + p.auth() + "&role_id=4").ret(), 1);
    // Exactly L x 100 gold at level L upgrades and leaves 0.
    server->sql("UPDATE roles SET level = 7 WHERE uid = ? AND role_id = 1", {p.uid});
    setBalances(p, 0, 700);
    EXPECT_EQ(get("RoleUpgrade?" + p.auth() + "&role_id=1").ret(), 0);
    EXPECT_EQ(money(p), 0);
    // The role is now at level 8, which costs 800 gold, and nothing is left.
    EXPECT_EQ(get("RoleUpgrade?" + p.auth() + "&role_id=1").ret(), 3);
    expectLedgerMatches(p);
}

TEST_P(Shop, PetUpgradePricesByLevelAndGrade) {
    Player p = server->newPlayer();
    // The level is set to the last one paid in gold, so the two upgrades below cross from gold to
    // diamonds. The gold covers exactly the first.
    server->sql("UPDATE pets SET level = 5 WHERE uid = ? AND pet_id = 7", {p.uid});  // grade 2
    setBalances(p, 100, 6000);
    HttpResult r = get("PetUpgrade?" + p.auth() + "&pet_id=7");
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_TRUE(hasShape(r.data(), {{"money", J::Int}, {"coin", J::Int}}));
    EXPECT_EQ(r.data()["money"], 0);  // (5 + 1) x 500 x 2
    // This call relies on the one before having raised the pet to level 6, where the price is 25
    // diamonds: 100 - 25 = 75.
    r = get("PetUpgrade?" + p.auth() + "&pet_id=7");
    EXPECT_EQ(r.data()["coin"], 75);  // 2 x 5 + 15
    server->sql("UPDATE pets SET level = 10 WHERE uid = ? AND pet_id = 7", {p.uid});
    HttpResult top = get("PetUpgrade?" + p.auth() + "&pet_id=7");
    EXPECT_EQ(top.ret(), 7);
    EXPECT_EQ(top.json["desc"], "您的宠物已经顶级");
    EXPECT_EQ(get("PetUpgrade?" + p.auth() + "&pet_id=8").ret(), 6);  // not owned
    EXPECT_EQ(get("PetUpgrade?" + p.auth() + "&pet_id=15").ret(), 1);
    expectLedgerMatches(p);
}

// The server picks the pet, so the test fixes no order. Four different ids, each between 2 and 5,
// prove that the whole rest of the tier came out with no repeat. Four eggs at 20 leave 1000 - 80 =
// 920.
TEST_P(Shop, BuyPetHatchesAnUnownedPetOfTheTier) {
    Player p = server->newPlayer();
    setBalances(p, 1000, 0);
    std::set<int> hatched;
    for (int i = 0; i < 4; ++i) {  // pet 1 is owned from the start: four more in the low tier
        HttpResult r = get("BuyPet?" + p.auth() + "&coin=20");
        ASSERT_EQ(r.ret(), 0) << r.body;
        EXPECT_TRUE(hasShape(r.data(), {{"coin", J::Int}, {"pet", J::Obj}}));
        EXPECT_TRUE(hasShape(r.data()["pet"], {{"pet_id", J::Int}, {"level", J::Int}}));
        int id = r.data()["pet"]["pet_id"];
        EXPECT_GE(id, 2);
        EXPECT_LE(id, 5);
        EXPECT_EQ(r.data()["pet"]["level"], 1);
        hatched.insert(id);
    }
    EXPECT_EQ(hatched.size(), 4u);
    EXPECT_EQ(coin(p), 920);
    HttpResult full = get("BuyPet?" + p.auth() + "&coin=20");
    EXPECT_EQ(full.ret(), 504);
    EXPECT_EQ(full.json["desc"], "低级宠物已经买满");
    EXPECT_EQ(coin(p), 920);  // nothing charged
    // A pet counts as owned once its level is above zero. The rows exist beforehand, so an UPDATE
    // is enough to fill a tier without buying. The 920 diamonds left cover both eggs below, which
    // keeps a shortage from being the reason for the refusal.
    server->sql("UPDATE pets SET level = 1 WHERE uid = ? AND pet_id BETWEEN 6 AND 10", {p.uid});
    EXPECT_EQ(get("BuyPet?" + p.auth() + "&coin=50").ret(), 505);
    server->sql("UPDATE pets SET level = 2 WHERE uid = ? AND pet_id >= 11", {p.uid});
    EXPECT_EQ(get("BuyPet?" + p.auth() + "&coin=100").ret(), 506);
    // The coin parameter picks the egg by its price; it is not an amount the client may choose.
    EXPECT_EQ(get("BuyPet?" + p.auth() + "&coin=30").ret(), 1);  // no such egg
    // A new player is needed because the first one has already filled the low tier, which has its
    // own refusal. 19 is one diamond short.
    Player poor = server->newPlayer();
    setBalances(poor, 19, 0);
    EXPECT_EQ(get("BuyPet?" + poor.auth() + "&coin=20").ret(), 4);
    expectLedgerMatches(p);
}

TEST_P(Shop, UnlockCheckpointChargesAndOpensTheChapter) {
    Player p = server->newPlayer();
    setBalances(p, 200, 0);
    // 200 diamonds are in hand, and the chapter is still refused for its order.
    EXPECT_EQ(get("UnlockCheckpoint?" + p.auth() + "&bigCheck=three").ret(), 6);  // two first
    EXPECT_EQ(get("UnlockCheckpoint?" + p.auth() + "&bigCheck=one").ret(), 8);    // open already
    EXPECT_EQ(get("UnlockCheckpoint?" + p.auth() + "&bigCheck=four").ret(), 1);
    HttpResult r = get("UnlockCheckpoint?" + p.auth() + "&bigCheck=two");
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_TRUE(
        hasShape(r.data(),
                 {{"coin", J::Int}, {"reward", J::Int}, {"checkpoint", J::Obj}, {"role", J::Arr}}));
    // The reward is credited in the same call as the charge, so the reply shows the net balance:
    // 150.
    EXPECT_EQ(r.data()["coin"], 200 - 60 + 10);
    EXPECT_EQ(r.data()["reward"], 10);
    EXPECT_EQ(r.data()["checkpoint"]["two"]["state"], 1);
    EXPECT_EQ(r.data()["checkpoint"]["two"]["smallCheck"]["1"]["isOn"], 1);
    EXPECT_EQ(r.data()["role"].size(), 3u);
    EXPECT_EQ(get("UnlockCheckpoint?" + p.auth() + "&bigCheck=two").ret(), 8);
    // Chapter two is open by now, so the order no longer stands in the way and the answer turns
    // from 6 to 4, the code for too few diamonds.
    setBalances(p, 119, 0);
    EXPECT_EQ(get("UnlockCheckpoint?" + p.auth() + "&bigCheck=three").ret(), 4);
    expectLedgerMatches(p);
}

LUMBA_CONTRACT_SUITE(Shop);

}  // namespace
}  // namespace lumba::server::test
