// The ready screen: the loadout a visit starts with, equipping and
// unequipping, buying with gold and diamonds, the lottery, the meat an
// endless run costs, and the input gating of pop-ups.
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/core/GameRandom.h"
#include "game/data/GkInfo.h"
#include "game/data/User.h"
#include "game/run/GameScene.h"
#include "game/screens/LevelRoleScreens.h"
#include "game/screens/ReadyLayer.h"
#include "game/screens/ReadyLottery.h"
#include "game/screens/RoleSelectLayer.h"
#include "game/screens/ScreenExits.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/ToastLayer.h"
#include "tests/game/screens/LotteryTable.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {
// Runs the ready screen on the fixture's profile and checks what a visit changes: the five loadout
// slots in shopList, the goods and currencies in the profile, and the requests or platform calls
// that go out. A test prepares the profile, and the shop list if it buys, before build() selects
// chapter and stage and shows the screen. Input then comes as taps, as notifications, or as direct
// calls to the layer's handlers. Slots hold zero-based goods indexes, with -1 for an empty slot,
// while shop rows and server requests use ids that are one higher.
GameGlobal* G() {
    return GameGlobal::getInstance();
}
User* profile() {
    return G()->user;
}

/// The "prop" list: every good for 10 gold, except good 2 for 50 diamonds and
/// the bucket (good 3) for real money.
void fillPropShop() {
    std::vector<ShopInfo> list;
    for (int i = 0; i < ReadyLayer::kGoodsCount; ++i) {
        ShopInfo s;
        // Ids start at 1 while rows start at 0, so row 4 is good 5, the id expected in the request
        // when buy(4) is called.
        s.setGood_id(i + 1);
        s.setPrice(10);
        // Currency 1 is gold, 2 diamonds and 3 real money through the platform. Rows 1 and 2
        // overwrite this default below.
        s.setCurrency(1);
        if (i == 1) {
            s.setPrice(50);
            s.setCurrency(2);
        }
        if (i == 2) {
            s.setPrice(600);
            s.setCurrency(3);
        }
        list.push_back(s);
    }
    // Assigned whole, so calling this again replaces the list instead of lengthening it.
    G()->shopInfos["prop"] = list;
}

class ReadyLayerTest : public ScreenFixture {
protected:
    // The defaults select an endless run; build(0, 2) selects a stage. A second call in one test
    // shows a new screen and points scene and layer at it.
    void build(int chapter = -1, int stage = -1) {
        GkInfo::currentDGk = chapter;
        GkInfo::currentXGK = stage;
        ScreenExits::loadReadyAtlases();
        scene = ReadyLayer::createScene();
        runScene(scene);
        layer = ReadyLayer::MyThis;
        ASSERT_NE(layer, nullptr);
    }
    // Copies the five slots, so a comparison covers the whole loadout and shows any slot that
    // changed by mistake.
    std::vector<int> loadout() const { return {G()->shopList, G()->shopList + 5}; }
    /// Presses the buy button of good `index` as a tap would.
    void buy(int index) {
        // The item only carries the index in its tag for the handler to read. Going past the table
        // means the good's cell need not be scrolled into view.
        eng::MenuItem* item = eng::MenuItem::create();
        item->setTag(index);
        layer->menuGouMai(item);
    }
    eng::Node* menuItem(int tag) const { return layer->getMenu()->getChildByTag(tag); }

    eng::Scene* scene = nullptr;
    ReadyLayer* layer = nullptr;
};
}  // namespace

TEST_F(ReadyLayerTest, AVisitStartsFromTheOwnedGoodsWithNoLottery) {
    // A prize left over from an earlier visit, there to show that opening the screen clears both
    // its type and its amount.
    profile()->setChouJiangType(1);
    profile()->setchoujiangDaoju(20);
    build();
    // The first three slots hold the small goods, which replace one another; the last two stay as
    // they are in the purchases and touches tested below.
    EXPECT_EQ(loadout(), (std::vector<int>{1, 2, 3, 6, 8}));
    for (int s = 0; s < 3; ++s) EXPECT_TRUE(layer->getSlotImage(s)->isVisible()) << s;
    EXPECT_EQ(profile()->getChouJiangType(), ReadyLottery::kNone);
    EXPECT_EQ(profile()->getchoujiangDaoju(), 0);
    EXPECT_FALSE(layer->isLotteryDrawn());
    EXPECT_FALSE(layer->getToastLayer()->isVisible());
    EXPECT_EQ(ScreenWidgets::getText(layer->getRankLabel()), ReadyLayer::kNoPlace)
        << "no rank row, no number";
}

