#pragma once
// The pop-up convention: a full-screen layer over a scene that shows one panel
// and, while open, takes the input away from the screens underneath.
//
// startTouch() opens it: visible, its own input on (onInputChanged), then
// "closeTouch" is posted so the screens underneath switch theirs off.
// closeTouch() is the exact reverse and posts "startTouch" (unless
// postsStartTouch() says no). Pop-ups are built hidden and inert.
//
// Keys and pad: the pop-up is a focus scope (engine/ui/FocusNavigator.h) and
// the back key presses its close button (buildPanel's, or the one a subclass
// names with setFocusBackNode).
//
// Tap outside: the pop-up's one single-touch listener (scene-graph priority,
// never swallowing) looks at touch starts only. A hidden pop-up claims
// nothing; a start inside the panel's bounding box is not claimed (the
// panel's buttons handle it); any other start closes the pop-up and is
// claimed.
//
// Shared panel layout (buildPanel): the panel picture centred on the window
// at z-order -2 with tag kPanelTag; a title frame centred horizontally on the
// panel at height (panel height - title height + 3); a menu at the panel's
// origin (z-order 10, tag kMenuTag) with the close button ("guangbi.png",
// pressed and disabled "guangbi1.png") in the panel's top-right corner.

#include <string>

#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"
#include "game/screens/ScreenListener.h"

namespace eng {
class Menu;
class Sprite;
class Touch;
}  // namespace eng

class PopupLayer : public eng::Layer {
public:
    static constexpr int kPanelTag = 12345;
    static constexpr int kPanelZ = -2;
    static constexpr int kMenuTag = 1;
    static constexpr int kMenuZ = 10;

    /// Opens the pop-up (see above).
    virtual void startTouch();
    /// Closes it (see above).
    virtual void closeTouch();

    eng::Sprite* getPanel() const { return panel; }
    void onEnter() override;
    void onExit() override;
    bool isInputOpen() const { return inputOpen; }

protected:
    /// Creates the tap-outside listener; call from the subclass's init.
    bool initPopup();
    /// The shared panel layout; returns the menu holding the close button
    /// (which calls `onClose`). The panel becomes getPanel().
    eng::Menu* buildPanel(const std::string& panelPicture, const std::string& titleFrame,
                          eng::MenuItem::Callback onClose);
    /// Subclasses switch their own table, menu and listener here.
    virtual void onInputChanged(bool open);
    /// Whether closeTouch() posts "startTouch".
    virtual bool postsStartTouch() const { return true; }
    /// The tap-outside rule; true when the touch was claimed.
    virtual bool onTouchOutside(eng::Touch* touch);

    void setListenerEnabled(bool on);

    eng::Sprite* panel = nullptr;  ///< child
    ScreenListener listener;
    bool inputOpen = false;
};
