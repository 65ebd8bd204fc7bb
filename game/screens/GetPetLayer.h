#pragma once
// The reveal of a pet just obtained from an egg: a panel with a headline, a
// glow, the pet's animation on the "chongwu1" armature, a plate and an OK
// button. Lives inside the pet shop, hidden until start(id).
//
// start(id): the sound "hit", scale 0.85, shown, the pet's animation looping
// (setStyle), then scale to 1, 0.95 and 1 over 0.1 s each. OK: press sound,
// hidden.

#include <string>

#include "engine/scene/Scene.h"

namespace eng {
class Menu;
class Node;
class Ref;
class Sprite;
}  // namespace eng

class GetPetLayer : public eng::Layer {
public:
    static constexpr float kStartScale = 0.85f;
    static constexpr float kBounceScale = 0.95f;
    static constexpr float kBounceTime = 0.1f;  ///< seconds per step
    static constexpr int kOkTag = 1;
    static constexpr float kNameSize = 28.f;

    static GetPetLayer* create();
    bool init() override;

    /// Shows the pet with id `id` (1 to 14).
    void start(int id);
    /// Plays the animation of pet `id` on the armature, looping, and writes
    /// its name on the plate; other ids are logged and play nothing.
    void setStyle(int id);
    /// The OK button.
    void menu(eng::Ref* sender);

    /// The animation of pet `id` ("" outside 1 to 14).
    static std::string animationFor(int id);
    eng::Node* getArmature() const { return armature; }
    eng::Menu* getMenu() const { return okMenu; }
    eng::Node* getNameLabel() const { return nameLabel; }

    GetPetLayer() = default;

private:
    eng::Sprite* panel = nullptr;
    eng::Node* armature = nullptr;
    eng::Menu* okMenu = nullptr;
    eng::Node* nameLabel = nullptr;
};