TEST_F(ReadyLayerTest, RankBadgeShowsTheDaysRank) {
    RankInfo own;
    own.setDayly_rank(7);
    G()->rankInfos = {own};
    build();
    EXPECT_EQ(ScreenWidgets::getText(layer->getRankLabel()), "7");
}

TEST_F(ReadyLayerTest, RankBadgeWithoutAScoreShowsNoPlace) {
    RankInfo own;
    own.setDayly_rank(0);  // the server's place for a player without a score
    G()->rankInfos = {own};
    build();
    EXPECT_EQ(ScreenWidgets::getText(layer->getRankLabel()), ReadyLayer::kNoPlace);
}

TEST_F(ReadyLayerTest, SlotButtonsUnequipAndCellsEquip) {
    build();
    // Slot tags follow one another from kSlot0Tag, so adding 1 gives the second slot, which
    // becomes -1.
    tapNode(menuItem(ReadyLayer::kSlot0Tag + 1));
    EXPECT_EQ(loadout(), (std::vector<int>{1, -1, 3, 6, 8}));
    EXPECT_FALSE(layer->getSlotImage(1)->isVisible());

    // The list scrolls inside its panel: a cell is touched once it is in view.
    auto cellInView = [&](int idx) {
        eng::TableView* t = layer->getTable();
        // The minimum offset shows cell 0 at the top, and each further cell height moves the list
        // on by one row. Index 4 therefore needs four heights to reach the top.
        t->setContentOffset({0.f, t->minContainerOffset().y + idx * ReadyLayer::kCellHeight});
        return t->cellAtIndex(idx);
    };
    // A touch on the cell of good 5 (index 4) fills the gap.
    eng::TableViewCell* cell = cellInView(4);
    ASSERT_NE(cell, nullptr);
    layer->tableCellTouched(layer->getTable(), cell);
    EXPECT_EQ(loadout(), (std::vector<int>{1, 4, 3, 6, 8}));
    EXPECT_TRUE(layer->getSlotImage(1)->isVisible());

    // A good the player has none of equips nothing.
    profile()->goodsList[7].setNumber(0);
    cell = cellInView(2);
    ASSERT_NE(cell, nullptr);
    profile()->goodsList[2].setNumber(0);
    // Emptying the slot that held index 2 leaves a gap that an owned good would fill. With a count
    // of 0 the touch below must leave it at -1.
    tapNode(menuItem(ReadyLayer::kSlot0Tag + 2));
    layer->tableCellTouched(layer->getTable(), cell);
    EXPECT_EQ(loadout(), (std::vector<int>{1, 4, -1, 6, 8}));
}

TEST_F(ReadyLayerTest, BuyingWithGoldTakesThePriceCountsAndEquipsAndTellsTheServer) {
    fillPropShop();
    build();
    // Read before the purchase, so the check is for one more than the player had, whatever the
    // fixture gives.
    const int before = profile()->goodsList[4].getNumber();
    buy(4);  // good 5 for 10 gold; the small slots are full, so it replaces slot 2
    // The profile starts with 100 gold and the price is 10.
    EXPECT_EQ(profile()->getMoney(), 90);
    EXPECT_EQ(profile()->goodsList[4].getNumber(), before + 1);
    EXPECT_EQ(loadout(), (std::vector<int>{1, 2, 4, 6, 8}));
    // Requests arrive some time after the purchase, so the test waits for one. In each pair, first
    // is the request with its parameters and second is its bare name.
    const auto sent = waitForRequests(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second, "ExchangeGoods");
    EXPECT_NE(sent[0].first.find("ExchangeGoods?"), std::string::npos);
    EXPECT_NE(sent[0].first.find("good_id=5"), std::string::npos) << sent[0].first;
}

