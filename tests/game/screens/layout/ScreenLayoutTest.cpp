// Every screen and pop-up a player reaches, walked on the real game, passes
// the layout check: no text over text, no text off its button or panel, no
// text hidden under a picture, and text that stands out from what is behind it.
#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <typeinfo>

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/bot/AutoPlayer.h"
#include "game/entry/AnimationLayer.h"
#include "game/entry/LoginLayer.h"
#include "game/run/GameOver.h"
#include "game/run/GameScene.h"
#include "game/run/JieSuan.h"
#include "game/run/JieSuanGk.h"
#include "game/screens/DaLiBaoLayer.h"
#include "game/screens/DayShopLayer.h"
#include "game/screens/GKMainLayer.h"
#include "game/screens/GKPrizeLayer.h"
#include "game/screens/IconLayer.h"
#include "game/screens/MainLayer.h"
#include "game/screens/PendingScreens.h"
#include "game/screens/PopupLayer.h"
#include "game/screens/ReadyLayer.h"
#include "game/screens/RoleUpgradeLayer.h"
#include "game/screens/SelectGKSprite.h"
#include "game/screens/SelectXGKSprite.h"
#include "game/screens/SettingsLayer.h"
#include "game/screens/TopLayer.h"
#include "game/screens/UnLockLayer.h"
#include "tests/game/screens/layout/ScreenWalk.h"

namespace {

std::string classOf(const eng::Node* n) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*n).name(), nullptr, nullptr, &status), std::free);
    return status == 0 ? name.get() : typeid(*n).name();
}

class ScreenLayoutTest : public ScreenWalk {
protected:
    /// Opens every pop-up built under the running scene, one at a time, and checks it.
    void eachPopUp(const std::string& prefix) {
        for (PopupLayer* p : popUps()) {
            p->startTouch();
            step(30);
            expectTidy(prefix + "-" + classOf(p));
            closeAll();
        }
    }
    static std::vector<PopupLayer*> popUps() {
        std::vector<PopupLayer*> popups;
        findIf([&](eng::Node* n) {
            if (auto* p = dynamic_cast<PopupLayer*>(n)) popups.push_back(p);
            return false;
        });
        return popups;
    }
    /// Closes what is open (closing one may open another, as the pet shop does the pet list).
    void closeAll() {
        for (int round = 0; round < 4; ++round) {
            bool any = false;
            for (PopupLayer* p : popUps())
                if (p->isVisible() || p->isInputOpen()) {
                    p->closeTouch();
                    any = true;
                }
            step(20);
            if (!any) break;
        }
    }
    /// Presses the item `tag` of `menu` as a tap on it would.
    void press(eng::Node* menu, int tag) {
        ASSERT_NE(menu, nullptr);
        auto* item = dynamic_cast<eng::MenuItem*>(menu->getChildByTag(tag));
        ASSERT_NE(item, nullptr) << tag;
        item->activate();
        step(1);
    }
    /// From the ready screen: start, and check the run's HUD once it is under way.
    void startRunFromReady(const std::string& name) {
        ASSERT_TRUE(stepUntil([] { return find<ReadyLayer>() != nullptr; }));
        step(60);
        expectTidy("ready-" + name);
        press(ReadyLayer::MyThis->getMenu(), ReadyLayer::kStartTag);
        ASSERT_TRUE(stepUntil([] { return find<GameScene>() != nullptr; }));
        step(150);
        expectTidy("run-" + name);
    }
    /// Waits for the revive offer, checks it and gives up.
    void reviveAndGiveUp(const std::string& name) {
        ASSERT_TRUE(stepUntil([] {
            GameOver* over = find<GameOver>();
            return over && over->isVisible();
        })) << "the hero never died";
        step(30);
        expectTidy("revive-" + name);
        find<GameOver>()->GameOver_callback_menu(GameOver::kGiveUp);
    }
    /// Presses the main menu's button `tag`.
    void pressMainButton(int tag) {
        MainLayer* main = find<MainLayer>();
        ASSERT_NE(main, nullptr);
        auto* item = dynamic_cast<eng::MenuItem*>(main->getMenu()->getChildByTag(tag));
        ASSERT_NE(item, nullptr) << tag;
        item->activate();
        step(30);
    }
};

