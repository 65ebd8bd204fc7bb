#pragma once
// The chapter reward pop-up: a dimmed screen with the panel "ui/gkjl.png",
// the headlines, the diamond amount and, for kinds 1 to 3, the hero that
// comes with the reward flying ("nian1", "chazimo", "doubi" playing "fei").
// Owned by the level select and the stage results; built hidden at the
// owner's origin.
//
// toast(kind, amount) posts "closeTouch" (object: the pop-up's parent) and
// shows the pop-up; the OK button (rankPrize_menu) hides it and posts
// "startTouch". Kind 0 shows the amount only.

#include "engine/scene/Scene.h"

namespace eng {
class Menu;
class Ref;
class Sprite;
}  // namespace eng

class GKPrizeLayer : public eng::Layer {
public:
    static constexpr int kDimZ = -2;
    static constexpr int kPanelTag = 2;
    static constexpr int kPanelZ = 11;
    static constexpr int kAmountTag = 3;
    static constexpr int kTimesTag = 4;
    static constexpr int kMenuZ = 12;
    static constexpr int kHeroZ = 10;
    static constexpr float kHeroScale = 0.7f;

    static GKPrizeLayer* create();
    bool init() override;

    /// Shows the reward of `kind` (0 to 3) with `amount` diamonds.
    void toast(int kind, int amount);
    /// The OK button: hide, then "startTouch".
    void rankPrize_menu(eng::Ref* sender);

    /// The armature name of the hero shown for `kind` ("" for kind 0 or unknown).
    static const char* heroFor(int kind);

    eng::Node* getAmountLabel() const { return amountLabel; }
    eng::Node* getHero() const { return hero; }
    eng::Menu* getMenu() const { return menu; }

    GKPrizeLayer() = default;

private:
    eng::Sprite* panel = nullptr;
    eng::Sprite* times = nullptr;
    eng::Node* amountLabel = nullptr;
    eng::Node* hero = nullptr;
    eng::Menu* menu = nullptr;
};
