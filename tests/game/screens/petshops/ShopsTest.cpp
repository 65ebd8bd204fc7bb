// The gold, meat and diamond shops: four cells from their lists, exchanges
// for diamonds (taken locally, ExchangeGoods sent), refusals that open the
// diamond shop, prices not in diamonds, packs sold through the platform with
// the amount of their id, and the top bar opening its own shops.
#include "engine/ui/Menu.h"
#include "game/net/NetNames.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/ShopMoneyLayer.h"
#include "game/screens/ShopRouLayer.h"
#include "game/screens/ShopZSLayer.h"
#include "game/screens/TopLayer.h"
#include "tests/game/screens/petshops/PetShopsFixture.h"

namespace {
// Drives the three currency shops with fixed offers. SetUp fills the offer lists that the shops
// read; a test then places a shop, opens it with startTouch() and calls its handler with an item
// whose tag is the cell index. The gold and meat shops take diamonds and send a request, while the
// diamond shop only calls the platform. Expected values are taken from the offers, the profile,
// the counted posts and the platform's call log.
class ShopsTest : public PetShopsFixture {
protected:
    void SetUp() override {
        PetShopsFixture::SetUp();
        // Needed because a skip in the base SetUp does not end this one.
        if (IsSkipped()) return;
        auto& lists = GameGlobal::getInstance()->shopInfos;
        // Fields are good id, price, amount and currency, where 2 means diamonds. The third offer
        // is priced in another currency on purpose, for the test of offers that do nothing.
        lists["money"] = {record(13, 10, 1000, 2), record(14, 20, 2200, 2), record(15, 50, 6000, 1),
                          record(16, 90, 12000, 2)};
        // Here too the third offer is the odd one, with currency 3.
        lists["meat"] = {record(17, 5, 5, 2), record(18, 20, 25, 2), record(19, 3, 10, 3),
                         record(12, 40, 60, 2)};
        // The last pack has id 5, which has no payment amount of its own and so shows the
        // fallback.
        lists["coin"] = {record(20, 6, 66, 3), record(21, 12, 220, 3), record(22, 18, 350, 3),
                         record(5, 30, 390, 3)};
        countPosts({ScreenNotifications::kOpenZs, ScreenNotifications::kCloseTouch,
                    ScreenNotifications::kStartTouch});
    }
};

/// The exchange handler of either currency shop.
struct ExchangeShop {
    const char* name;
    // A factory rather than a ready shop, because each shop must be created after SetUp has filled
    // the lists and inside the test that places it.
    std::function<CurrencyShopLayer*()> make;
    // The two shops name their handlers differently. The cast inside is valid only for a shop from
    // the `make` of the same row.
    std::function<void(CurrencyShopLayer*, eng::Ref*)> press;
};
const ExchangeShop kExchangeShops[] = {
    {"gold", [] { return ShopMoneyLayer::create(); },
     [](CurrencyShopLayer* s, eng::Ref* r) { static_cast<ShopMoneyLayer*>(s)->tableView_Menu(r); }},
    {"meat", [] { return ShopRouLayer::create(); },
     [](CurrencyShopLayer* s, eng::Ref* r) {
         static_cast<ShopRouLayer*>(s)->ShopRou_tableView_Menu(r);
     }},
};
}  // namespace

// The shop is never opened here: its cells are filled on creation while it is still hidden.
TEST_F(ShopsTest, FourCellsShowRecordsInOrder) {
    ShopMoneyLayer* shop = place(ShopMoneyLayer::create());
    eng::TableView* table = shop->getTable();
    EXPECT_EQ(table->getVisibleIndices(), (std::vector<int>{0, 1, 2, 3}));
    const char* amounts[] = {"1000", "2200", "6000", "12000"};
    for (int i = 0; i < 4; ++i) {
        eng::TableViewCell* cell = table->cellAtIndex(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_NE(cell->getChildByTag(CurrencyShopLayer::kCardTag), nullptr);
        EXPECT_EQ(ScreenWidgets::getText(cell->getChildByTag(CurrencyShopLayer::kAmountTag)),
                  amounts[i]);
        auto* menu = dynamic_cast<eng::Menu*>(cell->getChildByTag(CurrencyShopLayer::kCellMenuTag));
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->getChildren().size(), 1u);
        // The tag is the cell index, not the good id; the handler looks the offer up by it.
        EXPECT_EQ(menu->getChildren()[0]->getTag(), i);
    }
    EXPECT_FALSE(shop->isVisible()) << "a shop starts closed";
}

