// The pet shop: three eggs at 20, 50 and 100 diamonds, a purchase taken
// locally before BuyPet goes out, refusals through its own prompt, the
// reply's outcome (offline, sold-out tiers, other refusals, the reveal), and
// the revive panel's diamond shop.
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/ui/Menu.h"
#include "game/actors/ActorArmature.h"
#include "game/data/PetInfo.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/run/GameOver.h"
#include "game/screens/GetPetLayer.h"
#include "game/screens/PetShopLayer.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/ShopZSLayer.h"
#include "game/screens/ToastLayer.h"
#include "tests/game/screens/petshops/PetShopsFixture.h"

namespace {
// Presses the egg buttons of an opened PetShopLayer and feeds server replies in by hand, so both
// halves of a purchase can be checked apart. The press takes the diamonds and sends the request;
// HttpNet::handleReply then delivers an answer that ends in a platform message or in the reveal.
// SetUp places and opens one shop for each test. Placing another layer replaces the scene, so the
// last test works on its own panel and leaves `shop` alone.
class PetShopLayerTest : public PetShopsFixture {
protected:
    void SetUp() override {
        PetShopsFixture::SetUp();
        // A skip raised in the base SetUp does not leave this function, so it has to be asked for.
        if (IsSkipped()) return;
        // Registered before the shop exists, so its posts are counted from the start.
        countPosts({NetNotify::kChangeToPlayer, ScreenNotifications::kGouMaiPet});
        shop = place(PetShopLayer::create());
        ASSERT_NE(shop, nullptr);
        shop->startTouch();
    }
    // Looks the button up in its cell at each call and gives null if the cell or its menu is
    // absent.
    eng::MenuItemSprite* button(int i) const {
        eng::TableViewCell* cell = shop->getTable()->cellAtIndex(i);
        eng::Node* menu = cell ? cell->getChildByTag(PetShopLayer::kCellMenuTag) : nullptr;
        return menu && !menu->getChildren().empty()
                   ? dynamic_cast<eng::MenuItemSprite*>(menu->getChildren()[0])
                   : nullptr;
    }
    PetShopLayer* shop = nullptr;
};
}  // namespace

TEST_F(PetShopLayerTest, ThreeEggsWithTheirPrices) {
    EXPECT_EQ(shop->getTable()->getVisibleIndices(), (std::vector<int>{0, 1, 2}));
    const char* prices[] = {"20", "50", "100"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(button(i), nullptr) << i;
        // The tag is the egg's index, 0 to 2, and the handler finds the price from it.
        EXPECT_EQ(button(i)->getTag(), i);
        EXPECT_EQ(ScreenWidgets::getText(button(i)->getChildByTag(PetShopLayer::kPriceTag)),
                  prices[i]);
    }
    // The reveal and the prompt exist as soon as the shop does, but stay hidden until a reply or a
    // refusal needs them.
    EXPECT_FALSE(shop->getGetPetLayer()->isVisible());
    EXPECT_FALSE(shop->getToastLayer()->isVisible());
}

TEST_F(PetShopLayerTest, ALowEggWithExactlyTwentyDiamondsLeavesNone) {
    profile()->setCoin(20);
    shop->petShop_tableView_Menu(button(0));
    // Already 0 although no reply has been fed in: the price comes off at the press.
    EXPECT_EQ(profile()->getCoin(), 0);
    EXPECT_EQ(posts[NetNotify::kChangeToPlayer], 1);
    const auto urls = sentWith(Endpoint::kBuyPet, 1);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(urls[0].find("BuyPet?uid="), std::string::npos);
    // The URL carries the price of the egg, not the balance, which is 0 by now.
    EXPECT_NE(urls[0].find("&coin=20"), std::string::npos) << urls[0];
}

TEST_F(PetShopLayerTest, TooFewDiamondsOpenTheShopsPromptOnly) {
    // One diamond short of the third egg's 100.
    profile()->setCoin(99);
    shop->petShop_tableView_Menu(button(2));
    ToastLayer* toast = shop->getToastLayer();
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->getStyle(), ToastLayer::kDiamonds);
    EXPECT_TRUE(toast->getIsBusy());
    // A refusal happens before anything is taken, so there is no post and no request either.
    EXPECT_EQ(profile()->getCoin(), 99);
    EXPECT_EQ(posts[NetNotify::kChangeToPlayer], 0);
    EXPECT_EQ(sentNow(), 0u);
}

// No egg is bought here; each reply is handed straight to the handler. The first row is a failed
// HTTP status without a body. Codes 504, 505 and 506 have texts of their own, one for each egg
// tier, while code 4 shows the server's `desc` under a shorter title.
TEST_F(PetShopLayerTest, RefusedPurchasesSayWhyAndClearTheCode) {
    GameGlobal* g = GameGlobal::getInstance();
    HttpNet* net = g->net;
    const struct {
        long status;
        const char* body;
        const char* message;
    } cases[] = {
        {502, "", "温馨提示|您已经断网,购买失败"},
        {200, R"({"ret":504,"desc":"x","data":{}})", "温馨提示|低级宠物已经买满"},
        {200, R"({"ret":505,"desc":"x","data":{}})", "温馨提示|中级宠物已经买满"},
        {200, R"({"ret":506,"desc":"x","data":{}})", "温馨提示|高级宠物已经买满"},
        {200, R"({"ret":4,"desc":"钻石不足","data":{}})", "提示|钻石不足"},
    };
    for (const auto& c : cases) {
        // Each reply must give exactly one message, so the earlier one is removed first.
        platform.messages.clear();
        net->handleReply(Endpoint::kBuyPet, c.status, c.body);
        EXPECT_EQ(platform.messages, (std::vector<std::string>{c.message})) << c.body;
        // The code must not outlast its reply, or a later reader would take it for a new error.
        EXPECT_EQ(g->serverCode, 0) << c.body;
        EXPECT_FALSE(shop->getGetPetLayer()->isVisible()) << c.body;
    }
}

