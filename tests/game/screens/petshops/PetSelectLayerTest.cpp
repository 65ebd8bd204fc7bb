// The pet list: the egg card first and the pets in sorted order, prices by
// level and grade, upgrades that charge one level ahead in gold and then
// diamonds, the top level, refusals through its own prompt, choosing a pet,
// the egg card handing over to the pet shop, and both owners' wiring.
#include "engine/armature/ArmatureAnimation.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ControlSlider.h"
#include "engine/ui/Menu.h"
#include "game/actors/BasePet.h"
#include "game/data/PetInfo.h"
#include "game/net/NetNames.h"
#include "game/screens/MainLayer.h"
#include "game/screens/PetSelectLayer.h"
#include "game/screens/PetShopLayer.h"
#include "game/screens/ReadyLayer.h"
#include "game/screens/ScreenExits.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/ToastLayer.h"
#include "tests/game/screens/petshops/PetShopsFixture.h"

namespace {
// Runs PetSelectLayer against a profile whose pets have fixed levels and grades, and reads the
// result back from the built cells, the profile, the posted notifications and the sent requests.
// SetUp prepares the pets and the chosen pet before a layer exists; build() then creates and opens
// the list, while the last two tests take the list that a real screen made. The helpers reach
// widgets through `list` by cell index, so it must be set first. Cell 0 is the egg card, and with
// this data cells 1 to 4 hold pets 3, 7, 1 and 2.
struct PetSpec {
    int id;
    bool owned;
    int grade;
    int level;
};
/// Sorted: 3 (owned, grade 3), 7 (owned, 2), 1 (owned, 1), 2 (locked, 4), then locked grade 0.
const PetSpec kPets[] = {{1, true, 1, 1}, {2, false, 4, 0}, {3, true, 3, 9}, {7, true, 2, 5}};

// Helpers take a cell index, not a pet id. They walk cell, card, then tagged child, so they see
// what the table has built rather than what the profile holds.
class PetSelectLayerTest : public PetShopsFixture {
protected:
    void SetUp() override {
        PetShopsFixture::SetUp();
        // GTEST_SKIP in the base SetUp returns only from that function. Without this check the
        // rest of the preparation would still run for a skipped test.
        if (IsSkipped()) return;
        User* u = profile();
        u->petList.clear();
        for (int id = 1; id <= PetInfo::kPetCount; ++id) {
            PetInfo p;
            p.setPet_id(id);
            p.setOwned(false);
            p.setLevel(0);
            p.setStars_level(0);
            // Ids found in kPets take that row's values; the others stay unowned at level and
            // grade 0, and so sort behind the four listed pets.
            for (const PetSpec& s : kPets) {
                if (s.id != id) continue;
                p.setOwned(s.owned);
                p.setStars_level(s.grade);
                p.setLevel(s.level);
            }
            u->petList.push_back(p);
        }
        // The cells follow this order, so the sort has to come after the last push_back and before
        // the list is created.
        u->sortPet();
        // Chosen before the layer is created, so the list opens with pet 7 selected, which is cell
        // 2.
        PetInfo::setSelectPet(7);
        // Counting starts before build(), so posts made while the list is created or opened are
        // included. A name left out here has no counter of its own.
        countPosts({NetNotify::kChangeToPlayer, ScreenNotifications::kChangePet,
                    ScreenNotifications::kGouMaiPetLayer, ScreenNotifications::kStartTouch});
    }
    void build() {
        list = place(PetSelectLayer::create());
        ASSERT_NE(list, nullptr);
        list->startTouch();
    }
    // At rest the table shows cells 0 to 2. A cell further along has to be scrolled into view
    // before it is asked for.
    eng::TableViewCell* cell(int i) const { return list->getTable()->cellAtIndex(i); }
    eng::Node* card(int i) const {
        return cell(i) ? cell(i)->getChildByTag(PetSelectLayer::kCardTag) : nullptr;
    }
    // Gives null when the cell, its card or its menu is absent, or when the first menu child is of
    // another class. price() and priceInDiamonds() use the result unchecked, so call them only for
    // a visible card with a button.
    eng::MenuItemSprite* button(int i) const {
        eng::Node* menu = card(i) ? card(i)->getChildByTag(PetSelectLayer::kCardMenuTag) : nullptr;
        return menu && !menu->getChildren().empty()
                   ? dynamic_cast<eng::MenuItemSprite*>(menu->getChildren()[0])
                   : nullptr;
    }
    std::string price(int i) const {
        return ScreenWidgets::getText(button(i)->getChildByTag(PetSelectLayer::kPriceTag));
    }
    // The currency is read from the icon: true only if it displays the frame zs.png. A missing
    // icon also reads as false, so a false result alone does not prove a gold price.
    bool priceInDiamonds(int i) const {
        auto* icon =
            dynamic_cast<eng::Sprite*>(button(i)->getChildByTag(PetSelectLayer::kPriceIconTag));
        return icon && icon->isFrameDisplayed(
                           eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("zs.png"));
    }
    std::string level(int i) const {
        return ScreenWidgets::getText(card(i)->getChildByTag(PetSelectLayer::kLevelTag));
    }
    // -1 stands for a missing slider. It matches no level, so the comparison in the test fails
    // instead of passing by accident.
    float bar(int i) const {
        auto* b =
            dynamic_cast<eng::ControlSlider*>(card(i)->getChildByTag(PetSelectLayer::kBarTag));
        return b ? b->getValue() : -1.f;
    }
    bool highlighted(int i) const {
        return cell(i)->getChildByTag(PetSelectLayer::kHighlightTag)->isVisible();
    }
    bool figurePlaying(int i) const {
        auto* f = dynamic_cast<BasePet*>(card(i)->getChildByTag(PetSelectLayer::kFigureTag));
        // A figure without an animation counts as not playing, the same as a paused one.
        return f && f->getAnimation() && !f->getAnimation()->isPaused();
    }
    // Hands over the cell's real button, whose tag is the pet id. With this data upgrade(2) raises
    // pet 7, not pet 2.
    void upgrade(int i) { list->PetSelect_tableView_Menu(button(i)); }

