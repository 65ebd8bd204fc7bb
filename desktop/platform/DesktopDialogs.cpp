#include "desktop/platform/DesktopDialogs.h"

#include "engine/base/Log.h"
#include "engine/ui/ModalDialog.h"

namespace desktop {

DesktopDialogs DesktopDialogs::engine() {
    DesktopDialogs d;
    d.messageBox = [](const std::string& title, const std::string& text) {
        // Logged shown or not (a headless run's log says what the player was told).
        eng::logInfo("message box [%s] %s", title.c_str(), text.c_str());
        eng::showMessageBox(title, text);
    };
    d.confirm = [](const std::string& title, const std::string& text, const std::string& okText,
                   const std::string& cancelText, Choice choice) {
        // Without a scene there is nobody to ask: the answer is no.
        if (!eng::showDialog(title, text, okText, cancelText, choice) && choice) choice(false);
    };
    return d;
}

}  // namespace desktop
