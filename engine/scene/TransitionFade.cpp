/*
 * Draws a scene change through a solid colour by laying one untextured quad over whatever the base
 * transition shows. The base swaps scenes at progress 0.5, exactly where coverOpacityAt reaches
 * 255, so the swap is hidden; changing either midpoint alone would expose it.
 */
#include "engine/scene/TransitionFade.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace eng {

TransitionFade* TransitionFade::create(float seconds, Scene* inScene, const Color3B& color) {
    return createWith<TransitionFade>(seconds, inScene, color);
}

bool TransitionFade::init(float seconds, Scene* inScene, const Color3B& color) {
    if (!initWithDuration(seconds, inScene)) return false;
    fadeColor_ = color;
    return true;
}

uint8_t TransitionFade::coverOpacityAt(float progress) {
    float p = std::clamp(progress, 0.f, 1.f);
    // Two straight ramps meet at 1. Progress 0.25 and 0.75 both give 0.5, and 127.5 rounds to 128.
    float cover = p < 0.5f ? p * 2.f : (1.f - p) * 2.f;
    return static_cast<uint8_t>(std::lround(cover * 255.f));
}

void TransitionFade::drawScenes(Renderer& renderer, const AffineTransform& parentTransform,
                                uint8_t parentOpacity, const Color3B& parentColor, float progress) {
    // The scene goes first so that the cover blends over it.
    TransitionScene::drawScenes(renderer, parentTransform, parentOpacity, parentColor, progress);
    uint8_t alpha = coverOpacityAt(progress);
    // At both ends of the fade the cover is invisible, so no quad is submitted.
    if (alpha == 0) return;
    const Size& s = getContentSize();
    Color4B c{fadeColor_.r, fadeColor_.g, fadeColor_.b, alpha};
    Vec2 p0 = parentTransform.apply({0, 0}), p1 = parentTransform.apply({s.width, 0}),
         p2 = parentTransform.apply({0, s.height}), p3 = parentTransform.apply({s.width, s.height});
    Vertex quad[4] = {
        {p0.x, p0.y, 0, 1, c}, {p1.x, p1.y, 1, 1, c}, {p2.x, p2.y, 0, 0, c}, {p3.x, p3.y, 1, 0, c}};
    renderer.drawQuad(nullptr, quad);
}

}  // namespace eng