TEST_F(ScreenLayoutTest, MainMenuAndItsPopUps) {
    launch([&](eng::HeadlessBackend&) {
        reachMainMenu();
        DayShopLayer* daily = find<DayShopLayer>();
        ASSERT_NE(daily, nullptr) << "a new player has a reward to collect";
        expectTidy("daily-reward");
        daily->closeTouch();
        step(30);
        expectTidy("main-menu-after-daily");
        eachPopUp("main");
        pressMainButton(MainLayer::kTaskTag);
        expectTidy("tasks");
        closeAll();
        pressMainButton(MainLayer::kSettingsTag);
        expectTidy("settings");
        SettingsLayer* settings = find<SettingsLayer>();
        ASSERT_NE(settings, nullptr);
        settings->getIconLayer()->setVisible(true);
        step(30);
        expectTidy("avatars");
        settings->getIconLayer()->setVisible(false);
        settings->closeTouch();
        step(10);
        pressMainButton(MainLayer::kGiftTag);
        expectTidy("gift-pack");
        closeAll();
        PendingScreens::openRoleSelect();
        step(30);
        PendingScreens::openRoleUpgrade();
        step(30);
        expectTidy("role-upgrade");
    });
}

TEST_F(ScreenLayoutTest, TheWayInIntroAndLogin) {
    launch([&](eng::HeadlessBackend&) {
        step(1);
        ASSERT_NE(find<AnimationLayer>(), nullptr);
        tap({640, 360});  // every panel shown
        step(30);
        expectTidy("intro");
        tap({640, 360});
        ASSERT_TRUE(stepUntil([] { return find<LoginLayer>() != nullptr; }));
        step(30);
        expectTidy("login");
    });
}

TEST_F(ScreenLayoutTest, LevelSelectAndAStageLostAndWon) {
    launch([&](eng::HeadlessBackend&) {
        reachMainMenu();
        closeAll();
        PendingScreens::openLevelSelect();
        ASSERT_TRUE(stepUntil([] { return find<GKMainLayer>() != nullptr; }));
        step(60);
        expectTidy("level-select");
        GKMainLayer* gk = find<GKMainLayer>();
        gk->getUnlockLayer()->setCurrentGK(1);
        gk->getUnlockLayer()->init_coin();
        gk->getUnlockLayer()->setVisible(true);
        step(10);
        expectTidy("unlock-chapter");
        gk->getUnlockLayer()->setVisible(false);
        gk->getPrizeLayer()->toast(1, 50);
        step(30);
        expectTidy("chapter-prize");
        gk->getPrizeLayer()->rankPrize_menu(nullptr);
        step(10);
        tapNode(gk->getMiddleCard());
        step(60);
        expectTidy("level-select-stages");
        ASSERT_NE(gk->getStageButton(0), nullptr);
        gk->getStageButton(0)->activate();
        startRunFromReady("stage");
        reviveAndGiveUp("stage");
        ASSERT_TRUE(stepUntil([] { return find<JieSuanGk>() != nullptr; }));
        step(240);
        expectTidy("stage-lost");
        find<JieSuanGk>()->JsGK_menu(JieSuanGk::kRetry);
        ASSERT_TRUE(stepUntil([] { return find<ReadyLayer>() != nullptr; }));
        step(30);
        press(ReadyLayer::MyThis->getMenu(), ReadyLayer::kStartTag);
        ASSERT_TRUE(stepUntil([] { return find<GameScene>() != nullptr; }));
        AutoPlayer::install();
        ASSERT_TRUE(stepUntil([] { return find<JieSuanGk>() != nullptr; })) << "the bot lost";
        AutoPlayer::uninstall();
        step(240);
        expectTidy("stage-won");
    });
}

