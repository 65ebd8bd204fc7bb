/*
 * Carries the game's platform requests over to the desktop. Purchases go to the sandbox and
 * questions to the dialogs, while exit() ends the director's loop.
 */
#include "desktop/platform/DesktopPlatform.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"

namespace desktop {

DesktopPlatform::DesktopPlatform(std::string id, PaymentSandbox& s, DesktopDialogs d)
    : deviceId(std::move(id)), sandbox(s), dialogs(std::move(d)) {}

void DesktopPlatform::moreGame() {
    eng::logInfo("DesktopPlatform: there is no more-games page on the desktop");
}

void DesktopPlatform::exit() {
    eng::Director::getInstance()->end();
}

void DesktopPlatform::buy(int uid, int good_id, const std::string& /*skey*/, int price,
                          int number) {
    sandbox.buy(uid, good_id, price, number);
}

void DesktopPlatform::fenxiang(const std::string& /*text*/, int /*a*/, int /*b*/) {
    eng::logInfo("DesktopPlatform: sharing is not available on the desktop");
}

// The game passes the message first and the dialogs take the title first, so the two are swapped
// here and in exitDialog().
void DesktopPlatform::messageBox(const std::string& message, const std::string& title) {
    dialogs.messageBox(title, message);
}

void DesktopPlatform::exitDialog(const std::string& message, const std::string& title) {
    // The answer may come after this method has returned, and it captures `this`, so the platform
    // must live as long as the open question.
    dialogs.confirm(title, message, "确定", "取消", [this](bool ok) {
        if (ok) exit();
    });
}

}  // namespace desktop
