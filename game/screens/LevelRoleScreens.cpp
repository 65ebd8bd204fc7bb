/*
 * Puts the two role pop-ups on the live top bar and swaps in the level select scene. Both
 * accessors share one find-or-create helper, so a pop-up is built once per top bar and reused
 * after that.
 */
#include "game/screens/LevelRoleScreens.h"

#include "engine/base/Log.h"
#include "game/entry/LoadTargets.h"
#include "game/screens/GKMainLayer.h"
#include "game/screens/RoleSelectLayer.h"
#include "game/screens/RoleUpgradeLayer.h"
#include "game/screens/TopLayer.h"

namespace LevelRoleScreens {
namespace {
// A child counts as found only if both name and type match; otherwise a new T is made.
template <typename T>
T* topBarPopup(const char* name, int z) {
    TopLayer* top = TopLayer::MyThis;
    if (!top) {
        eng::logWarning("LevelRoleScreens: no top bar for %s", name);
        return nullptr;
    }
    if (auto* found = dynamic_cast<T*>(top->getChildByName(name))) return found;
    T* popup = T::create();
    if (!popup) return nullptr;
    popup->setName(name);
    popup->setPosition(0, 0);
    top->addChild(popup, z);
    return popup;
}
}  // namespace

RoleSelectLayer* roleSelect() {
    return topBarPopup<RoleSelectLayer>(kRoleSelectName, kRoleSelectZ);
}

RoleUpgradeLayer* roleUpgrade() {
    return topBarPopup<RoleUpgradeLayer>(kRoleUpgradeName, kRoleUpgradeZ);
}

void openLevelSelect() {
    LoadTargets::replaceWith(GKMainLayer::createScene(), "the level select");
}

void openRoleSelect() {
    if (RoleSelectLayer* list = roleSelect()) list->startTouch();
}

void openRoleUpgrade() {
    if (RoleUpgradeLayer* panel = roleUpgrade()) {
        // The panel may be left from an earlier opening, so its role is refreshed before it is
        // shown.
        panel->changeRole(nullptr);
        panel->startTouch();
    }
}

}  // namespace LevelRoleScreens
