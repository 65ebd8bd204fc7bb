/*
 * Routes the menu screens' messages and the back key to the platform's dialogs. Server text,
 * network state and user profile are read from the GameGlobal singleton at each call, so nothing
 * is cached here. The offline check reports through the same notice helper that screens can call
 * themselves.
 */
#include "game/screens/ScreenDialogs.h"

#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"
#include "game/core/GameGlobal.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/platform/Platform.h"
#include "game/platform/PlatformDialogs.h"
#include "game/platform/RequestMessages.h"

namespace ScreenDialogs {

void notice(const char* message) {
    PlatformDialogs::messageBox(message, PlatformDialogs::kTitleNotice);
}

void serverError() {
    PlatformDialogs::messageBox(GameGlobal::getInstance()->serverMessage,
                                PlatformDialogs::kTitleServer);
}

void requestFailed(const char* tag) {
    RequestMessages::showFailure(tag);
}

bool refusedOffline() {
    const GameGlobal* g = GameGlobal::getInstance();
    // A null net counts as online, so the caller goes ahead.
    if (!g->net || !g->net->isOffline()) return false;
    notice(kNetworkUnstable);
    return true;
}

void exitFlow() {
    GameGlobal* g = GameGlobal::getInstance();
    // Without a user the mode cannot be read, and the flow falls through to the question.
    if (g->user && g->user->getIsShowMore() == Platform::kPlatformAccountMode) {
        g->getJD_exit();
        return;
    }
    PlatformDialogs::exitDialog(kExitQuestion, PlatformDialogs::kTitleNotice);
}

eng::EventListener* createBackKeyListener() {
    auto* keys = eng::EventListenerKeyboard::create();
    if (!keys) return nullptr;
    // The lambda captures nothing, so it holds no pointer to the screen that registers it.
    keys->onKeyReleased = [](eng::KeyCode key, eng::Event*) {
        if (key == eng::KeyCode::Back) exitFlow();
    };
    return keys;
}

}  // namespace ScreenDialogs
