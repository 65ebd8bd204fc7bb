/*
 * Draws one picture, once or repeated across the screen, as a node of a tile map. init() copies
 * the layer's settings and loads the picture, and draw() works from those copies without needing
 * the map info again. Each draw finds which repeats can be on screen, transforms their corners on
 * the CPU and submits them in a single drawTriangles call.
 */
#include "engine/tilemap/TMXImageLayer.h"

#include <cmath>

#include "engine/app/Director.h"
#include "engine/tilemap/TMXParallax.h"
#include "engine/tilemap/TMXPicture.h"

namespace eng {

namespace {
constexpr long kMaxRepeats = 16383;  // quads per call (16-bit indices)
}

TMXImageLayer* TMXImageLayer::create(const TMXLayerInfo& info, const TMXMapInfo& map) {
    return createWith<TMXImageLayer>(info, map);
}

bool TMXImageLayer::init(const TMXLayerInfo& info, const TMXMapInfo& map) {
    if (!Node::init()) return false;
    info_ = info;
    parallaxOrigin_ = map.parallaxOrigin;
    mapHeight_ = map.mapSizeInPixels().height;
    setName(info.name);
    setVisible(info.visible);
    // Scales 0..1 to 0..255 with rounding, so 0.5 (127.5) becomes 128.
    setOpacity(static_cast<uint8_t>(std::lround(info.opacity * 255.f)));
    setPosition(info.offset.x, -info.offset.y);
    if (!info.imageSource.empty())
        texture_ = RefPtr<Texture2D>(loadTMXPicture(info.imageSource, info.hasTrans, info.trans));
    if (texture_) setContentSize(texture_->getContentSizeInPixels());
    return true;
}

void TMXImageLayer::draw(Renderer& renderer, const AffineTransform& parentToScreen, uint8_t opacity,
                         const Color3B& color) {
    if (!texture_) return;
    const Size screen = Director::getInstance()->getVisibleSize();
    const AffineTransform transform = applyTMXParallax(
        parentToScreen, getPosition(), info_.parallax, parallaxOrigin_, mapHeight_, screen.height);
    const float w = static_cast<float>(texture_->getPixelsWide());
    const float h = static_cast<float>(texture_->getPixelsHigh());
    // Home position: top-left at the map's top-left (layer space, y up).
    const float homeX = 0.f, homeY = mapHeight_ - h;
    long firstX = 0, lastX = 0, firstY = 0, lastY = 0;
    if (info_.repeatX || info_.repeatY) {
        const Rect visible =
            transform.inverse().applyRect(Rect(0.f, 0.f, screen.width, screen.height));
        if (info_.repeatX) {
            // Repeat 0 is the home position and negative numbers lie to its left, hence floor: a
            // plain cast would turn -0.5 into 0 and lose a column. With w = 100 and x from 250 to
            // 890 visible, columns 2 to 8 are drawn.
            firstX = static_cast<long>(std::floor((visible.getMinX() - homeX) / w));
            lastX = static_cast<long>(std::floor((visible.getMaxX() - homeX) / w));
        }
        if (info_.repeatY) {
            firstY = static_cast<long>(std::floor((visible.getMinY() - homeY) / h));
            lastY = static_cast<long>(std::floor((visible.getMaxY() - homeY) / h));
        }
        // 16383 quads have 65532 vertices, so the largest index, 65531, still fits uint16_t. Above
        // that the layer draws nothing in this call.
        if ((lastX - firstX + 1) * (lastY - firstY + 1) > kMaxRepeats) return;
    }
    const Color4B tint{static_cast<uint8_t>(color.r * info_.tint.r / 255),
                       static_cast<uint8_t>(color.g * info_.tint.g / 255),
                       static_cast<uint8_t>(color.b * info_.tint.b / 255),
                       static_cast<uint8_t>(opacity * info_.tint.a / 255)};
    // clear() keeps the capacity, so later frames with no more repeats do not allocate.
    vertices_.clear();
    indices_.clear();
    for (long iy = firstY; iy <= lastY; ++iy) {
        for (long ix = firstX; ix <= lastX; ++ix) {
            const float x0 = homeX + static_cast<float>(ix) * w;
            const float y0 = homeY + static_cast<float>(iy) * h;
            const Vec2 corners[4] = {{x0, y0}, {x0 + w, y0}, {x0, y0 + h}, {x0 + w, y0 + h}};
            // v runs down the picture while y runs up, so the two bottom corners take v = 1.
            const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
            const auto base = static_cast<uint16_t>(vertices_.size());
            for (int k = 0; k < 4; ++k) {
                const Vec2 p = transform.apply(corners[k]);
                vertices_.push_back({p.x, p.y, uv[k][0], uv[k][1], tint});
            }
            for (int i : {0, 1, 2, 2, 1, 3}) indices_.push_back(static_cast<uint16_t>(base + i));
        }
    }
    renderer.drawTriangles(texture_.get(), vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()), BlendMode::Alpha);
}

}  // namespace eng