    PetSelectLayer* list = nullptr;
};
}  // namespace

TEST_F(PetSelectLayerTest, TheEggCardComesFirstThenThePetsInSortedOrder) {
    build();
    // One egg card plus 14 pets.
    EXPECT_EQ(list->numberOfCellsInTableView(list->getTable()), 15);
    EXPECT_EQ(list->getTable()->getVisibleIndices(), (std::vector<int>{0, 1, 2}));
    ASSERT_NE(button(0), nullptr);
    // The egg button has a tag of its own in place of a pet id; one handler serves both kinds of
    // button and tells them apart by it.
    EXPECT_EQ(button(0)->getTag(), PetSelectLayer::kBuyTag);
    // Cell i shows the pet at sorted position i - 1: the upgrade button carries its id.
    EXPECT_EQ(button(1)->getTag(), 3);
    EXPECT_EQ(button(2)->getTag(), 7);
    // Only the chosen pet's cell is lit and animated; the neighbouring owned pet stays still.
    EXPECT_EQ(list->getSelectedIndex(), 2);
    EXPECT_FALSE(highlighted(1));
    EXPECT_FALSE(figurePlaying(1));
    EXPECT_TRUE(highlighted(2));
    EXPECT_TRUE(figurePlaying(2));
}

TEST_F(PetSelectLayerTest, CellsShowLevelAndThePriceOfTheirLevel) {
    build();
    EXPECT_EQ(level(2), "5");
    EXPECT_FLOAT_EQ(bar(2), 5.f);
    EXPECT_EQ(price(2), "5000") << "level 5 x 500 x grade 2 gold";
    EXPECT_FALSE(priceInDiamonds(2));
    EXPECT_EQ(level(1), "9");
    // Level 9 is already in the diamond range, where the level no longer counts: 3 x 5 + 15 = 30.
    EXPECT_EQ(price(1), "30") << "grade 3 x 5 + 15 diamonds";
    EXPECT_TRUE(priceInDiamonds(1));
}

// The step from level 5 is the last one paid in gold. The card shows 5 x 500 x 2 = 5000, but the
// charge is reckoned for level 6: 6 x 500 x 2 = 6000. Afterwards the card shows the diamond price
// of level 6, 2 x 5 + 15 = 25.
TEST_F(PetSelectLayerTest, LevelFiveChargesSixThousandGoldThenShowsDiamonds) {
    build();
    profile()->setMoney(6000);
    // Kept to prove that the diamonds are untouched, although the next price will be in diamonds.
    const int coin = profile()->getCoin();
    upgrade(2);
    EXPECT_EQ(profile()->getMoney(), 0);
    EXPECT_EQ(profile()->getCoin(), coin);
    // getPetInfo takes the pet id less one, not the position in the sorted list.
    EXPECT_EQ(profile()->getPetInfo(7 - 1).getLevel(), 6);
    EXPECT_EQ(posts[NetNotify::kChangeToPlayer], 1);
    EXPECT_EQ(level(2), "6");
    EXPECT_FLOAT_EQ(bar(2), 6.f);
    EXPECT_EQ(price(2), "25");
    EXPECT_TRUE(priceInDiamonds(2));
    // Waits for the request to arrive before its URL is examined.
    const auto urls = sentWith(Endpoint::kPetUpgrade, 1);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_NE(urls[0].find("PetUpgrade?uid="), std::string::npos);
    EXPECT_NE(urls[0].find("&pet_id=7"), std::string::npos) << urls[0];
}

