#pragma once
// The run's button prompts: a small badge on each HUD button (jump, fly, the
// three props, skill, pause) naming the key or pad button that plays it
// (game/core/RunBindings.h). The pad's buttons show once a pad was pressed
// last (eng::Application::getLastInputDevice), the keyboard's otherwise; the
// pad's item button sits on the first prop button still shown. A button
// whose action has nothing bound shows no badge. Refreshed every frame, so a
// pad picked up mid-run or a prop spent moves the badges at once.

#include <array>
#include <string>

#include "engine/scene/Node.h"

class InfiniteLayer;

namespace eng {
class LabelTTF;
class LayerColor;
}  // namespace eng

class HudPrompts : public eng::Node {
public:
    /// Badges for `hud`'s buttons (a child of the HUD, drawn above its buttons).
    static HudPrompts* create(InfiniteLayer* hud);
    bool initWithHud(InfiniteLayer* hud);
    void update(float dt) override;
    void onEnter() override;

    /// The text the badge of HUD button `tag` shows now ("" when hidden).
    std::string promptOf(int tag) const;

    HudPrompts() = default;

private:
    struct Badge {
        int tag = 0;
        eng::LayerColor* box = nullptr;  // children
        eng::LabelTTF* label = nullptr;
        std::string text;
    };
    void refresh();

    InfiniteLayer* hud = nullptr;  ///< the parent
    std::array<Badge, 7> badges{};
};
