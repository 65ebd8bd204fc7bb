// The role list and the role upgrade panel over a top bar on the generated
// content: choosing an owned hero, a locked hero's card, the way to the
// upgrade panel and back, prices and what changes before the reply, the
// refusals and the server's error.
#include <string>

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/data/RoleInfo.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/screens/LevelRoleScreens.h"
#include "game/screens/RoleSelectLayer.h"
#include "game/screens/RoleUpgradeLayer.h"
#include "game/screens/RoleUpgradeRules.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/ToastLayer.h"
#include "game/screens/TopLayer.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {
User* profile() {
    return GameGlobal::getInstance()->user;
}

// Puts a top bar on a scene of its own and reaches the role list and the upgrade panel through it.
// Four screen notifications are recorded by name in `posted`, in the order they arrive, so a test
// can compare exactly what an action announced.
class RoleLayersTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        if (IsSkipped()) return;
        eng::Scene* scene = eng::Scene::create();
        top = TopLayer::create();
        ASSERT_NE(top, nullptr);
        scene->addChild(top);
        runScene(scene);
        // Observers are added after the scene is running, so anything posted while it was being
        // built is not in `posted`.
        auto* nc = eng::NotificationCenter::getInstance();
        for (const char* name : {ScreenNotifications::kChangeRole, ScreenNotifications::kCloseTouch,
                                 ScreenNotifications::kStartTouch, ScreenNotifications::kUpgradeN})
            nc->addObserver(
                this, [this, name](eng::Ref*) { posted.push_back(name); }, name);
    }
    void TearDown() override {
        // The observers capture this fixture and the notification centre outlives it, so they are
        // removed before the base class tears down. A later post would otherwise call into a
        // destroyed object.
        auto* nc = eng::NotificationCenter::getInstance();
        for (const char* name : {ScreenNotifications::kChangeRole, ScreenNotifications::kCloseTouch,
                                 ScreenNotifications::kStartTouch, ScreenNotifications::kUpgradeN})
            nc->removeObserver(this, name);
        ScreenFixture::TearDown();
    }
    RoleSelectLayer* openList() {
        tapNode(top->getMenu()->getChildByTag(TopLayer::kAvatarTag));
        RoleSelectLayer* list = LevelRoleScreens::roleSelect();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. Callers have to deal with null themselves.
        EXPECT_NE(list, nullptr);
        return list;
    }
    // List indices count from zero and role numbers from one, so role(0) is the hero the game
    // calls role 1. The reference lets tests change the shared profile in place.
    RoleInfo& role(int idx) { return profile()->roleList[static_cast<size_t>(idx)]; }
    /// Opens the upgrade panel for list index `idx` through its button.
    RoleUpgradeLayer* openUpgrade(int idx) {
        RoleSelectLayer* list = openList();
        eng::TableViewCell* cell = list->getTable()->cellAtIndex(idx);
        EXPECT_NE(cell, nullptr);
        // EXPECT records the failure but does not stop, so each missing node needs its own return
        // before it is used.
        if (!cell) return nullptr;
        eng::Node* card = cell->getChildByTag(RoleSelectLayer::kCardTag);
        // Locked heroes have no cell menu, so this is null for them and the helper fails.
        auto* menu = card->getChildByTag<eng::Menu*>(RoleSelectLayer::kCellMenuTag);
        EXPECT_NE(menu, nullptr);
        if (!menu) return nullptr;
        // Each cell's upgrade button carries the list index as its tag.
        tapNode(menu->getChildByTag(idx));
        return LevelRoleScreens::roleUpgrade();
    }
    void pressUpgrade(RoleUpgradeLayer* panel) {
        tapNode(panel->getMenu()->getChildByTag(RoleUpgradeLayer::kUpgradeTag));
    }

    TopLayer* top = nullptr;
    std::vector<std::string> posted;
};
}  // namespace