TEST_F(ReadyLayerTest, NotEnoughCurrencyShowsTheMatchingPromptAndBuysNothing) {
    fillPropShop();
    // One short of the price of 10, the closest case that must still be refused. The 9 must remain
    // untouched.
    profile()->setMoney(9);
    build();
    buy(4);
    EXPECT_TRUE(layer->getToastLayer()->isVisible());
    EXPECT_EQ(layer->getToastLayer()->getStyle(), ToastLayer::kGold);
    EXPECT_EQ(profile()->getMoney(), 9);
    // Closed so that a visible prompt after the next purchase can only be a new one.
    layer->getToastLayer()->closeTouch();

    buy(1);  // 50 diamonds, the profile has 20
    EXPECT_TRUE(layer->getToastLayer()->isVisible());
    EXPECT_EQ(layer->getToastLayer()->getStyle(), ToastLayer::kDiamonds);
    EXPECT_EQ(profile()->getCoin(), 20);
    EXPECT_EQ(profile()->goodsList[1].getNumber(), 3);
    // Waits as long as for a real request, then expects none: neither refused purchase may reach
    // the server.
    EXPECT_TRUE(waitForRequests(1).empty());
}

TEST_F(ReadyLayerTest, TheBucketIsSoldByThePlatform) {
    fillPropShop();
    build();
    buy(2);
    ASSERT_EQ(platform.calls.size(), 1u);
    EXPECT_EQ(platform.calls[0], "buy 3 1 10");
    // Handing the purchase to the platform changes neither gold nor the number of buckets at this
    // point.
    EXPECT_EQ(profile()->getMoney(), 100);
    EXPECT_EQ(profile()->goodsList[2].getNumber(), 3);
}

TEST_F(ReadyLayerTest, AnOwnedTicketPaysForTheDrawThenGoldDoes) {
    fillPropShop();
    build();
    // The test makes the same two draws as the screen, in the same order and with the same ranges,
    // to know the prize beforehand. Seeding comes after build(), so draws made while the screen is
    // built can't shift the sequence.
    GameRandom::seed(4242);
    const int a = GameRandom::next(0, 99);
    const int k = GameRandom::next(0, 2);
    // For example, a = 70 and k = 1 pass the tiers ending at 49 and 64, stop at 79 and give type 0
    // with amount 50.
    const lottery_table::Expected want = lottery_table::prize(a, k);
    // Back to the start of the sequence, so the screen's own draw gets the same a and k.
    GameRandom::seed(4242);
    // Through the real buy button of cell 0.
    eng::TableViewCell* cell = layer->getTable()->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    eng::Node* cellMenu = cell->getChildByTag(20);
    ASSERT_NE(cellMenu, nullptr);
    ASSERT_FALSE(cellMenu->getChildren().empty());
    tapNode(cellMenu->getChildren().front());

    EXPECT_TRUE(layer->isLotteryDrawn());
    EXPECT_EQ(layer->getLotteryText(), want.text);
    EXPECT_EQ(profile()->getChouJiangType(), want.type);
    EXPECT_EQ(profile()->getchoujiangDaoju(), want.amount);
    EXPECT_EQ(profile()->getMoney(), 100) << "one of the three tickets the player owns paid";
    EXPECT_EQ(profile()->goodsList[0].getNumber(), 2);
    // Cell 0 now carries the highlight and the text.
    cell = layer->getTable()->cellAtIndex(0);
    // The text has no known tag or place in the cell, so all its children are searched.
    bool shown = false;
    for (eng::Node* child : cell->getChildren())
        if (ScreenWidgets::getText(child) == want.text) shown = true;
    EXPECT_TRUE(shown);
    auto sent = waitForRequests(1);
    ASSERT_EQ(sent.size(), 1u);
    // A draw paid with a ticket is reported to the server as well, under the ticket's own id 1.
    EXPECT_NE(sent[0].first.find("good_id=1"), std::string::npos) << sent[0].first;
    // Without tickets the draw costs its gold price.
    profile()->goodsList[0].setNumber(0);
    cell = layer->getTable()->cellAtIndex(0);
    tapNode(cell->getChildByTag(20)->getChildren().front());
    // 100 less the price of 10. The ticket count stays at 0 because what is bought is used up by
    // the draw itself.
    EXPECT_EQ(profile()->getMoney(), 90);
    EXPECT_EQ(profile()->goodsList[0].getNumber(), 0);
    // The count includes the first draw's request, so 2 means that this draw sent exactly one
    // more.
    sent = waitForRequests(2);
    ASSERT_EQ(sent.size(), 2u);
}

