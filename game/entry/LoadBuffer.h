#pragma once
// A bare percentage label in the middle of the screen showing the static
// counter countIndex as "N%" every frame. Building the layer sets the counter
// to 0 and nothing advances it; no screen shows this layer.

#include "engine/scene/Scene.h"

namespace eng {
class LabelTTF;
}

class LoadBuffer : public eng::Layer {
public:
    static constexpr float kFontSize = 40.f;
    static int countIndex;

    static LoadBuffer* create();
    bool init() override;
    void update(float dt) override;

    eng::LabelTTF* getLabel() const { return label; }

private:
    eng::LabelTTF* label = nullptr;  // child
};
