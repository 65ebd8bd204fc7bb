#include "engine/tilemap/TMXLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {
constexpr size_t kTilesPerCall = 16383;  // 4 vertices each must fit 16-bit indices
}

TMXLayer* TMXLayer::create(const TMXLayerInfo& info, const std::vector<TMXTilesetInfo>& tilesets,
                           const Size& mapTileSize) {
    return createWith<TMXLayer>(info, tilesets, mapTileSize);
}

TMXLayer::~TMXLayer() {
    for (Batch& b : batches_)
        if (b.texture) b.texture->release();
}

bool TMXLayer::init(const TMXLayerInfo& info, const std::vector<TMXTilesetInfo>& tilesets,
                    const Size& mapTileSize) {
    if (!Node::init()) return false;
    info_ = info;
    tilesets_ = tilesets;
    tileSize_ = mapTileSize;
    setName(info.name);
    setVisible(info.visible);
    setOpacity(static_cast<uint8_t>(std::lround(info.opacity * 255.f)));
    setContentSize({static_cast<float>(info.width) * mapTileSize.width,
                    static_cast<float>(info.height) * mapTileSize.height});
    // One batch per tileset the layer uses (first use order), texture loaded once.
    std::vector<bool> used(tilesets_.size(), false);
    for (uint32_t gid : info_.gids) {
        if (gid == 0) continue;
        for (size_t t = tilesets_.size(); t-- > 0;) {
            if (tilesets_[t].firstGid <= gid) {
                used[t] = true;
                break;
            }
        }
    }
    batches_.resize(tilesets_.size());
    for (size_t t = 0; t < tilesets_.size(); ++t) {
        if (!used[t]) continue;
        Texture2D* tex = TextureCache::getInstance()->addImage(tilesets_[t].imageSource);
        if (!tex) {
            logWarning("TMX: layer \"%s\": tileset picture %s not loaded; its tiles are not drawn",
                       info.name.c_str(), tilesets_[t].imageSource.c_str());
            continue;
        }
        tex->retain();
        batches_[t].texture = tex;
    }
    rebuild();
    return true;
}

uint32_t TMXLayer::getTileGIDAt(int col, int row) const {
    if (col < 0 || row < 0 || col >= info_.width || row >= info_.height) return 0;
    return info_.gidAt(col, row);
}

void TMXLayer::setTileGID(uint32_t gid, int col, int row) {
    if (col < 0 || row < 0 || col >= info_.width || row >= info_.height) return;
    info_.gids[static_cast<size_t>(row) * static_cast<size_t>(info_.width) +
               static_cast<size_t>(col)] = gid & 0x0fffffffu;
    rebuild();
}

int TMXLayer::getTileCount() const {
    return static_cast<int>(
        std::count_if(info_.gids.begin(), info_.gids.end(), [](uint32_t g) { return g != 0; }));
}

void TMXLayer::rebuild() {
    for (Batch& b : batches_) {
        b.vertices.clear();
        b.columnStart.assign(static_cast<size_t>(info_.width) + 1, 0);
    }
    size_t maxTiles = 0;
    for (int col = 0; col < info_.width; ++col) {
        for (Batch& b : batches_)
            b.columnStart[static_cast<size_t>(col)] = static_cast<uint32_t>(b.vertices.size() / 4);
        for (int row = 0; row < info_.height; ++row) {
            const uint32_t gid = info_.gidAt(col, row);
            if (gid == 0) continue;
            size_t t = tilesets_.size();
            while (t > 0 && tilesets_[t - 1].firstGid > gid) --t;
            if (t == 0) continue;  // below every tileset's first gid
            --t;
            Batch& b = batches_[t];
            if (!b.texture) continue;
            const TMXTilesetInfo& ts = tilesets_[t];
            const Size picture = b.texture->getContentSizeInPixels();
            const Rect r = ts.rectForGid(gid, picture);
            if (r.getMaxX() > picture.width || r.getMaxY() > picture.height)
                continue;  // past the picture
            const float x0 = static_cast<float>(col) * tileSize_.width;
            const float y0 = static_cast<float>(info_.height - 1 - row) * tileSize_.height;
            const float x1 = x0 + ts.tileSize.width, y1 = y0 + ts.tileSize.height;
            const float u0 = r.getMinX() / picture.width, u1 = r.getMaxX() / picture.width;
            const float v0 = r.getMinY() / picture.height, v1 = r.getMaxY() / picture.height;
            const Color4B white{255, 255, 255, 255};
            // bottom-left, bottom-right, top-left, top-right (v grows downwards)
            b.vertices.push_back({x0, y0, u0, v1, white});
            b.vertices.push_back({x1, y0, u1, v1, white});
            b.vertices.push_back({x0, y1, u0, v0, white});
            b.vertices.push_back({x1, y1, u1, v0, white});
        }
    }
    for (Batch& b : batches_) {
        b.columnStart[static_cast<size_t>(info_.width)] =
            static_cast<uint32_t>(b.vertices.size() / 4);
        maxTiles = std::max(maxTiles, b.vertices.size() / 4);
    }
    const size_t quads = std::min(maxTiles, kTilesPerCall);
    indices_.resize(quads * 6);
    for (size_t q = 0; q < quads; ++q) {
        const auto base = static_cast<uint16_t>(q * 4);
        uint16_t* i = &indices_[q * 6];
        i[0] = base;
        i[1] = static_cast<uint16_t>(base + 1);
        i[2] = static_cast<uint16_t>(base + 2);
        i[3] = static_cast<uint16_t>(base + 2);
        i[4] = static_cast<uint16_t>(base + 1);
        i[5] = static_cast<uint16_t>(base + 3);
    }
}

void TMXLayer::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                    const Color3B& color) {
    lastDrawn_ = 0;
    lastCalls_ = 0;
    if (info_.width <= 0 || tileSize_.width <= 0.f) return;
    // Columns that can be on screen: the screen rectangle mapped into layer space.
    const Size screen = Director::getInstance()->getVisibleSize();
    const Rect visible = transform.inverse().applyRect(Rect(0.f, 0.f, screen.width, screen.height));
    float maxTileW = tileSize_.width;
    for (const TMXTilesetInfo& t : tilesets_) maxTileW = std::max(maxTileW, t.tileSize.width);
    const int firstCol =
        std::clamp(static_cast<int>(std::floor((visible.getMinX() - maxTileW) / tileSize_.width)),
                   0, info_.width);
    const int lastCol = std::clamp(
        static_cast<int>(std::ceil(visible.getMaxX() / tileSize_.width)) + 1, 0, info_.width);
    if (firstCol >= lastCol) return;

    const Color4B tint{color.r, color.g, color.b, opacity};
    for (const Batch& b : batches_) {
        if (!b.texture) continue;
        size_t tile = b.columnStart[static_cast<size_t>(firstCol)];
        const size_t end = b.columnStart[static_cast<size_t>(lastCol)];
        while (tile < end) {
            const size_t count = std::min(end - tile, kTilesPerCall);
            scratch_.resize(count * 4);
            const Vertex* src = &b.vertices[tile * 4];
            for (size_t k = 0; k < count * 4; ++k) {
                const Vec2 p = transform.apply({src[k].x, src[k].y});
                scratch_[k] = {p.x, p.y, src[k].u, src[k].v, tint};
            }
            renderer.drawTriangles(b.texture, scratch_.data(), static_cast<int>(count * 4),
                                   indices_.data(), static_cast<int>(count * 6), BlendMode::Alpha);
            lastDrawn_ += static_cast<int>(count);
            ++lastCalls_;
            tile += count;
        }
    }
}

}  // namespace eng