// The table keeps four cells whatever the length of the list. With two offers, cells 0 and 1 get a
// button and cells 2 and 3 only their card.
TEST_F(ShopsTest, AListOfFewerThanFourLeavesBareCards) {
    // Shortened before the shop is created, so the cells are built from the short list.
    GameGlobal::getInstance()->shopInfos["coin"].resize(2);
    ShopZSLayer* shop = place(ShopZSLayer::create());
    for (int i = 0; i < 4; ++i) {
        eng::TableViewCell* cell = shop->getTable()->cellAtIndex(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getChildByTag(CurrencyShopLayer::kCellMenuTag) != nullptr, i < 2) << i;
    }
    // An index past the end of the list must be ignored rather than read.
    shop->ShopZs_tableView_Menu(item(3));
    EXPECT_TRUE(platform.calls.empty());
}

TEST_F(ShopsTest, ExchangeWithExactlyThePriceLeavesNoDiamondsAndSendsTheGood) {
    for (const ExchangeShop& kind : kExchangeShops) {
        SCOPED_TRACE(kind.name);
        CurrencyShopLayer* shop = place(kind.make());
        shop->startTouch();
        ShopInfo offer;
        // Reads the same offer the handler will use, so the expectations follow the lists. Both
        // shops have a price of 20 at index 1, with good id 14 for gold and 18 for meat.
        ASSERT_TRUE(shop->offer(1, offer));
        profile()->setCoin(offer.getPrice());
        // Requests pile up over the loop: the second shop starts with one already sent and expects
        // two.
        const size_t before = sentNow();
        kind.press(shop, item(1));
        EXPECT_EQ(profile()->getCoin(), 0);
        const auto urls = sentWith(Endpoint::kExchangeGoods, before + 1);
        ASSERT_EQ(urls.size(), before + 1);
        // The newest request is the last one, so back() belongs to this shop and not to the one
        // before.
        EXPECT_NE(urls.back().find("ExchangeGoods?uid="), std::string::npos);
        EXPECT_NE(urls.back().find("&good_id=" + std::to_string(offer.getGood_id())),
                  std::string::npos)
            << urls.back();
        EXPECT_TRUE(shop->isVisible()) << "the shop stays open";
        EXPECT_EQ(posts[ScreenNotifications::kOpenZs], 0);
    }
}

TEST_F(ShopsTest, TooFewDiamondsCloseTheShopAndAskForTheDiamondShop) {
    for (const ExchangeShop& kind : kExchangeShops) {
        SCOPED_TRACE(kind.name);
        // Both shops share the counter, so it is set back to give each its own count of 1.
        posts[ScreenNotifications::kOpenZs] = 0;
        CurrencyShopLayer* shop = place(kind.make());
        shop->startTouch();
        ShopInfo offer;
        ASSERT_TRUE(shop->offer(1, offer));
        // One diamond short: 19 against a price of 20.
        profile()->setCoin(offer.getPrice() - 1);
        kind.press(shop, item(1));
        EXPECT_EQ(profile()->getCoin(), offer.getPrice() - 1);
        EXPECT_FALSE(shop->isVisible());
        // The shop only posts the wish; it opens no diamond shop itself, which is left to whoever
        // listens.
        EXPECT_EQ(posts[ScreenNotifications::kOpenZs], 1);
        EXPECT_EQ(sentNow(), 0u);
    }
}

