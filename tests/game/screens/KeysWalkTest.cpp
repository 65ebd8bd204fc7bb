// The menus by keys alone: from the main menu every focusable thing is
// reached with Tab and pressed with Enter, and every pop-up it opens is left
// with Escape; the settings' own pop-ups, the level select and the ready
// screen are reached and left the same way. The keys enter where the
// window's keys do (Application::keyChanged); the test looks at the focus
// ring's node as a player looks at the ring.
#include <set>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/UserDefault.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/StorageKeys.h"
#include "game/data/User.h"
#include "game/screens/MainLayer.h"
#include "game/screens/ReadyLayer.h"
#include "game/screens/ScreenExits.h"
#include "game/screens/SettingsLayer.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

class KeysWalkTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // A player past the tutorial: the way back to the menu leads to the menu.
        eng::UserDefault::getInstance()->setIntegerForKey(StorageKeys::kXsyd,
                                                          StorageKeys::kXsydDone);
        nav()->install();
    }
    static eng::FocusNavigator* nav() { return eng::Director::getInstance()->getFocusNavigator(); }
    static void key(eng::KeyCode k) {
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        d->dispatchKey(k, true);
        step(1);
        d->dispatchKey(k, false);
        step(2);
    }
    /// Tab until the ring is on `target` (false after going round once).
    static bool tabTo(const eng::Node* target) {
        key(eng::KeyCode::Tab);  // shows the ring (or moves it)
        for (size_t i = 0; i <= nav()->getCandidates().size(); ++i) {
            if (nav()->getFocused() == target) return true;
            key(eng::KeyCode::Tab);
        }
        return nav()->getFocused() == target;
    }
    static std::string screen() { return ScreenNames::currentScreenName(); }
    void buildMainMenu() {
        ScreenExits::loadMainAtlases();
        runScene(MainLayer::createScene());
        // The pop-ups that greet the player (the gift pack) go with Escape too.
        for (int i = 0; i < 3 && screen() != ScreenNames::kMainMenu; ++i) key(eng::KeyCode::Escape);
        ASSERT_EQ(screen(), ScreenNames::kMainMenu);
    }
};

}  // namespace

TEST_F(KeysWalkTest, EveryPopupOfTheMainMenuOpensWithEnterAndClosesWithEscape) {
    buildMainMenu();
    key(eng::KeyCode::Tab);
    ASSERT_TRUE(nav()->isRingShown());
    EXPECT_EQ(nav()->getFocused(), MainLayer::MyThis->getDoor()) << "the door is the first focus";
    std::set<std::string> opened;
    const size_t count = nav()->getCandidates().size();
    for (size_t i = 0; i < count; ++i) {
        eng::Scene* scene = runningScene();
        std::vector<eng::Node*> candidates = nav()->getCandidates();
        ASSERT_EQ(candidates.size(), count) << "the main menu offers the same things each time";
        eng::Node* target = candidates[i];
        ASSERT_TRUE(tabTo(target));
        key(eng::KeyCode::Enter);
        const std::string shown = screen();
        if (runningScene() != scene || shown == ScreenNames::kMainMenu) {
            // A screen of its own (walked below) or a button that leads nowhere
            // yet: back to a fresh main menu.
            step(2);
            buildMainMenu();
            key(eng::KeyCode::Tab);
            continue;
        }
        opened.insert(shown);
        key(eng::KeyCode::Escape);
        EXPECT_EQ(screen(), ScreenNames::kMainMenu) << "Escape did not close " << shown;
        EXPECT_EQ(nav()->getFocused(), target) << "the focus came back to what opened " << shown;
    }
    for (const char* expected :
         {ScreenNames::kTasks, ScreenNames::kSettings, ScreenNames::kGiftPack,
          ScreenNames::kRanking, ScreenNames::kPets, ScreenNames::kGoldShop,
          ScreenNames::kDiamondShop, ScreenNames::kMeatShop})
        EXPECT_TRUE(opened.count(expected)) << expected << " was not reached by keys";
}

