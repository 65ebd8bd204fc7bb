#pragma once
// Scale9Sprite: a picture cut into nine parts by cap insets so it can be
// stretched to any size: the corners keep their size, the edges stretch
// along their length, the centre stretches both ways.
//
// Cap insets: the centre part as a rectangle in the picture's pixels (origin
// at its top-left, y down, as picture editors show it). An empty rectangle
// means the middle third each way. Insets are clamped to the picture.
// Preferred size = content size (anchor (0.5, 0.5)); when it is smaller than
// the fixed borders, the borders shrink in proportion and the centre vanishes.
// The picture is the frame's trimmed picture (trimmed transparent margins
// are not part of the nine parts).

#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace eng {

class Scale9Sprite : public Node {
public:
    /// A picture file; null (logged) when it cannot be loaded.
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets = {});
    /// A sprite frame of the frame cache; null (logged) when unknown.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name,
                                                   const Rect& capInsets = {});
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = {});
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return capInsets_; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    /// The picture's own size (trimmed), in pixels.
    Size getOriginalSize() const;
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }

    /// The quads drawn (node space, four vertices each: bottom-left,
    /// bottom-right, top-left, top-right), row by row from the bottom.
    std::vector<Vertex> buildQuads() const;

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

    Scale9Sprite() = default;

private:
    RefPtr<SpriteFrame> frame_;
    Rect capInsets_;
};

}  // namespace eng
