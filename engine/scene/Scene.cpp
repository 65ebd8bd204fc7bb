/*
 * Sets up the scene and layer nodes, which take the director's visible size as their content size
 * on initialisation, and the colour layer, which paints its area as one untextured quad. The
 * colour layer's factories go straight to initWithColor instead of init(). It stores the fill in
 * the node's ordinary colour and opacity, so draw takes the tint from its arguments and keeps no
 * colour field of its own.
 */
#include "engine/scene/Scene.h"

#include "engine/app/Director.h"
#include "engine/render/Renderer.h"

namespace eng {

Scene* Scene::create() { return createWith<Scene>(); }

bool Scene::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

Layer* Layer::create() { return createWith<Layer>(); }

bool Layer::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getVisibleSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    setContentSize({width, height});
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                      const Color3B& color) {
    const Size& s = getContentSize();
    Color4B c{color.r, color.g, color.b, opacity};
    Vec2 p0 = transform.apply({0, 0}), p1 = transform.apply({s.width, 0}),
         p2 = transform.apply({0, s.height}), p3 = transform.apply({s.width, s.height});
    // Corners run bottom-left, bottom-right, top-left, top-right, the order Sprite also uses; v is
    // 1 at y = 0 and 0 at y = height.
    Vertex quad[4] = {{p0.x, p0.y, 0, 1, c}, {p1.x, p1.y, 1, 1, c}, {p2.x, p2.y, 0, 0, c},
                      {p3.x, p3.y, 1, 0, c}};
    renderer.drawQuad(nullptr, quad);
}

}  // namespace eng
