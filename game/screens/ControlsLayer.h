#pragma once
// The controls pop-up of the settings: every run action (game/core/RunBindings.h)
// with its keyboard key and its pad button. Pressing one of those buttons
// waits for the next key (or pad button): it is bound at once and saved, or
// refused with the reason in the platform's message box ("温馨提示") and
// nothing changes; a back key cancels the wait. "恢复默认" puts the defaults
// back. Built closed; the settings pop-up opens it over itself.

#include <array>

#include "engine/input/KeyCode.h"
#include "game/core/RunBindings.h"
#include "game/screens/PopupLayer.h"

namespace eng {
class EventListenerKeyboard;
class MenuItemSprite;
}  // namespace eng

class ControlsLayer : public PopupLayer {
public:
    static constexpr const char* kTitle = "按键设置";
    static constexpr const char* kReset = "恢复默认";
    static constexpr const char* kWaiting = "请按键…";
    static constexpr const char* kNone = "—";
    static constexpr const char* kWrongDevice = "请按手柄按键";
    static constexpr const char* kWrongDeviceKeyboard = "请按键盘按键";

    static ControlsLayer* create();
    bool init() override;
    ~ControlsLayer() override;

    /// The button of action `a` on `device`.
    eng::MenuItemSprite* bindingButton(RunAction a, RunBindings::Device device) const;
    eng::MenuItemSprite* resetButton() const { return reset; }
    /// Whether a binding button is waiting for its key.
    bool isWaiting() const { return waiting >= 0; }

    void closeTouch() override;
    void onExit() override;

    ControlsLayer() = default;

protected:
    /// Over the settings pop-up, which keeps the screens underneath closed.
    bool postsStartTouch() const override { return false; }

private:
    void startWaiting(int index);
    void stopWaiting();
    void keyFor(eng::KeyCode key);
    void refresh();

    std::array<eng::MenuItemSprite*, RunBindings::kActions * 2> buttons{};  // children
    eng::MenuItemSprite* reset = nullptr;
    int waiting = -1;                            ///< index into buttons, -1 = none
    eng::EventListenerKeyboard* keys = nullptr;  ///< retained; registered while waiting
};
