/*
 * Builds a stretchable picture as up to nine textured quads. The create functions all end in
 * initWithSpriteFrame, which stores the frame, the insets and a starting size equal to the
 * picture's. For each draw, buildQuads pairs cuts in the picture with cuts in the content size,
 * and draw adds indices, moves the corners to world space and colours them.
 */
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/FrameMapping.h"

namespace eng {

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    Texture2D* tex = TextureCache::getInstance()->addImage(file);
    if (!tex) {
        logWarning("Scale9Sprite: no picture \"%s\"", file.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(
        SpriteFrame::create(tex, Rect({0, 0}, tex->getContentSizeInPixels())), capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name,
                                                      const Rect& capInsets) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) {
        logWarning("Scale9Sprite: no sprite frame \"%s\"", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(f, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    if (!s->initWithSpriteFrame(frame, capInsets)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame || !Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    // The frame is stored first because setCapInsets and getOriginalSize read its rectangle;
    // without it the insets would be clamped to an empty size.
    frame_.reset(frame);
    setCapInsets(capInsets);
    setContentSize(getOriginalSize());
    return true;
}

Size Scale9Sprite::getOriginalSize() const {
    return frame_ ? frame_->getRect().size : Size();
}

void Scale9Sprite::setCapInsets(const Rect& insets) {
    const Size o = getOriginalSize();
    if (insets.size.width <= 0 || insets.size.height <= 0) {
        capInsets_ = Rect(o.width / 3, o.height / 3, o.width / 3, o.height / 3);
        return;
    }
    const float x = std::clamp(insets.origin.x, 0.f, o.width);
    const float y = std::clamp(insets.origin.y, 0.f, o.height);
    // The size is limited to what remains after the origin: in a picture 30 wide, an inset at x 20
    // with width 15 becomes 10 wide.
    capInsets_ = Rect(x, y, std::min(insets.size.width, o.width - x),
                      std::min(insets.size.height, o.height - y));
}

std::vector<Vertex> Scale9Sprite::buildQuads() const {
    std::vector<Vertex> out;
    if (!frame_) return out;
    FrameMapping m = mapSpriteFrame(frame_.get());
    if (m.empty()) return out;
    const Size o = getOriginalSize();
    const Size want = getContentSize();
    // Picture fractions of the cuts (x from the left, y from the bottom).
    const float left = capInsets_.origin.x, right = o.width - capInsets_.getMaxX();
    // Insets count y downwards while the quads count it upwards, so the inset's origin gives the
    // top border and its far edge the bottom one.
    const float top = capInsets_.origin.y, bottom = o.height - capInsets_.getMaxY();
    // For a picture 30 wide with borders of 10 and 6, the cuts fall at 0, 10/30, 24/30 and 1.
    const float srcX[4] = {0, left / o.width, (o.width - right) / o.width, 1};
    const float srcY[4] = {0, bottom / o.height, (o.height - top) / o.height, 1};
    // Destination cuts: fixed borders, the rest to the centre; shrink borders if too small.
    auto cuts = [](float first, float last, float total, float out4[4]) {
        // Borders of 10 and 20 in a total of 15 give k = 0.5 and cuts 0, 5, 5, 15, so the middle
        // part has no width. The second test avoids dividing by zero when both borders are 0.
        float k = first + last > total && first + last > 0 ? total / (first + last) : 1.f;
        out4[0] = 0;
        out4[1] = first * k;
        out4[2] = total - last * k;
        out4[3] = total;
    };
    float dstX[4], dstY[4];
    cuts(left, right, std::max(0.f, want.width), dstX);
    cuts(bottom, top, std::max(0.f, want.height), dstY);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Parts without area are left out, so the result may hold fewer than nine quads; draw
            // therefore counts vertices instead of assuming 36.
            if (dstX[col + 1] <= dstX[col] || dstY[row + 1] <= dstY[row]) continue;
            const float fx[2] = {srcX[col], srcX[col + 1]};
            const float fy[2] = {srcY[row], srcY[row + 1]};
            const float x[2] = {dstX[col], dstX[col + 1]};
            const float y[2] = {dstY[row], dstY[row + 1]};
            for (int corner = 0; corner < 4; ++corner) {
                // Bit 0 of the corner picks left or right and bit 1 bottom or top, which yields
                // the vertex order that the indices in draw rely on.
                const int ix = corner & 1, iy = corner >> 1;
                Vertex v{};
                v.x = x[ix];
                v.y = y[iy];
                m.uvAtFraction(fx[ix], fy[iy], v.u, v.v);
                v.color = Color4B{255, 255, 255, 255};
                out.push_back(v);
            }
        }
    }
    return out;
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                        const Color3B& color) {
    if (!frame_ || opacity == 0) return;
    std::vector<Vertex> v = buildQuads();
    if (v.empty()) return;
    const Color4B c{color.r, color.g, color.b, opacity};
    std::vector<uint16_t> idx;
    for (size_t q = 0; q < v.size(); q += 4) {
        const auto b = static_cast<uint16_t>(q);
        // The two triangles share the edge between corners 1 and 2: the first quad gives 0, 1, 2
        // and 2, 1, 3, the second 4, 5, 6 and 6, 5, 7.
        idx.insert(idx.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                               static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 1),
                               static_cast<uint16_t>(b + 3)});
    }
    for (Vertex& p : v) {
        const Vec2 w = transform.apply({p.x, p.y});
        p.x = w.x;
        p.y = w.y;
        p.color = c;
    }
    renderer.drawTriangles(frame_->getTexture(), v.data(), static_cast<int>(v.size()), idx.data(),
                           static_cast<int>(idx.size()), BlendMode::Alpha);
}

}  // namespace eng