TEST_F(ReadyLayerTest, AnEndlessRunWithoutMeatDoesNotStart) {
    profile()->setMeat(0);
    build();
    tapNode(menuItem(ReadyLayer::kStartTag));
    // Gives a scene change the time to happen, so that finding the same scene afterwards means
    // something.
    step(2);
    EXPECT_EQ(runningScene(), scene);
    EXPECT_TRUE(layer->getToastLayer()->isVisible());
    EXPECT_EQ(layer->getToastLayer()->getStyle(), ToastLayer::kMeat);
    EXPECT_EQ(profile()->getMeat(), 0);
    // The prompt took the screen's input.
    EXPECT_TRUE(layer->isInputClosed());
    EXPECT_FALSE(menuItem(ReadyLayer::kBackTag)->isVisible());
}

TEST_F(ReadyLayerTest, AnEndlessRunCostsOneMeatAndAStageRunNone) {
    profile()->setMeat(2);
    build();
    tapNode(menuItem(ReadyLayer::kStartTag));
    // The meat is taken at the tap, before the run has loaded.
    EXPECT_EQ(profile()->getMeat(), 1);
    EXPECT_TRUE(stepUntil([] { return isShowing(GameScene::MyThis); }));

    // No meat would stop an endless run, so a stage that still starts shows it neither costs nor
    // needs any.
    profile()->setMeat(0);
    build(0, 2);
    tapNode(menuItem(ReadyLayer::kStartTag));
    EXPECT_EQ(profile()->getMeat(), 0);
    EXPECT_TRUE(stepUntil([] { return isShowing(GameScene::MyThis); }));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ReadyLayerTest, PopUpsCloseTheScreensInputAndTheBackButtonReturnsLater) {
    build();
    auto* nc = eng::NotificationCenter::getInstance();
    // Posted directly, as the screen reacts to the notification and no real pop-up is needed.
    nc->postNotification(ScreenNotifications::kCloseTouch);
    EXPECT_TRUE(layer->isInputClosed());
    EXPECT_FALSE(layer->getMenu()->isEnabled());
    EXPECT_FALSE(layer->getTable()->isTouchEnabled());
    EXPECT_FALSE(menuItem(ReadyLayer::kBackTag)->isVisible());
    // The first slot holds index 1; a tap that got through would empty it to -1.
    tapNode(menuItem(ReadyLayer::kSlot0Tag));
    EXPECT_EQ(G()->shopList[0], 1) << "a closed menu ignores the slot";

    nc->postNotification(ScreenNotifications::kStartTouch);
    EXPECT_FALSE(layer->isInputClosed());
    EXPECT_TRUE(layer->getMenu()->isEnabled());
    EXPECT_TRUE(layer->getTable()->isTouchEnabled());
    // The other input is open again at once, but the back button is still hidden here and returns
    // only after the delay below.
    EXPECT_FALSE(menuItem(ReadyLayer::kBackTag)->isVisible());
    step(8);  // 0.1 s later
    EXPECT_TRUE(menuItem(ReadyLayer::kBackTag)->isVisible());
}

TEST_F(ReadyLayerTest, TheRoleButtonOpensTheTopBarsRoleList) {
    build();
    tapNode(menuItem(ReadyLayer::kRoleTag));
    // The list belongs to the top bar, so it is fetched from LevelRoleScreens and not from the
    // layer.
    RoleSelectLayer* list = LevelRoleScreens::roleSelect();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(layer->isInputClosed()) << "the list's closeTouch silences the screen";
    EXPECT_TRUE(platform.messages.empty());
}