TEST_F(KeysWalkTest, TheSettingsPopupsOpenAndCloseByKeysAndKeepTheFocusInside) {
    buildMainMenu();
    ASSERT_TRUE(tabTo(MainLayer::MyThis->getMenu()->getChildByTag(MainLayer::kSettingsTag)));
    key(eng::KeyCode::Enter);
    ASSERT_EQ(screen(), ScreenNames::kSettings);
    SettingsLayer* settings = SettingsLayer::MyThis;
    ASSERT_NE(settings, nullptr);
    auto* menu =
        dynamic_cast<eng::Menu*>(settings->getPanel()->getChildByTag(SettingsLayer::kMenuTag));
    ASSERT_NE(menu, nullptr);
    for (auto [tag, name] : {std::pair{SettingsLayer::kControlsTag, ScreenNames::kControls},
                             std::pair{SettingsLayer::kAssistsTag, ScreenNames::kAssists}}) {
        ASSERT_TRUE(tabTo(menu->getChildByTag(tag))) << name;
        key(eng::KeyCode::Enter);
        ASSERT_EQ(screen(), name);
        // Round the whole pop-up: the focus never leaves it.
        for (size_t i = 0; i < 30; ++i) {
            key(i % 2 ? eng::KeyCode::Down : eng::KeyCode::Tab);
            eng::Node* f = nav()->getFocused();
            ASSERT_NE(f, nullptr);
            bool inside = false;
            for (eng::Node* n = f; n; n = n->getParent()) inside = inside || n == nav()->getScope();
            EXPECT_TRUE(inside && screen() == name) << "the focus left " << name;
        }
        key(eng::KeyCode::Escape);
        EXPECT_EQ(screen(), ScreenNames::kSettings) << "Escape left " << name;
    }
    // The avatar pop-up closes with Escape, keeping the avatar, or by choosing one.
    const int icon = GameGlobal::getInstance()->user->getIcon();
    ASSERT_TRUE(tabTo(settings->getAvatarButton()));
    key(eng::KeyCode::Enter);
    ASSERT_EQ(screen(), ScreenNames::kAvatar);
    key(eng::KeyCode::Escape);
    EXPECT_EQ(screen(), ScreenNames::kSettings) << "Escape left the avatars for somewhere else";
    EXPECT_EQ(GameGlobal::getInstance()->user->getIcon(), icon);
    ASSERT_TRUE(tabTo(settings->getAvatarButton()));
    key(eng::KeyCode::Enter);
    ASSERT_EQ(screen(), ScreenNames::kAvatar);
    key(eng::KeyCode::Enter);
    EXPECT_EQ(screen(), ScreenNames::kSettings);
    key(eng::KeyCode::Escape);
    EXPECT_EQ(screen(), ScreenNames::kMainMenu);
}

TEST_F(KeysWalkTest, TheLevelSelectAndTheReadyScreenAreReachedAndLeftByKeys) {
    buildMainMenu();
    ASSERT_TRUE(tabTo(MainLayer::MyThis->getBook()));
    key(eng::KeyCode::Enter);
    ASSERT_TRUE(stepUntil([] { return screen() == ScreenNames::kLevelSelect; }));
    key(eng::KeyCode::Escape);
    ASSERT_TRUE(stepUntil([] { return screen() == ScreenNames::kMainMenu; }))
        << "Escape left the level select for " << screen();

    ASSERT_TRUE(tabTo(MainLayer::MyThis->getDoor()));
    key(eng::KeyCode::Enter);
    ASSERT_TRUE(stepUntil([] { return screen() == ScreenNames::kReady && ReadyLayer::MyThis; }));
    eng::Node* back = ReadyLayer::MyThis->getMenu()->getChildByTag(ReadyLayer::kBackTag);
    ASSERT_TRUE(stepUntil([back] { return back->isVisible(); }));
    ASSERT_TRUE(tabTo(back));
    key(eng::KeyCode::Enter);
    EXPECT_TRUE(stepUntil([] { return screen() == ScreenNames::kMainMenu; }))
        << "the ready screen's back button led to " << screen();
}
