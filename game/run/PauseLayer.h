#pragma once
// The pause panel the HUD's pause button shows over a paused run: continue
// (posts "pause": the HUD counts 3-2-1 and unpauses the run) or leave for the
// ready screen (nothing of the run is reported or credited).
//
// Built hidden by the HUD with each run (drawing order 300 in the HUD); the
// HUD shows it, its continue button hides it, and it hides itself when the
// run is unpaused another way (the HUD's pause button pressed again while it
// shows). Children: the dimmer picture
// (order -2) and the panel (order 10) holding the menu (tag 10000) with the
// continue (10001) and leave (10002) buttons.

#include "engine/scene/Scene.h"

namespace eng {
class Menu;
class Ref;
class Sprite;
}  // namespace eng

class PauseLayer : public eng::Layer {
public:
    static constexpr int kMenu = 10000;
    static constexpr int kContinue = 10001;
    static constexpr int kLeave = 10002;
    static constexpr int kZDimmer = -2;
    static constexpr int kZPanel = 10;

    static PauseLayer* create();
    /// A scene holding one pause layer (nothing uses it).
    static eng::Scene* createScene();
    bool init() override;

    /// The handler of both buttons (by the sender's tag).
    void pause_menu(eng::Ref* sender);
    void pause_menu(int tag);

    eng::Sprite* getPanel() const { return panel; }
    eng::Menu* getMenu() const { return menu; }

    PauseLayer() = default;

private:
    eng::Sprite* panel = nullptr;
    eng::Menu* menu = nullptr;
};