TEST_F(ScreenLayoutTest, AnEndlessRunAndItsResults) {
    launch([&](eng::HeadlessBackend&) {
        reachMainMenu();
        closeAll();
        tapNode(find<MainLayer>()->getDoor());
        startRunFromReady("endless");
        reviveAndGiveUp("endless");
        ASSERT_TRUE(stepUntil([] { return find<JieSuan>() != nullptr; }));
        step(300);
        // The gift pack may pop up over the results (by chance): its look,
        // then the results under it.
        if (DaLiBaoLayer* gift = find<DaLiBaoLayer>(); gift && gift->isVisible()) {
            expectTidy("endless-results-gift-pack");
            gift->closeTouch();
            step(30);
        }
        expectTidy("endless-results");
    });
}

/// Every picture shown on the running scene that has lost (or never had)
/// its frame or texture, named by its place in the tree.
std::vector<std::string> picturesWithoutTexture() {
    std::vector<std::string> missing;
    std::function<void(eng::Node*, const std::string&)> walk = [&](eng::Node* n,
                                                                   const std::string& path) {
        if (!n->isVisible()) return;
        const std::string here = path + "/" + classOf(n) + "#" + std::to_string(n->getTag());
        auto* sprite = dynamic_cast<eng::Sprite*>(n);
        if (sprite && !dynamic_cast<eng::LabelTTF*>(n) &&
            (!sprite->getTexture() || !sprite->getSpriteFrame()))
            missing.push_back(here);
        for (eng::Node* c : n->getChildren()) walk(c, here);
    };
    walk(eng::Director::getInstance()->getRunningScene(), "");
    return missing;
}

TEST_F(ScreenLayoutTest, TheMenusKeepEveryPictureAfterARun) {
    launch([&](eng::HeadlessBackend&) {
        reachMainMenu();
        closeAll();
        // The pop-ups whose rows show prices build them when opened.
        auto openShops = [&] {
            std::vector<std::string> missing = picturesWithoutTexture();
            for (PopupLayer* p : popUps()) {
                // A prompt inside another pop-up is its owner's to open (and
                // leaves the screen's input to its owner when it closes).
                if (dynamic_cast<PopupLayer*>(p->getParent())) continue;
                p->startTouch();
                step(10);
                for (const std::string& m : picturesWithoutTexture()) missing.push_back(m);
                closeAll();
            }
            return missing;
        };
        EXPECT_EQ(openShops(), std::vector<std::string>{}) << "before any run";

        tapNode(find<MainLayer>()->getDoor());
        ASSERT_TRUE(stepUntil([] { return find<ReadyLayer>() != nullptr; }));
        step(30);
        press(ReadyLayer::MyThis->getMenu(), ReadyLayer::kStartTag);
        ASSERT_TRUE(stepUntil([] { return find<GameScene>() != nullptr; }));
        reviveAndGiveUp("endless-first");
        ASSERT_TRUE(stepUntil([] { return find<JieSuan>() != nullptr; }));
        step(120);
        press(find<JieSuan>()->getChildByTag(JieSuan::kMenu), JieSuan::kBack);
        ASSERT_TRUE(stepUntil([] { return find<ReadyLayer>() != nullptr; }));
        step(30);
        EXPECT_EQ(picturesWithoutTexture(), std::vector<std::string>{}) << "the ready screen";
        press(ReadyLayer::MyThis->getMenu(), ReadyLayer::kBackTag);
        ASSERT_TRUE(stepUntil([] { return find<MainLayer>() != nullptr; }));
        step(30);
        closeAll();
        EXPECT_EQ(openShops(), std::vector<std::string>{}) << "after the run";
    });
}

}  // namespace
