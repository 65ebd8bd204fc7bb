#pragma once
// The intro comic, first screen of every launch: seven panels of the atlas
// "ui/animation.plist" fade in one after another over the music "mh", then a
// prompt blinks. A tap while the panels fade shows them all at once; the next
// tap (or the first one once they are all shown) replaces the scene, without
// a transition, by the login screen. Without a tap the intro stays.
//
// Timing: every frame (1/60 s) the panel fading in gains 3 of opacity; at 250
// or more it is set to 255 and the next panel starts, so a panel takes 84
// frames and the seven 588; the prompt starts blinking (once a second) on the
// frame after.
//
// On the first launch (the int "isOneyici" reads 0) entering the stage writes
// "isOneyici" = 1 and switches the sound on ("isOff" = true) before the music.

#include "engine/scene/Scene.h"

namespace eng {
class EventListenerTouchOneByOne;
}

class AnimationLayer : public eng::Layer {
public:
    static constexpr int kPanelOrder = 1;
    static constexpr int kPromptOrder = 10;
    static constexpr int kFadeStep = 3;          ///< opacity gained per frame
    static constexpr int kFadeDone = 250;        ///< at or above: the panel is shown
    static constexpr float kBlinkSeconds = 1.f;  ///< one blink cycle

    static AnimationLayer* create();
    /// An empty scene holding a new intro layer (the first scene of start-up).
    static eng::Scene* createScene();
    bool init() override;
    void onEnter() override;

    /// The fade step (every frame until all panels are shown).
    void update(float dt) override;
    /// Starts the prompt blinking, forever.
    void action_font();
    /// The touch-began handler: always takes the touch.
    bool onTouchBegan();

    int getPanelIndex() const { return panelIndex; }
    bool getIntroDone() const { return introDone; }

private:
    /// Stops the fade and shows every panel at full opacity.
    void showAll();

    int panelIndex = 0;  ///< the panel fading in (0 to 6); 7 once all are shown
    bool introDone = false;
};
