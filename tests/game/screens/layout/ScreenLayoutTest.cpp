// Every screen and pop-up a player reaches, walked on the real game, passes
// the layout check: no text over text, no text off its button or panel, no
// text hidden under a picture, and text that stands out from what is behind it.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/screens/DayShopLayer.h"
#include "game/screens/IconLayer.h"
#include "game/screens/MainLayer.h"
#include "game/screens/PopupLayer.h"
#include "game/screens/RoleUpgradeLayer.h"
#include "game/screens/SettingsLayer.h"
#include "game/screens/TopLayer.h"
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
                if (p->isVisible()) {
                    p->closeTouch();
                    any = true;
                }
            step(20);
            if (!any) break;
        }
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
    });
}

}  // namespace
