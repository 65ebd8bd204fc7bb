/*
 * Turns a grid of gids into textured quads and draws those near the screen. setUp() copies the map
 * data and calls rebuild(), which picks one of two forms: quads batched per tileset and sorted by
 * column, or a list of tiles in render order. draw() follows the same choice through ordered_, and
 * both forms share the index buffer and the scratch vertices. Animation only occurs in the ordered
 * form, where advancing the clock re-places the animated tiles without rebuilding the rest.
 */
#include "engine/tilemap/TMXLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/tilemap/TMXParallax.h"
#include "engine/tilemap/TMXPicture.h"

namespace eng {

namespace {
constexpr size_t kTilesPerCall = 16383;  // 4 vertices each must fit 16-bit indices
constexpr size_t kNoTileset = static_cast<size_t>(-1);

}  // namespace

// Works backwards from a drawn corner to the picture point it shows, so the flips are undone in
// the opposite order to how they are applied. With horizontal and diagonal set, the top-left
// corner (0, 0) becomes (1, 0) and then (0, 1), the picture's bottom-left: a quarter turn
// clockwise.
void tmxCornerUVs(float u0, float v0, float u1, float v1, uint32_t flags, Vertex quad[4]) {
    // Corner positions in the drawn tile, s right and t down.
    static const float kCorners[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int k = 0; k < 4; ++k) {
        float s = kCorners[k][0], t = kCorners[k][1];
        // The picture is transposed, then mirrored horizontally, then vertically;
        // undo in reverse to find the picture point a corner shows.
        if (flags & kTMXFlipVertical) t = 1.f - t;
        if (flags & kTMXFlipHorizontal) s = 1.f - s;
        if (flags & kTMXFlipDiagonal) std::swap(s, t);
        quad[k].u = u0 + s * (u1 - u0);
        quad[k].v = v0 + t * (v1 - v0);
    }
}

TMXLayer* TMXLayer::create(const TMXLayerInfo& info, const std::vector<TMXTilesetInfo>& tilesets,
                           const Size& mapTileSize) {
    return createWith<TMXLayer>(info, tilesets, mapTileSize);
}

TMXLayer* TMXLayer::create(const TMXLayerInfo& info, const TMXMapInfo& map) {
    return createWith<TMXLayer>(info, map);
}

// Batches hold their own reference to a texture, taken in rebuildColumns(). Ordered tiles only
// borrow from textures_, whose RefPtrs let go by themselves.
TMXLayer::~TMXLayer() {
    for (Batch& b : batches_)
        if (b.texture) b.texture->release();
}

bool TMXLayer::init(const TMXLayerInfo& info, const std::vector<TMXTilesetInfo>& tilesets,
                    const Size& mapTileSize) {
    return setUp(info, tilesets, mapTileSize, TMXRenderOrder::RightDown, {},
                 static_cast<float>(info.height) * mapTileSize.height);
}

bool TMXLayer::init(const TMXLayerInfo& info, const TMXMapInfo& map) {
    return setUp(info, map.tilesets, map.tileSize, map.renderOrder, map.parallaxOrigin,
                 map.mapSizeInPixels().height);
}

// Shared by both init() overloads. The data members must be filled before rebuild(), which reads
// the grid, the tilesets and the order from them.
bool TMXLayer::setUp(const TMXLayerInfo& info, const std::vector<TMXTilesetInfo>& tilesets,
                     const Size& mapTileSize, TMXRenderOrder order, Vec2 parallaxOrigin,
                     float mapHeight) {
    if (!Node::init()) return false;
    info_ = info;
    tilesets_ = tilesets;
    tileSize_ = mapTileSize;
    order_ = order;
    parallaxOrigin_ = parallaxOrigin;
    mapHeight_ = mapHeight;
    setName(info.name);
    setVisible(info.visible);
    setOpacity(static_cast<uint8_t>(std::lround(info.opacity * 255.f)));
    setPosition(info.offset.x, -info.offset.y);
    setContentSize({static_cast<float>(info.width) * mapTileSize.width,
                    static_cast<float>(info.height) * mapTileSize.height});
    rebuild();
    // animated_ is only known once rebuild() has scanned the gids, so this test has to follow it.
    if (animated_) scheduleUpdate();
    return true;
}

// Walks back from the last tileset to the first one that starts at or below the gid, so tilesets_
// must be sorted by firstGid. With first gids 1 and 101, gid 100 gives index 0 and gid 101 gives
// index 1. There is no upper limit here: a gid past a tileset's last tile still lands in that
// tileset, and the callers check its rectangle against the picture.
size_t TMXLayer::tilesetIndex(uint32_t gid) const {
    gid &= kTMXGidMask;
    if (gid == 0) return kNoTileset;
    size_t t = tilesets_.size();
    while (t > 0 && tilesets_[t - 1].firstGid > gid) --t;
    return t == 0 ? kNoTileset : t - 1;  // below every tileset's first gid: none
}

// Looks a picture up in textures_ and loads it on first use. An atlas has one entry per
// orientation, under local id 0; an image collection has one per tile and orientation. A
// collection tile without a picture returns null before the cache is touched.
Texture2D* TMXLayer::textureFor(size_t tileset, uint32_t localId, bool transposed) {
    const TMXTilesetInfo& ts = tilesets_[tileset];
    const TMXTileInfo* tile = ts.isImageCollection() ? ts.tile(localId) : nullptr;
    if (ts.isImageCollection() && (!tile || tile->imageSource.empty())) return nullptr;
    // Local ids stay below bit 28, so the top bit can tell the transposed copy.
    const uint32_t id = (ts.isImageCollection() ? localId : 0u) | (transposed ? 0x80000000u : 0u);
    const auto key = std::make_pair(tileset, id);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    Texture2D* tex =
        tile ? loadTMXPicture(tile->imageSource, tile->hasTrans, tile->trans, transposed)
             : loadTMXPicture(ts.imageSource, ts.hasTrans, ts.trans, transposed);
    if (!tex)
        logWarning("TMX: layer \"%s\": tileset picture %s not loaded; its tiles are not drawn",
                   info_.name.c_str(), tile ? tile->imageSource.c_str() : ts.imageSource.c_str());
    // A failed load is stored as null too, so the next tile that needs the picture neither tries
    // the load nor logs again.
    textures_[key] = RefPtr<Texture2D>(tex);
    return tex;
}

// Maps the layer's clock to the tile id to show; a tile without animation shows itself. The
// durations must not add up to zero, since the time is taken modulo their sum; the parser drops
// such animations.
uint32_t TMXLayer::currentFrame(size_t tileset, uint32_t localId) const {
    const TMXTileInfo* tile = tilesets_[tileset].tile(localId);
    if (!tile || tile->animation.empty()) return localId;
    long long total = 0;
    for (const TMXAnimationFrame& f : tile->animation) total += f.durationMs;
    // A frame stays until its time is over, so at the very moment a frame's
    // time ends it is still shown (as in the editor).
    auto t = static_cast<long long>(std::floor(animationMs_));
    // Folds the time into 1..total instead of 0..total-1, which keeps a frame on screen at the
    // moment it ends. With two frames of 100 ms, t = 100 shows the first, 101 the second, 200
    // still the second, and 201 folds to 1, the first again. Time 0 skips this and shows the first
    // frame.
    if (t > 0) t = (t - 1) % total + 1;
    for (const TMXAnimationFrame& f : tile->animation) {
        if (t <= f.durationMs) return f.tileId;
        t -= f.durationMs;
    }
    return tile->animation.back().tileId;
}

uint32_t TMXLayer::getTileGIDAt(int col, int row) const {
    if (col < 0 || row < 0 || col >= info_.width || row >= info_.height) return 0;
    return info_.gidAt(col, row);
}

uint32_t TMXLayer::getTileFlagsAt(int col, int row) const {
    if (col < 0 || row < 0 || col >= info_.width || row >= info_.height) return 0;
    return info_.rawGidAt(col, row) & ~kTMXGidMask;
}

// Positions outside the layer are ignored. Each call rebuilds the whole layer, because one tile
// can switch it between the column and the ordered form; the cost grows with the layer's size, not
// with the change.
void TMXLayer::setTileGID(uint32_t gid, int col, int row) {
    if (col < 0 || row < 0 || col >= info_.width || row >= info_.height) return;
    info_.gids[static_cast<size_t>(row) * static_cast<size_t>(info_.width) +
               static_cast<size_t>(col)] = gid & ~kTMXRotateHex120;
    // Read before rebuild() resets it, so the update is scheduled only when the layer goes from
    // still to animated. When the last animated tile goes, the schedule stays and
    // advanceAnimation() returns at once.
    const bool wasAnimated = animated_;
    rebuild();
    if (animated_ && !wasAnimated) scheduleUpdate();
}

int TMXLayer::getTileCount() const {
    return static_cast<int>(std::count_if(info_.gids.begin(), info_.gids.end(),
                                          [](uint32_t g) { return (g & kTMXGidMask) != 0; }));
}

// Adds to one clock shared by all tiles, which keeps tiles of the same kind in step. Zero or
// negative time is ignored, so the clock never runs backwards.
void TMXLayer::advanceAnimation(float seconds) {
    if (!animated_ || seconds <= 0.f) return;
    animationMs_ += static_cast<double>(seconds) * 1000.0;
    for (OrderedTile& t : tiles_) {
        if (!t.animated) continue;
        // The result is ignored on purpose: a frame with nothing to show leaves t.texture null,
        // and drawOrdered() skips the tile until a later frame has a picture.
        placeTile(t, (t.gid & kTMXGidMask) - tilesets_[t.tileset].firstGid);
    }
}

// Chooses the drawing form from the tiles in use, builds it and sizes the index buffer. It can be
// called again at any time; textures_ survives, so pictures already loaded are reused.
void TMXLayer::rebuild() {
    // Can any tile overlap another, change, or need its own texture?
    ordered_ = false;
    animated_ = false;
    for (uint32_t raw : info_.gids) {
        const size_t t = tilesetIndex(raw);
        if (t == kNoTileset) continue;
        const TMXTilesetInfo& ts = tilesets_[t];
        const TMXTileInfo* tile = ts.tile((raw & kTMXGidMask) - ts.firstGid);
        // Set before the test below, which reads it: an animated tile thereby always forces the
        // ordered form, the only one advanceAnimation() can update.
        if (tile && !tile->animation.empty()) animated_ = true;
        // Transposed tiles are drawn from a transposed copy of their picture.
        if (ts.isImageCollection() || ts.tileSize != tileSize_ || ts.tileOffset != Vec2() ||
            animated_ || (raw & kTMXFlipDiagonal))
            ordered_ = true;
    }
    // The batches hold raw retained pointers, so each reference must be given back before clear()
    // drops them.
    for (Batch& b : batches_)
        if (b.texture) b.texture->release();
    batches_.clear();
    tiles_.clear();
    if (ordered_)
        rebuildOrdered();
    else
        rebuildColumns();
    // One index buffer serves every call. Quad q uses vertices 4q to 4q+3, so quad 1 has indices
    // 4, 5, 6, 6, 5, 7, and a call with fewer quads uses just the front of the buffer. It needs to
    // cover the largest batch or the whole ordered list, but at most one call's worth of tiles.
    size_t maxTiles = tiles_.size();
    for (const Batch& b : batches_) maxTiles = std::max(maxTiles, b.vertices.size() / 4);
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

// Builds one batch per tileset, column by column, noting in columnStart how many tiles come before
// each column. Columns with 2, 0 and 3 tiles give 0, 2, 2, 5, so the tiles of columns a to b-1 are
// one unbroken run from columnStart[a] to columnStart[b].
void TMXLayer::rebuildColumns() {
    batches_.resize(tilesets_.size());
    for (Batch& b : batches_) b.columnStart.assign(static_cast<size_t>(info_.width) + 1, 0);
    const Color4B white{255, 255, 255, 255};
    for (int col = 0; col < info_.width; ++col) {
        for (Batch& b : batches_)
            b.columnStart[static_cast<size_t>(col)] = static_cast<uint32_t>(b.vertices.size() / 4);
        for (int row = 0; row < info_.height; ++row) {
            const uint32_t raw = info_.rawGidAt(col, row);
            const size_t t = tilesetIndex(raw);
            if (t == kNoTileset) continue;
            Batch& b = batches_[t];
            if (!b.texture) {
                b.texture = textureFor(t, 0);
                // Skipping a tile adds no vertices, and columnStart is taken from the vertex
                // count, so the column ranges stay right.
                if (!b.texture) continue;
                b.texture->retain();
            }
            const TMXTilesetInfo& ts = tilesets_[t];
            const Size picture = b.texture->getContentSizeInPixels();
            const Rect r = ts.rectForGid(raw, picture);
            if (r.getMaxX() > picture.width || r.getMaxY() > picture.height)
                continue;  // past the picture
            const float x0 = static_cast<float>(col) * tileSize_.width;
            // Row 0 is the top row but y runs up: in a layer of 10 rows of 32 pixels, row 0 starts
            // at y = 288 and row 9 at 0.
            const float y0 = static_cast<float>(info_.height - 1 - row) * tileSize_.height;
            const float x1 = x0 + ts.tileSize.width, y1 = y0 + ts.tileSize.height;
            Vertex q[4] = {{x0, y0, 0, 0, white},
                           {x1, y0, 0, 0, white},
                           {x0, y1, 0, 0, white},
                           {x1, y1, 0, 0, white}};
            tmxCornerUVs(r.getMinX() / picture.width, r.getMinY() / picture.height,
                         r.getMaxX() / picture.width, r.getMaxY() / picture.height,
                         raw & ~kTMXGidMask, q);
            b.vertices.insert(b.vertices.end(), q, q + 4);
        }
    }
    // Closes the last column, so draw() may use info_.width as its exclusive end.
    for (Batch& b : batches_)
        b.columnStart[static_cast<size_t>(info_.width)] =
            static_cast<uint32_t>(b.vertices.size() / 4);
}

// Recomputes the texture and quad of one tile for the frame showing now. localId is the tile's own
// id, not the frame's, since currentFrame() does that step. Used both when building and when the
// animation advances.
bool TMXLayer::placeTile(OrderedTile& tile, uint32_t localId) {
    const TMXTilesetInfo& ts = tilesets_[tile.tileset];
    const uint32_t shown = currentFrame(tile.tileset, localId);
    uint32_t flags = tile.gid & ~kTMXGidMask;
    // A transposed tile is drawn from the transposed picture, upright: what is
    // left of its flags are the two mirrors.
    const bool transposed = (flags & kTMXFlipDiagonal) != 0;
    flags &= ~kTMXFlipDiagonal;
    Texture2D* tex = textureFor(tile.tileset, shown, transposed);
    // Stored even when null, so a tile whose new frame has no picture does not keep drawing the
    // previous one.
    tile.texture = tex;
    if (!tex) return false;
    Size picture = tex->getContentSizeInPixels();
    if (transposed) std::swap(picture.width, picture.height);  // the original's size
    Rect r;
    if (ts.isImageCollection()) {
        r = Rect(0, 0, picture.width, picture.height);
    } else {
        // The cell is located in the original layout, because columns and spacing describe the
        // picture as it was before transposing.
        r = ts.rectForGid(ts.firstGid + shown, picture);
        if (r.getMaxX() > picture.width || r.getMaxY() > picture.height) {
            tile.texture = nullptr;  // past the picture
            return false;
        }
    }
    if (transposed) {
        // Moves the rectangle into the transposed picture by swapping its axes. A 16 x 24 tile at
        // (32, 0) in a 128 x 64 picture becomes 24 x 16 at (0, 32) in a 64 x 128 one.
        r = Rect(r.getMinY(), r.getMinX(), r.size.height, r.size.width);
        std::swap(picture.width, picture.height);
    }
    // Drawn at its own size (transposed: with width and height swapped).
    const Size drawn = r.size;
    // The tile offset counts y downwards as in the file, so it is added to x but subtracted from
    // y.
    const float x0 = static_cast<float>(tile.col) * tileSize_.width + ts.tileOffset.x;
    const float y0 =
        static_cast<float>(info_.height - 1 - tile.row) * tileSize_.height - ts.tileOffset.y;
    const float x1 = x0 + drawn.width, y1 = y0 + drawn.height;
    const Color4B white{255, 255, 255, 255};
    tile.quad[0] = {x0, y0, 0, 0, white};
    tile.quad[1] = {x1, y0, 0, 0, white};
    tile.quad[2] = {x0, y1, 0, 0, white};
    tile.quad[3] = {x1, y1, 0, 0, white};
    tmxCornerUVs(r.getMinX() / picture.width, r.getMinY() / picture.height,
                 r.getMaxX() / picture.width, r.getMaxY() / picture.height, flags, tile.quad);
    return true;
}

// Stores the tiles in the order they are to be painted, so that later ones cover earlier ones. For
// right-up, i = 0 gives the bottom row; for left-down, j = 0 gives the rightmost column.
void TMXLayer::rebuildOrdered() {
    const bool up = order_ == TMXRenderOrder::RightUp || order_ == TMXRenderOrder::LeftUp;
    const bool left = order_ == TMXRenderOrder::LeftDown || order_ == TMXRenderOrder::LeftUp;
    for (int i = 0; i < info_.height; ++i) {
        const int row = up ? info_.height - 1 - i : i;
        for (int j = 0; j < info_.width; ++j) {
            const int col = left ? info_.width - 1 - j : j;
            OrderedTile tile;
            tile.col = col;
            tile.row = row;
            tile.gid = info_.rawGidAt(col, row);
            tile.tileset = tilesetIndex(tile.gid);
            if (tile.tileset == kNoTileset) continue;
            const TMXTilesetInfo& ts = tilesets_[tile.tileset];
            const uint32_t local = (tile.gid & kTMXGidMask) - ts.firstGid;
            const TMXTileInfo* info = ts.tile(local);
            tile.animated = info && !info->animation.empty();
            // Animated tiles are kept even when the current frame shows nothing.
            if (!placeTile(tile, local) && !tile.animated) continue;
            tiles_.push_back(tile);
        }
    }
}

// Walks the tiles in paint order and gathers neighbours with the same texture into one call. Tiles
// are never regrouped by texture, as that would change which one lies on top. Culling looks at x
// only.
void TMXLayer::drawOrdered(Renderer& renderer, const AffineTransform& transform,
                           const Color4B& tint, float minX, float maxX) {
    const Texture2D* current = nullptr;
    size_t count = 0;
    auto submit = [&] {
        if (count == 0) return;
        renderer.drawTriangles(current, scratch_.data(), static_cast<int>(count * 4),
                               indices_.data(), static_cast<int>(count * 6), BlendMode::Alpha);
        lastDrawn_ += static_cast<int>(count);
        ++lastCalls_;
        count = 0;
    };
    // Sized for the fullest possible call up front, so the loop can write by index without growing
    // it.
    scratch_.resize(std::min(tiles_.size(), kTilesPerCall) * 4);
    for (const OrderedTile& t : tiles_) {
        if (!t.texture) continue;
        const float x0 = std::min(t.quad[0].x, t.quad[1].x);
        const float x1 = std::max(t.quad[0].x, t.quad[1].x);
        if (x1 < minX || x0 > maxX) continue;
        // What is gathered must go out before current changes, or those tiles would be drawn with
        // the next tile's texture.
        if (t.texture != current || count == kTilesPerCall) {
            submit();
            current = t.texture;
        }
        for (int k = 0; k < 4; ++k) {
            const Vec2 p = transform.apply({t.quad[k].x, t.quad[k].y});
            scratch_[count * 4 + static_cast<size_t>(k)] = {p.x, p.y, t.quad[k].u, t.quad[k].v,
                                                            tint};
        }
        ++count;
    }
    submit();
}

// Restarts the counters before any early return, so they describe this draw even when it submits
// nothing.
void TMXLayer::draw(Renderer& renderer, const AffineTransform& parentToScreen, uint8_t opacity,
                    const Color3B& color) {
    lastDrawn_ = 0;
    lastCalls_ = 0;
    if (info_.width <= 0 || tileSize_.width <= 0.f) return;
    const Size screen = Director::getInstance()->getVisibleSize();
    const AffineTransform transform = applyTMXParallax(
        parentToScreen, getPosition(), info_.parallax, parallaxOrigin_, mapHeight_, screen.height);
    // The screen rectangle mapped into layer space.
    const Rect visible = transform.inverse().applyRect(Rect(0.f, 0.f, screen.width, screen.height));
    const Color4B tint{static_cast<uint8_t>(color.r * info_.tint.r / 255),
                       static_cast<uint8_t>(color.g * info_.tint.g / 255),
                       static_cast<uint8_t>(color.b * info_.tint.b / 255),
                       static_cast<uint8_t>(opacity * info_.tint.a / 255)};
    if (ordered_) {
        drawOrdered(renderer, transform, tint, visible.getMinX(), visible.getMaxX());
        return;
    }
    // The widest tile decides how far left of the screen a column can start and still reach into
    // it. A wider tileset that this layer does not use only makes the range larger.
    float maxTileW = tileSize_.width;
    for (const TMXTilesetInfo& t : tilesets_) maxTileW = std::max(maxTileW, t.tileSize.width);
    // The range is firstCol up to but not including lastCol. With a 32-pixel grid and tiles, and x
    // from 100 to 420 visible, firstCol is floor(68 / 32) = 2 and lastCol is 14 + 1 = 15. Clamping
    // keeps both valid as indices into columnStart.
    const int firstCol =
        std::clamp(static_cast<int>(std::floor((visible.getMinX() - maxTileW) / tileSize_.width)),
                   0, info_.width);
    const int lastCol = std::clamp(
        static_cast<int>(std::ceil(visible.getMaxX() / tileSize_.width)) + 1, 0, info_.width);
    if (firstCol >= lastCol) return;

    for (const Batch& b : batches_) {
        if (!b.texture) continue;
        size_t tile = b.columnStart[static_cast<size_t>(firstCol)];
        const size_t end = b.columnStart[static_cast<size_t>(lastCol)];
        // Splits a long run into calls of at most 16383 tiles; each call restarts at vertex 0 of
        // scratch_, so the shared indices fit every part.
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
