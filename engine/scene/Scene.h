#pragma once
// Scene: the root of a tree the director runs. Content size = visible size,
// anchor (0,0) at the origin.

#include "engine/scene/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    Scene() = default;
};

/// Layer: a full-screen container (content size = visible size, anchor (0,0)).
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    Layer() = default;
};

/// A layer filled with one colour (and opacity).
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

    LayerColor() = default;
};

}  // namespace eng
