/*
 * Connects the back key of a screen to one of two ways of leaving the game. listen attaches the
 * listener to a node, and onReleased picks the way at the moment of the release, so a mode set
 * after listen still counts.
 */
#include "game/entry/BackKey.h"

#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "game/core/GameGlobal.h"
#include "game/data/User.h"
#include "game/entry/LoginAssets.h"
#include "game/platform/Platform.h"
#include "game/platform/PlatformDialogs.h"

namespace BackKey {

void onReleased() {
    GameGlobal* g = GameGlobal::getInstance();
    // Without a user the mode is unknown, and the ordinary exit dialog is used.
    if (g->user && g->user->getIsShowMore() == Platform::kPlatformAccountMode) {
        g->getJD_exit();
        return;
    }
    PlatformDialogs::exitDialog(LoginAssets::kQuitQuestion, PlatformDialogs::kTitleNotice);
}

void listen(eng::Node* owner) {
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [](eng::KeyCode key, eng::Event*) {
        if (key == eng::KeyCode::Back) onReleased();
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        keys, owner);
}

}  // namespace BackKey
