// The economy file: the default one is valid and carries the prices the game charges; broken
// files are refused with a message naming the field.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "server/economy/DefaultEconomy.h"
#include "server/economy/Economy.h"

namespace lumba::server {
namespace {

TEST(Economy, DefaultFileHoldsTheGamesPrices) {
    Economy e = loadEconomy("");
    ASSERT_EQ(e.goods.size(), 11u);
    EXPECT_EQ(e.good(3)->currency, Currency::RealMoney);
    EXPECT_EQ(e.goldOffers.size(), 4u);
    EXPECT_EQ(e.meatOffers.size(), 4u);
    EXPECT_EQ(e.diamondPack(21)->number, 220);
    EXPECT_EQ(e.meatCap, 5);
    EXPECT_EQ(e.meatRefillSeconds, 360);
    EXPECT_EQ(e.revivePrice, 20);
    // Role upgrades: L x 100 gold to 25, 2500 gold to 60, 20 diamonds from 61, none at 80.
    const struct {
        int level;
        long long price;
        Currency currency;
    } roles[] = {{1, 100, Currency::Money},   {25, 2500, Currency::Money},
                 {26, 2500, Currency::Money}, {60, 2500, Currency::Money},
                 {61, 20, Currency::Coin},    {79, 20, Currency::Coin}};
    for (const auto& c : roles) {
        // Fatal, because the currency check below dereferences the tier.
        ASSERT_NE(e.roleUpgrade.tierFor(c.level), nullptr) << c.level;
        // The second argument is the grade, which multiplies pet prices. Roles have none and pass
        // 1.
        EXPECT_EQ(e.roleUpgrade.price(c.level, 1), c.price) << c.level;
        EXPECT_EQ(e.roleUpgrade.tierFor(c.level)->currency, c.currency) << c.level;
    }
    // A null tier is how the table says that a level cannot be upgraded further.
    EXPECT_EQ(e.roleUpgrade.tierFor(80), nullptr);
    // Pet upgrades: (L + 1) x 500 x grade gold to 5, grade x 5 + 15 diamonds from 6, none at 10.
    EXPECT_EQ(e.petUpgrade.price(5, 2), 6000);
    // (1 + 1) x 500 x 1, the gold formula at its lowest level.
    EXPECT_EQ(e.petUpgrade.price(1, 1), 1000);
    EXPECT_EQ(e.petUpgrade.price(6, 2), 25);
    // 3 x 5 + 15 = 30. From level 6 on, the price depends on the grade alone, so level 9 costs the
    // same as level 6 would for this pet.
    EXPECT_EQ(e.petUpgrade.price(9, 3), 30);
    EXPECT_EQ(e.petUpgrade.tierFor(10), nullptr);
    // fullRet is the code BuyPet answers when the egg's tier has no pet left to hatch.
    EXPECT_EQ(e.eggByPrice(20)->fullRet, 504);
    EXPECT_EQ(e.eggByPrice(50)->fullRet, 505);
    EXPECT_EQ(e.eggByPrice(100)->fullRet, 506);
    // The index counts from zero: entry 1 is the second chapter and opens role 2.
    EXPECT_EQ(e.chapters[1].unlocksRole, 2);
    EXPECT_EQ(e.chapters[2].unlocksRole, 3);
    EXPECT_EQ(e.loginRewards.size(), 7u);
}

// Each case damages one spot in a file that is otherwise valid, so the refusal can come only from
// that spot. Erasing goods entry 10, for example, leaves ten of the eleven goods.
TEST(Economy, BrokenFilesAreRefusedNamingTheField) {
    const nlohmann::json base = nlohmann::json::parse(defaultEconomyText());
    const struct {
        const char* what;
        std::function<void(nlohmann::json&)> breakIt;
        const char* mentions;
    } cases[] = {
        {"ten goods", [](nlohmann::json& j) { j["goods"].erase(10); }, "goods"},
        {"bucket for gold", [](nlohmann::json& j) { j["goods"][2]["currency"] = 1; },
         "goods[2].currency"},
        {"three gold offers", [](nlohmann::json& j) { j["gold_offers"].erase(0); }, "gold_offers"},
        {"negative price", [](nlohmann::json& j) { j["goods"][1]["price"] = -5; },
         "goods[1].price"},
        {"gap in role tiers", [](nlohmann::json& j) { j["role_upgrade"]["tiers"][1]["from"] = 27; },
         "role_upgrade.tiers[1].from"},
        {"missing meat cap", [](nlohmann::json& j) { j["meat"].erase("cap"); }, "meat.cap"},
        {"six login days", [](nlohmann::json& j) { j["login_rewards"].erase(0); }, "login_rewards"},
        {"unknown task counter",
         [](nlohmann::json& j) { j["tasks"]["pool"][0]["judged_field"] = "fly"; }, "judged_field"},
        {"string revive price", [](nlohmann::json& j) { j["revive_price"] = "20"; },
         "revive_price"},
        {"pet 15", [](nlohmann::json& j) { j["eggs"][0]["pets"].push_back(15); }, "eggs[0].pets"},
    };
    for (const auto& c : cases) {
        // A fresh copy per case keeps the damage from piling up, which would let an earlier fault
        // hide the one under test.
        nlohmann::json j = base;
        c.breakIt(j);
        try {
            parseEconomy(j.dump());
            // Reached only when parsing did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const EconomyError& e) {
            // The name is searched for inside the message, so the wording around it may change
            // freely but the field path may not.
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
    // Text that is not JSON and a file that cannot be opened must surface as EconomyError too, so
    // a caller needs to catch only one type.
    EXPECT_THROW(parseEconomy("{not json"), EconomyError);
    EXPECT_THROW(loadEconomy("/nonexistent/economy.json"), EconomyError);
}

}  // namespace
}  // namespace lumba::server