// serverCode is shared by the replies of different requests. The purchase has to be judged by its
// own reply, here ret 0, while 500 from the ranking request is still stored.
TEST_F(PetShopLayerTest, AnotherRequestsErrorNeverSpeaksForThePurchase) {
    profile()->setCoin(50);
    shop->petShop_tableView_Menu(button(1));
    ASSERT_EQ(sentWith(Endpoint::kBuyPet, 1).size(), 1u);
    HttpNet* net = GameGlobal::getInstance()->net;
    // An unrelated refusal lands first (its code is the last server code now).
    net->handleReply(Endpoint::kRank, 200, R"({"ret":500,"desc":"服务器繁忙","data":{}})");
    // Guards the premise: without a stale code in place the rest of the test would prove nothing.
    ASSERT_EQ(GameGlobal::getInstance()->serverCode, 500);
    platform.messages.clear();
    net->handleReply(Endpoint::kBuyPet, 200,
                     R"({"ret":0,"data":{"coin":0,"pet":{"pet_id":3,"level":1}}})");
    // The streamed text is evaluated only when the expectation fails, and then the list is not
    // empty, so front() has an element.
    EXPECT_TRUE(platform.messages.empty()) << platform.messages.front();
    EXPECT_TRUE(shop->getGetPetLayer()->isVisible()) << "the new pet is revealed";
}

// Two replies are fed in after one purchase, first a failure and then a success, to show that the
// first does not block the reveal.
TEST_F(PetShopLayerTest, TheRepliesDecideBetweenMessageAndReveal) {
    profile()->setCoin(50);
    shop->petShop_tableView_Menu(button(1));
    ASSERT_EQ(sentWith(Endpoint::kBuyPet, 1).size(), 1u);
    HttpNet* net = GameGlobal::getInstance()->net;
    // No reply at all.
    net->handleReply(Endpoint::kBuyPet, 502, "");
    EXPECT_EQ(platform.messages, (std::vector<std::string>{"温馨提示|您已经断网,购买失败"}));
    EXPECT_FALSE(shop->getGetPetLayer()->isVisible());
    // The pet hatches: the reveal plays its animation.
    net->handleReply(Endpoint::kBuyPet, 200,
                     R"({"ret":0,"data":{"coin":3,"pet":{"pet_id":5,"level":1}}})");
    GetPetLayer* reveal = shop->getGetPetLayer();
    EXPECT_TRUE(reveal->isVisible());
    // The reveal starts at its small scale and has not grown yet, since no frame has been stepped
    // since the reply.
    EXPECT_FLOAT_EQ(reveal->getScale(), GetPetLayer::kStartScale);
    // Pet 5 must bring up its own animation, not one left from an earlier pet.
    EXPECT_EQ(ActorArmature::current(reveal->getArmature()), "zhandouji");
    // The press left 50 - 50 = 0; the balance in the reply then replaces the local one.
    EXPECT_EQ(profile()->getCoin(), 3);
    EXPECT_TRUE(profile()->getPetInfo(5 - 1).getOwned());
    step(20);
    EXPECT_FLOAT_EQ(reveal->getScale(), 1.f);
    reveal->menu(nullptr);
    EXPECT_FALSE(reveal->isVisible());
    // Still only the message of the failed reply: the success added none.
    EXPECT_EQ(platform.messages.size(), 1u);
}

TEST_F(PetShopLayerTest, ClosingBringsThePetListBack) {
    std::vector<std::string> order;
    for (const char* name : {ScreenNotifications::kStartTouch, ScreenNotifications::kGouMaiPet})
        eng::NotificationCenter::getInstance()->addObserver(
            &order, [&order, name](eng::Ref*) { order.push_back(name); }, name);
    // The point lies outside the panel, so this closes the shop by touch instead of through its
    // menu handler.
    tap({5, 5});
    EXPECT_FALSE(shop->isVisible());
    // The sequence is checked, not just the counts: touch is handed back first, then the pet list
    // is called up.
    EXPECT_EQ(order, (std::vector<std::string>{"startTouch", "goumaipet"}));
}

TEST_F(PetShopLayerTest, ARefusedReviveOpensTheRevivePanelsDiamondShop) {
    // Too few for a revive, so the press is refused and leads to the diamond shop.
    profile()->setCoin(5);
    // Replaces the scene that held the shop from SetUp.
    GameOver* over = place(GameOver::create());
    ASSERT_NE(over->getDiamondShop(), nullptr);
    EXPECT_FALSE(over->getDiamondShop()->isVisible());
    over->setVisible(true);
    over->GameOver_callback_menu(GameOver::kRevive);
    EXPECT_TRUE(over->getDiamondShop()->isVisible());
    EXPECT_FALSE(over->getMenu()->isEnabled()) << "the shop silences the revive buttons";
    // Closing the diamond shop must give the revive buttons back, or the panel could no longer be
    // used.
    over->getDiamondShop()->ShopZs_menu(nullptr);
    EXPECT_TRUE(over->getMenu()->isEnabled());
    EXPECT_EQ(platform.messages.size(), 1u);
}
