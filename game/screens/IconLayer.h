#pragma once
// The avatar pop-up of the settings: twelve avatar buttons in two rows of six
// (tag i shows "td%d.png" with i + 1). Choosing one sets the profile's icon
// to i + 1, hides the pop-up and posts "changetx"; only the settings'
// confirm button saves it on the server. The close button in the corner
// (also Escape) hides it and keeps the avatar. Built hidden.

#include <vector>

#include "engine/scene/Scene.h"
#include "game/core/LiveInstance.h"

namespace eng {
class MenuItemSprite;
class Ref;
class Sprite;
}  // namespace eng

class IconLayer : public eng::Layer, public LiveInstance<IconLayer> {
public:
    static constexpr int kIconCount = 12;
    static constexpr int kPerRow = 6;
    static constexpr int kCloseTag = 100;  ///< the close button, in the avatar buttons' menu

    static IconLayer* create();
    bool init() override;
    ~IconLayer() override;

    /// An avatar button was chosen (sender = the button, tag 0 to 11).
    void icon_menu(eng::Ref* sender);

    const std::vector<eng::MenuItemSprite*>& getButtons() const { return buttons; }
    eng::Sprite* getPanel() const { return panel; }

    IconLayer() = default;

private:
    eng::Sprite* panel = nullptr;               ///< child
    std::vector<eng::MenuItemSprite*> buttons;  ///< children of the menu
};
