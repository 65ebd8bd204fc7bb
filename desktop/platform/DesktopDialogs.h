#pragma once
// How the desktop platform asks the player: a one-button message box and a
// two-button question. `engine()` draws them with the engine's modal dialog
// over the running scene; tests put in their own answers.

#include <functional>
#include <string>

namespace desktop {

struct DesktopDialogs {
    using Choice = std::function<void(bool ok)>;
    std::function<void(const std::string& title, const std::string& text)> messageBox;
    /// `choice(true)` when the player takes `okText`.
    std::function<void(const std::string& title, const std::string& text, const std::string& okText,
                       const std::string& cancelText, Choice choice)>
        confirm;

    /// The engine's message box and dialog (main thread, a scene must be running).
    static DesktopDialogs engine();
};

}  // namespace desktop