TEST_F(PetSelectLayerTest, LevelNineReachesTheTopForDiamondsAndStopsThere) {
    build();
    profile()->setCoin(30);
    upgrade(1);
    EXPECT_EQ(profile()->getCoin(), 0);
    EXPECT_EQ(profile()->getPetInfo(3 - 1).getLevel(), 10);
    EXPECT_EQ(level(1), "10");
    ASSERT_EQ(sentWith(Endpoint::kPetUpgrade, 1).size(), 1u);
    // More than the 30 diamonds of the previous step, so the second refusal can come only from the
    // level and not from the price.
    profile()->setCoin(100);
    upgrade(1);
    EXPECT_EQ(profile()->getCoin(), 100);
    EXPECT_EQ(profile()->getPetInfo(3 - 1).getLevel(), 10);
    EXPECT_EQ(platform.messages, (std::vector<std::string>{"温馨提示|您的宠物已经顶级"}));
    // The count is still the one request of the first upgrade; the refused one sent nothing.
    EXPECT_EQ(sentNow(), 1u);
}

TEST_F(PetSelectLayerTest, TooLittleGoldOrDiamondsOpensTheListsPrompt) {
    build();
    struct Case {
        int cellIndex;
        int money, coin;
        int style;
    };
    // Each case is one short of the charge, 6000 gold or 30 diamonds, with plenty of the other
    // currency. This shows that neither currency stands in for the other.
    const Case cases[] = {{2, 5999, 1000, ToastLayer::kGold},
                          {1, 100000, 29, ToastLayer::kDiamonds}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cellIndex);
        profile()->setMoney(c.money);
        profile()->setCoin(c.coin);
        upgrade(c.cellIndex);
        ToastLayer* toast = list->getToastLayer();
        EXPECT_TRUE(toast->isVisible());
        EXPECT_EQ(toast->getStyle(), c.style);
        // The prompt is opened with its busy flag set. That goes with the zero count of
        // kStartTouch below: closing the prompt must not wake the screen under a list that is
        // still open.
        EXPECT_TRUE(toast->getIsBusy());
        EXPECT_EQ(profile()->getMoney(), c.money);
        EXPECT_EQ(profile()->getCoin(), c.coin);
        // Closes the prompt so that the next case has to open it again by itself.
        toast->closeTouch();
        EXPECT_TRUE(list->isVisible()) << "the list stays open under its prompt";
    }
    EXPECT_EQ(posts[NetNotify::kChangeToPlayer], 0);
    EXPECT_EQ(posts[ScreenNotifications::kStartTouch], 0);
    EXPECT_EQ(sentNow(), 0u);
}

TEST_F(PetSelectLayerTest, ALockedPetIsNeitherUpgradedNorChosen) {
    build();
    profile()->setMoney(100000);
    // Called with the pet id directly, because the cell of pet 2 is not in view yet. The gold is
    // ample, so the refusal is not about money.
    list->upgrade(2, nullptr);  // pet 2 is not owned
    EXPECT_EQ(profile()->getMoney(), 100000);
    // Moves the content two cells to the left, which brings cells 2 to 4 into view.
    list->getTable()->setContentOffset({-PetSelectLayer::kCellWidth * 2, 0});
    ASSERT_NE(cell(4), nullptr);
    EXPECT_EQ(button(4)->getTag(), 2);
    list->tableCellTouched(list->getTable(), cell(4));
    EXPECT_EQ(PetInfo::getSelectPet(), 7);
    EXPECT_EQ(posts[ScreenNotifications::kChangePet], 0);
    EXPECT_EQ(sentNow(), 0u);
}