TEST_F(ShopsTest, OffersNotPricedInDiamondsDoNothing) {
    ShopMoneyLayer* gold = place(ShopMoneyLayer::create());
    gold->startTouch();
    // Covers both prices, 50 and 3, so a lack of diamonds cannot be what stops the exchange.
    profile()->setCoin(500);
    gold->tableView_Menu(item(2));  // currency 1
    EXPECT_TRUE(gold->isVisible());
    // Placing the next shop replaces the scene, and the gold shop goes with it.
    ShopRouLayer* meat = place(ShopRouLayer::create());
    meat->startTouch();
    meat->ShopRou_tableView_Menu(item(2));  // currency 3
    EXPECT_EQ(profile()->getCoin(), 500);
    EXPECT_TRUE(meat->isVisible());
    // Not treated as a refusal either: the shop stays open and does not point to the diamond shop.
    EXPECT_EQ(posts[ScreenNotifications::kOpenZs], 0);
    EXPECT_EQ(sentNow(), 0u);
}

TEST_F(ShopsTest, DiamondPacksGoToThePlatformWithTheAmountOfTheirId) {
    ShopZSLayer* shop = place(ShopZSLayer::create());
    shop->startTouch();
    const int coin = profile()->getCoin();
    for (int i = 0; i < 4; ++i) shop->ShopZs_tableView_Menu(item(i));
    // Each entry is good id, diamonds in the pack and payment amount. The amount comes from the id
    // and not from the offer's price: pack 21 is priced 12 here and still asks for 1800. Id 5
    // falls back to 3000.
    const std::vector<std::string> want = {"buy 20 66 600", "buy 21 220 1800", "buy 22 350 2800",
                                           "buy 5 390 3000"};
    EXPECT_EQ(platform.calls, want);
    EXPECT_EQ(profile()->getCoin(), coin) << "nothing changes before the platform reports";
    EXPECT_EQ(sentNow(), 0u);
}

// Opening posts kCloseTouch and closing posts kStartTouch, so the screen below is off exactly
// while the shop is up. The second half opens the shop again with the busy flag set, and the count
// of kStartTouch must then stay at 1.
TEST_F(ShopsTest, OpeningAndClosingGateTheScreensUnderneath) {
    ShopRouLayer* shop = place(ShopRouLayer::create());
    shop->startTouch();
    EXPECT_TRUE(shop->isVisible());
    EXPECT_TRUE(shop->getTable()->isTouchEnabled());
    EXPECT_EQ(posts[ScreenNotifications::kCloseTouch], 1);
    shop->ShopRou_menu(nullptr);
    EXPECT_FALSE(shop->isVisible());
    // The table takes touches separately from the layer's visibility, so closing has to switch it
    // off as well.
    EXPECT_FALSE(shop->getTable()->isTouchEnabled());
    EXPECT_EQ(posts[ScreenNotifications::kStartTouch], 1);
    // A shop with the busy flag closes quietly.
    shop->setIsBusy(true);
    shop->startTouch();
    tap({5, 5});  // outside the panel
    EXPECT_FALSE(shop->isVisible());
    EXPECT_EQ(posts[ScreenNotifications::kStartTouch], 1);
}

// Unlike the bare shops above, these have a listener: the top bar answers kOpenZs and kOpenRou by
// opening its own layers.
TEST_F(ShopsTest, TheTopBarOpensItsOwnShops) {
    TopLayer* top = place(TopLayer::create());
    ASSERT_NE(top->getShopMoney(), nullptr);
    EXPECT_FALSE(top->getShopMoney()->isVisible());
    EXPECT_FALSE(top->getShopZs()->isVisible());
    EXPECT_FALSE(top->getShopRou()->isVisible());
    tapNode(top->getMenu()->getChildByTag(TopLayer::kGoldBarTag));
    EXPECT_TRUE(top->getShopMoney()->isVisible());
    // Too few diamonds in the gold shop: it closes, the top bar's diamond shop opens.
    profile()->setCoin(0);
    // The first gold offer costs 10 diamonds, so a balance of 0 is refused.
    top->getShopMoney()->tableView_Menu(item(0));
    EXPECT_FALSE(top->getShopMoney()->isVisible());
    EXPECT_TRUE(top->getShopZs()->isVisible());
    top->getShopZs()->ShopZs_menu(nullptr);
    // The meat shop is opened by the notification alone, with no tap on the bar.
    eng::NotificationCenter::getInstance()->postNotification(ScreenNotifications::kOpenRou);
    EXPECT_TRUE(top->getShopRou()->isVisible());
    EXPECT_TRUE(platform.messages.empty());
}