TEST_F(RoleLayersTest, TheAvatarOpensTheListOfThreeHeroes) {
    RoleSelectLayer* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    // Comparing the whole vector also proves that nothing else was posted. Opening the list
    // silences the screen beneath it.
    EXPECT_EQ(posted, std::vector<std::string>{"closeTouch"});
    eng::TableView* table = list->getTable();
    EXPECT_FLOAT_EQ(table->getViewSize().width, 930.f);
    EXPECT_FLOAT_EQ(table->getViewSize().height, 431.f);
    EXPECT_EQ(table->getVisibleIndices(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(table->isTouchEnabled());
    EXPECT_NE(table->cellAtIndex(0)
                  ->getChildByTag(RoleSelectLayer::kCardTag)
                  ->getChildByTag(RoleSelectLayer::kHighlightTag),
              nullptr)
        << "the current role is highlighted";
    // The current role is 1, which is index 0, so the second card must not carry the highlight.
    EXPECT_EQ(table->cellAtIndex(1)
                  ->getChildByTag(RoleSelectLayer::kCardTag)
                  ->getChildByTag(RoleSelectLayer::kHighlightTag),
              nullptr);
}

TEST_F(RoleLayersTest, ChoosingAnOwnedHeroButNotALockedOne) {
    // A server level of 0 is what makes a hero locked.
    role(2).setServerLevel(0);
    RoleSelectLayer* list = openList();
    // Drops the closeTouch posted on opening, so the checks below see only what the taps cause.
    posted.clear();
    eng::TableView* table = list->getTable();
    eng::Node* lockedCard = table->cellAtIndex(2)->getChildByTag(RoleSelectLayer::kCardTag);
    EXPECT_EQ(lockedCard->getChildByTag(RoleSelectLayer::kCellMenuTag), nullptr)
        << "no upgrade button on a locked hero";
    // A tap on the locked card is ignored: the role stays 1 and nothing is announced.
    tapNode(lockedCard);
    EXPECT_EQ(RoleInfo::getCurrentRole(), 1);
    EXPECT_TRUE(posted.empty());

    tapNode(table->cellAtIndex(1)->getChildByTag(RoleSelectLayer::kCardTag));
    // Index 1 is chosen, so the stored role number is 2 while the list's own selection stays
    // zero-based.
    EXPECT_EQ(RoleInfo::getCurrentRole(), 2);
    EXPECT_EQ(list->getSelected(), 1);
    EXPECT_EQ(posted, std::vector<std::string>{"changerole"});

    posted.clear();
    tap({20, 20});  // outside the panel
    EXPECT_FALSE(list->isVisible());
    // Order counts here: touch is given back first, then the role change is announced once more.
    EXPECT_EQ(posted, (std::vector<std::string>{"startTouch", "changerole"}));
}

TEST_F(RoleLayersTest, TheUpgradePanelHidesTheListUntilItCloses) {
    RoleUpgradeLayer* panel = openUpgrade(1);
    ASSERT_NE(panel, nullptr);
    RoleSelectLayer* list = LevelRoleScreens::roleSelect();
    // Opening the panel from a card also makes that hero the one in use, here index 1 as role 2.
    EXPECT_EQ(profile()->getNow_use_role(), 2);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(list->getChildByTag(RoleSelectLayer::kListPanelTag)->isVisible());
    // The list stays open beneath the panel with its table switched off, and closing the panel
    // must turn both the list panel and the table back on.
    EXPECT_FALSE(list->getTable()->isTouchEnabled());

    tapNode(panel->getMenu()->getChildByTag(RoleUpgradeLayer::kCloseTag));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(list->getChildByTag(RoleSelectLayer::kListPanelTag)->isVisible());
    EXPECT_TRUE(list->getTable()->isTouchEnabled());
    tap({20, 20});
    EXPECT_FALSE(list->isVisible()) << "tap outside works again";
}

TEST_F(RoleLayersTest, PricesAndWhatChangesBeforeTheReply) {
    struct Case {
        int level, gold, diamonds;
        bool upgrades;
        int goldAfter, diamondsAfter;
        int toastStyle;  ///< -1: no prompt
    };
    // The rows sit on the edges of the price rule. Level 25 costs 2500 gold, so 2499 is one short.
    // At level 26, 3000 leaves 500, so the price has stopped rising. From level 61 it is 20
    // diamonds and gold is untouched, so 19 is refused. Prompt style 0 means too little gold, 1
    // too few diamonds.
    const Case cases[] = {
        {1, 100, 0, true, 0, 0, -1},
        {25, 2500, 5, true, 0, 5, -1},
        {25, 2499, 5, false, 2499, 5, 0},
        {26, 3000, 0, true, 500, 0, -1},
        {60, 2500, 0, true, 0, 0, -1},
        {61, 100000, 20, true, 100000, 0, -1},
        {61, 100000, 19, false, 100000, 19, 1},
    };
    // The profile and the panel are shared by all rows, so level, both balances and the role in
    // use are set again each time.
    for (const Case& c : cases) {
        role(0).setServerLevel(c.level);
        profile()->setMoney(c.gold);
        profile()->setCoin(c.diamonds);
        profile()->setNow_use_role(1);
        RoleUpgradeLayer* panel = LevelRoleScreens::roleUpgrade();
        ASSERT_NE(panel, nullptr);
        // A refused row leaves its prompt open. Without closing it, the next row would find it
        // still visible.
        panel->getToast()->closeTouch();
        // Opened again after the profile is set, so that the price label shows this row's level.
        LevelRoleScreens::openRoleUpgrade();
        const RoleUpgradeRules::Price price = RoleUpgradeRules::priceFor(c.level);
        EXPECT_EQ(ScreenWidgets::getText(panel->getPriceLabel()), std::to_string(price.amount));
        {
            // The list of sent requests is guarded by a mutex because it is shared with another
            // thread. Clearing it makes the count below belong to this row alone.
            std::lock_guard<std::mutex> lock(sentMutex);
            sent.clear();
        }
        pressUpgrade(panel);
        const std::string at = "level " + std::to_string(c.level);
        // Balance and level change as soon as the button is pressed; no reply has been handled at
        // this point.
        EXPECT_EQ(profile()->getMoney(), c.goldAfter) << at;
        EXPECT_EQ(profile()->getCoin(), c.diamondsAfter) << at;
        EXPECT_EQ(role(0).getCurrentLevl(), c.upgrades ? c.level + 1 : c.level) << at;
        EXPECT_EQ(panel->getToast()->isVisible(), c.toastStyle >= 0) << at;
        if (c.toastStyle >= 0) {
            EXPECT_EQ(panel->getToast()->getStyle(), c.toastStyle) << at;
        }
        // A refused upgrade must send nothing, so no request is waited for in that case.
        const auto requests = waitForRequests(c.upgrades ? 1 : 0);
        if (c.upgrades) {
            ASSERT_EQ(requests.size(), 1u) << at;
            EXPECT_EQ(requests[0].second, Endpoint::kRoleUpgrade);
            EXPECT_NE(requests[0].first.find(
                          NetRequests::roleUpgrade(profile()->getUid(), profile()->getSkey(), 1)),
                      std::string::npos)
                << requests[0].first;
            EXPECT_EQ(ScreenWidgets::getText(panel->getLevelLabel()), std::to_string(c.level + 1));
        } else {
            EXPECT_TRUE(requests.empty()) << at;
        }
    }
    // Shortages are reported by the panel's own prompt, never by a platform message.
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(RoleLayersTest, TheNextLevelBoxStepsTheImprovedRow) {
    role(0).setServerLevel(5);
    // Set after the level, so the hero's properties belong to level 5 when the panel reads them.
    role(0).setInitProty();
    profile()->setMoney(1000);
    LevelRoleScreens::openRoleUpgrade();
    RoleUpgradeLayer* panel = LevelRoleScreens::roleUpgrade();
    const RoleInfo before = role(0);
    EXPECT_EQ(ScreenWidgets::getText(panel->getRowValue(0, false)),
              RoleUpgradeRules::skillText(0, before));
    EXPECT_EQ(ScreenWidgets::getText(panel->getRowValue(0, true)),
              RoleUpgradeRules::nextSkillText(0, before));
    EXPECT_NE(ScreenWidgets::getText(panel->getRowValue(0, true)),
              ScreenWidgets::getText(panel->getRowValue(0, false)))
        << "level 5 improves row 0";
    // A level improves one row at a time, so the second row shows the same value in both columns
    // while the first is due.
    EXPECT_EQ(ScreenWidgets::getText(panel->getRowValue(1, true)),
              ScreenWidgets::getText(panel->getRowValue(1, false)));
    posted.clear();
    pressUpgrade(panel);
    EXPECT_EQ(posted, std::vector<std::string>{"upgradeN"});
    // Level 6: the magnet row took its step, the energy row is next.
    EXPECT_EQ(ScreenWidgets::getText(panel->getRowValue(0, false)),
              ScreenWidgets::getText(panel->getRowValue(0, true)));
    // After the upgrade the roles swap: the first row's columns agree and the second row shows a
    // step ahead.
    EXPECT_EQ(ScreenWidgets::getText(panel->getRowValue(1, true)),
              RoleUpgradeRules::nextSkillText(1, role(0)));
    // The check above would also pass if the next value equalled the present one, so the
    // difference is tested separately.
    EXPECT_NE(ScreenWidgets::getText(panel->getRowValue(1, true)),
              ScreenWidgets::getText(panel->getRowValue(1, false)));
    EXPECT_EQ(ScreenWidgets::getText(panel->getScoreLabel(false)),
              RoleUpgradeRules::scoreText(role(0).getDeFenAdd()));
}

TEST_F(RoleLayersTest, LevelEightyIsRefusedAndTheServersErrorIsShown) {
    role(0).setServerLevel(80);
    // Far more than the 20 asked, so the refusal can only come from the level limit and not from
    // the balance.
    profile()->setCoin(500);
    LevelRoleScreens::openRoleUpgrade();
    RoleUpgradeLayer* panel = LevelRoleScreens::roleUpgrade();
    // The price is still shown at the top level, although pressing the button charges nothing.
    EXPECT_EQ(ScreenWidgets::getText(panel->getPriceLabel()), "20");
    pressUpgrade(panel);
    EXPECT_EQ(profile()->getCoin(), 500);
    EXPECT_EQ(role(0).getCurrentLevl(), 80);
    // Asks for one request and expects none, which gives a request sent by mistake the chance to
    // show up.
    EXPECT_TRUE(waitForRequests(1).empty());
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0], "温馨提示|您已经满级了");

    // The transport status is a success; the error is in `ret`, and its `desc` becomes the body of
    // the message box.
    GameGlobal::getInstance()->net->handleReply(Endpoint::kRoleUpgrade, 200,
                                                R"({"ret":3,"desc":"金币不足"})");
    // Fatal on a wrong count, because the next line indexes the second message.
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[1], "提示|金币不足");
    // The code from the reply, 3, does not remain in the shared state once it has been handled.
    EXPECT_EQ(GameGlobal::getInstance()->serverCode, -1);
}