TEST_F(PetSelectLayerTest, TappingAnOwnedPetChoosesIt) {
    build();
    // The egg card goes through the same touch handler as the pets but must leave the choice
    // alone.
    list->tableCellTouched(list->getTable(), cell(0));
    EXPECT_EQ(PetInfo::getSelectPet(), 7) << "the egg card chooses nothing";
    list->tableCellTouched(list->getTable(), cell(1));
    EXPECT_EQ(PetInfo::getSelectPet(), 3);
    EXPECT_EQ(list->getSelectedIndex(), 1);
    EXPECT_TRUE(highlighted(1));
    EXPECT_TRUE(figurePlaying(1));
    EXPECT_FALSE(highlighted(2));
    // Exactly one post for two taps: the tap on the egg card added none.
    EXPECT_EQ(posts[ScreenNotifications::kChangePet], 1);
    // "reloadpet" re-selects from the chosen pet.
    PetInfo::setSelectPet(1);
    eng::NotificationCenter::getInstance()->postNotification(NetNotify::kReloadPet);
    // Pet 1 is third in sorted order, and the egg card shifts it to cell 3.
    EXPECT_EQ(list->getSelectedIndex(), 3);
}

TEST_F(PetSelectLayerTest, ClosingPostsStartTouchThenChangeRole) {
    build();
    std::vector<std::string> order;
    // The address of `order` is the observer's target, apart from the fixture's own kStartTouch
    // observer, so both receive the post. One vector for both names keeps the sequence, which
    // counters cannot show.
    for (const char* name : {ScreenNotifications::kStartTouch, ScreenNotifications::kChangeRole})
        eng::NotificationCenter::getInstance()->addObserver(
            &order, [&order, name](eng::Ref*) { order.push_back(name); }, name);
    list->PetSelect_menu(nullptr);
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(list->getTable()->isTouchEnabled());
    EXPECT_EQ(order, (std::vector<std::string>{"startTouch", "changerole"}));
}

TEST_F(PetSelectLayerTest, TheMainMenuEggOpensTheListAndTheEggCardTheShop) {
    profile()->setlibao(false);  // no gift pack over the menu
    ScreenExits::loadMainAtlases();
    runScene(MainLayer::createScene());
    MainLayer* menu = MainLayer::MyThis;
    ASSERT_NE(menu, nullptr);
    // The helpers read `list`, so it is pointed at the layer the main menu made instead of one
    // from build().
    list = PetSelectLayer::MyThis;
    PetShopLayer* shop = PetShopLayer::MyThis;
    ASSERT_NE(list, nullptr);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(list->getParent(), menu);
    EXPECT_EQ(shop->getParent(), menu);
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(shop->isVisible());

    tapNode(menu->getNest());
    EXPECT_TRUE(list->isVisible());
    // The menu stays closed to touch from here through the shop and back, and opens again only
    // when the list itself is closed.
    EXPECT_FALSE(menu->isTouchOpen());
    list->PetSelect_tableView_Menu(button(0));
    EXPECT_EQ(posts[ScreenNotifications::kGouMaiPetLayer], 1);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(shop->isVisible());
    EXPECT_FALSE(menu->isTouchOpen());
    // Closing the shop returns to the list, not to the menu, so the menu's touch must still be off
    // afterwards.
    shop->petShop_menu(nullptr);
    EXPECT_FALSE(shop->isVisible());
    EXPECT_TRUE(list->isVisible()) << "closing the shop brings the list back";
    EXPECT_FALSE(menu->isTouchOpen());
    list->PetSelect_menu(nullptr);
    EXPECT_TRUE(menu->isTouchOpen());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(PetSelectLayerTest, TheReadyScreensPetButtonOpensItsList) {
    ScreenExits::loadReadyAtlases();
    runScene(ReadyLayer::createScene());
    ReadyLayer* ready = ReadyLayer::MyThis;
    ASSERT_NE(ready, nullptr);
    list = PetSelectLayer::MyThis;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getParent(), ready);
    tapNode(ready->getMenu()->getChildByTag(ReadyLayer::kPetTag));
    EXPECT_TRUE(list->isVisible());
    // The ready screen reports the opposite sense from the main menu: true here means its input is
    // off.
    EXPECT_TRUE(ready->isInputClosed());
    list->tableCellTouched(list->getTable(), cell(1));
    EXPECT_EQ(PetInfo::getSelectPet(), 3);
    list->PetSelect_menu(nullptr);
    EXPECT_FALSE(ready->isInputClosed());
    EXPECT_TRUE(platform.messages.empty());
}
