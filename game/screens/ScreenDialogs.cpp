#include "game/screens/ScreenDialogs.h"

#include "game/app/GameGlobal.h"
#include "game/platform/PlatformDialogs.h"

namespace ScreenDialogs {

void notice(const char* message) {
    PlatformDialogs::messageBox(message, PlatformDialogs::kTitleNotice);
}

void serverError() {
    PlatformDialogs::messageBox(GameGlobal::getInstance()->serverMessage,
                                PlatformDialogs::kTitleServer);
}

}  // namespace ScreenDialogs
