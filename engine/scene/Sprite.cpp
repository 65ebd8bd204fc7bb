/*
 * Turns a texture, a rectangle of one, or a sprite frame into a quad that is ready to draw. The
 * setters store the picture's description (rectangle, rotation, offset, untrimmed size) and then
 * call updateQuad, which caches four node-space corners and their texture coordinates; draw
 * transforms and tints that cache. Code that changes any of these inputs must therefore call
 * updateQuad again, or the old picture stays on screen. A sprite keeps either the frame it was
 * given or one built on demand from its rectangle, and drops it when the texture or rectangle
 * changes.
 */
#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace eng {

Sprite* Sprite::create() {
    return createWith<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
    Texture2D* tex = TextureCache::getInstance()->addImage(file);
    if (!tex) {
        logWarning("Sprite: no picture \"%s\"", file.c_str());
        return nullptr;
    }
    return createWithTexture(tex);
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Texture2D* tex = TextureCache::getInstance()->addImage(file);
    if (!tex) {
        logWarning("Sprite: no picture \"%s\"", file.c_str());
        return nullptr;
    }
    return createWithTexture(tex, rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect({0, 0}, texture->getContentSizeInPixels()));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    // Nothing else refers to the sprite until autorelease, so a failed init can delete it
    // directly.
    auto* s = new Sprite();
    if (!s->initWithTexture(texture, rect, rotated)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    if (!s->initWithSpriteFrame(frame)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    // With no picture the rectangle and untrimmed size are zero, so the four corners collapse to
    // one point and draw skips the sprite.
    updateQuad();
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture || !Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    texture_.reset(texture);
    // The rectangle's size is the upright size even for a rotated picture, so it serves as the
    // untrimmed size without swapping.
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setSpriteFrame(frame);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Holds the frame while its fields are copied, then moves into frame_, which gives up the
    // previous frame only at that point.
    RefPtr<SpriteFrame> keep(frame);
    texture_.reset(frame->getTexture());
    rect_ = frame->getRect();
    rotated_ = frame->isRotated();
    offset_ = frame->getOffset();
    untrimmed_ = frame->getOriginalSize();
    frame_ = std::move(keep);
    setContentSize(untrimmed_);
    updateQuad();
}

void Sprite::setSpriteFrame(const std::string& name) {
    if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        setSpriteFrame(f);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // Built on first request and cached, which is why frame_ is mutable. Later calls return the
    // same pointer, so isFrameDisplayed can compare by identity, until a new texture or rectangle
    // drops it. Without a texture the result is null.
    if (!frame_ && texture_)
        frame_.reset(SpriteFrame::create(texture_.get(), rect_, rotated_, offset_, untrimmed_));
    return frame_.get();
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_.get()) return;
    // Decided before texture_ changes. A sprite with a picture keeps its rectangle, rotation and
    // offset, and updateQuad only rescales the coordinates to the new texture's dimensions. After
    // setTexture(nullptr) this is false, so the next texture is shown whole even though the old
    // rectangle is still stored.
    bool hadPicture = texture_ && rect_.size.width > 0;
    texture_.reset(texture);
    frame_.reset();
    if (!hadPicture && texture)
        setTextureRect(Rect({0, 0}, texture->getContentSizeInPixels()));
    else
        updateQuad();
}

void Sprite::setTexture(const std::string& file) {
    if (Texture2D* t = TextureCache::getInstance()->addImage(file)) setTexture(t);
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    // A plain rectangle has no trim, so the offset left by an earlier frame must go or the picture
    // would sit off centre.
    offset_ = {};
    untrimmed_ = untrimmedSize;
    frame_.reset();
    setContentSize(untrimmed_);
    updateQuad();
}

void Sprite::setFlippedX(bool f) {
    // The base call comes first because updateQuad reads the flip back through isFlippedX().
    Node::setFlippedX(f);
    updateQuad();
}

void Sprite::setFlippedY(bool f) {
    Node::setFlippedY(f);
    updateQuad();
}

void Sprite::updateQuad() {
    const float w = rect_.size.width, h = rect_.size.height;
    // The offset is measured from the centre, so a flip negates it. A 40x20 picture in a 50x30
    // original with offset (3, 0) starts at x = 5 + 3 = 8 and ends at 48; flipped in x it starts
    // at 5 - 3 = 2 and ends at 42, its mirror image about x = 25.
    const float ox = isFlippedX() ? -offset_.x : offset_.x;
    const float oy = isFlippedY() ? -offset_.y : offset_.y;
    const float x0 = (untrimmed_.width - w) * 0.5f + ox;
    const float y0 = (untrimmed_.height - h) * 0.5f + oy;
    corner_[0] = {x0, y0};
    corner_[1] = {x0 + w, y0};
    corner_[2] = {x0, y0 + h};
    corner_[3] = {x0 + w, y0 + h};

    // The corners are already up to date here; the texture coordinates need the texture's
    // dimensions and wait until there is one.
    if (!texture_) return;
    const float tw = static_cast<float>(texture_->getPixelsWide());
    const float th = static_cast<float>(texture_->getPixelsHigh());
    // rect_ holds the upright size, while a rotated picture covers the swapped size in the
    // texture. A rotated 40x20 picture at (0, 0) of an 80x80 texture covers 20x40 pixels, so right
    // = 0.25 and bottom = 0.5.
    const float coverW = rotated_ ? h : w, coverH = rotated_ ? w : h;
    const float left = rect_.origin.x / tw, right = (rect_.origin.x + coverW) / tw;
    const float top = rect_.origin.y / th, bottom = (rect_.origin.y + coverH) / th;
    if (!rotated_) {
        // bottom-left, bottom-right, top-left, top-right
        u_[0] = left, v_[0] = bottom;
        u_[1] = right, v_[1] = bottom;
        u_[2] = left, v_[2] = top;
        u_[3] = right, v_[3] = top;
    } else {
        // Stored turned 90 degrees clockwise: the picture's left edge is the
        // stored top edge, its bottom edge the stored left edge.
        u_[0] = left, v_[0] = top;
        u_[1] = left, v_[1] = bottom;
        u_[2] = right, v_[2] = top;
        u_[3] = right, v_[3] = bottom;
    }
    // Flips exchange coordinates between corners after rotation has been resolved, so the same
    // swaps work for both storage layouts. With both flips set, the picture ends up turned by 180
    // degrees.
    if (isFlippedX()) {
        std::swap(u_[0], u_[1]), std::swap(v_[0], v_[1]);
        std::swap(u_[2], u_[3]), std::swap(v_[2], v_[3]);
    }
    if (isFlippedY()) {
        std::swap(u_[0], u_[2]), std::swap(v_[0], v_[2]);
        std::swap(u_[1], u_[3]), std::swap(v_[1], v_[3]);
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                  const Color3B& color) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0 || opacity == 0) return;
    const Color4B c{color.r, color.g, color.b, opacity};
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = transform.apply(corner_[i]);
        quad[i] = Vertex{p.x, p.y, u_[i], v_[i], c};
    }
    renderer.drawQuad(texture_.get(), quad, blend_);
}

}  // namespace eng
