#pragma once
// Sprite: a node that draws one picture (a texture rectangle or a sprite
// frame) as one quad through the Renderer.
//
// Geometry: anchor (0.5, 0.5); content size = the frame's original
// (untrimmed) size, the trimmed picture placed inside it by the frame's
// offset. Flips mirror the picture (not the children) about the content's
// centre. The quad is tinted with the displayed colour and opacity.
// The vertices in node space are worked out when the picture or a flip
// changes; drawing only transforms four points (no allocation).

#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

class Sprite : public Node {
public:
    /// A sprite without a picture (draws nothing until given one).
    static Sprite* create();
    /// The whole picture file (resolved through FileUtils, cached); null when missing.
    static Sprite* create(const std::string& file);
    /// A rectangle of the picture file, in pixels from its top-left.
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// Null (logged) when the sprite-frame cache has no such frame.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // --- picture ---------------------------------------------------------------
    /// Shows `frame` (texture, rect, rotation, trim, original size). Null is ignored.
    virtual void setSpriteFrame(SpriteFrame* frame);
    /// By name from the sprite-frame cache; unknown names are logged and ignored.
    void setSpriteFrame(const std::string& name);
    /// The frame shown (made from the texture rect when the sprite was built from one).
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame && frame == frame_.get(); }

    /// Changes the texture, keeping the rect (the whole texture when the sprite had none).
    virtual void setTexture(Texture2D* texture);
    void setTexture(const std::string& file);
    Texture2D* getTexture() const { return texture_.get(); }

    /// Shows `rect` (pixels, top-left origin) of the current texture, untrimmed;
    /// the content size becomes the rect's size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    const Vec2& getOffsetPosition() const { return offset_; }

    void setFlippedX(bool f) override;
    void setFlippedY(bool f) override;

    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

    Sprite() = default;

protected:
    /// Recomputes the node-space quad and texture coordinates.
    void updateQuad();

private:
    RefPtr<Texture2D> texture_;
    mutable RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size untrimmed_;
    BlendMode blend_ = BlendMode::Alpha;
    // Node-space corners (bottom-left, bottom-right, top-left, top-right) and their uv.
    Vec2 corner_[4];
    float u_[4] = {}, v_[4] = {};
};

}  // namespace eng
