#pragma once
// SpriteFrame: a picture inside a texture.
//
//  - rect: pixels in the texture, origin at the texture's top-left, y down;
//    its size is the picture's (trimmed) size as drawn. When `rotated`, the
//    picture is stored turned 90 degrees clockwise, so it covers
//    rect.height x rect.width pixels of the texture from rect.origin.
//  - originalSize: the untrimmed size; a sprite's content size.
//  - offset: centre of the trimmed picture minus centre of the untrimmed one,
//    y up (0,0 when not trimmed).

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Texture2D.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    /// Untrimmed, unrotated picture `rect` of `texture`.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    /// Loads the picture file through the texture cache; the whole picture.
    static SpriteFrame* create(const std::string& file);
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

    SpriteFrame() = default;

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace eng
