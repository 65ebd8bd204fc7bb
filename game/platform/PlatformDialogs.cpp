/*
 * Forwards each dialog to the installed platform, or writes its title and text to the log when
 * there is none.
 */
#include "game/platform/PlatformDialogs.h"

#include "engine/base/Log.h"
#include "game/platform/Platform.h"

namespace PlatformDialogs {

void messageBox(const std::string& message, const std::string& title) {
    if (Platform* p = Platform::get()) {
        p->messageBox(message, title);
        return;
    }
    eng::logInfo("message box [%s] %s", title.c_str(), message.c_str());
}

void exitDialog(const std::string& message, const std::string& title) {
    if (Platform* p = Platform::get()) {
        p->exitDialog(message, title);
        return;
    }
    // Only logged: without a platform nobody can confirm, so the game keeps running.
    eng::logInfo("exit dialog [%s] %s", title.c_str(), message.c_str());
}

}  // namespace PlatformDialogs
