#pragma once
// TransitionFade: the old scene fades out to a colour over the first half of
// the duration, the new scene fades in from it over the second half.
//
//   Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next));

#include "engine/scene/TransitionScene.h"

namespace eng {

class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float seconds, Scene* inScene,
                                  const Color3B& color = Color3B::BLACK);
    using TransitionScene::init;
    bool init(float seconds, Scene* inScene, const Color3B& color);

    const Color3B& getFadeColor() const { return fadeColor_; }
    /// Opacity (0..255) of the colour cover at `progress` 0..1: rises to 255
    /// at the half, falls to 0 at the end.
    static uint8_t coverOpacityAt(float progress);

    TransitionFade() = default;

protected:
    void drawScenes(Renderer& renderer, const AffineTransform& parentTransform,
                    uint8_t parentOpacity, const Color3B& parentColor, float progress) override;

private:
    Color3B fadeColor_ = Color3B::BLACK;
};

}  // namespace eng
