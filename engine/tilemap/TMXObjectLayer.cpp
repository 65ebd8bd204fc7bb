/*
 * Turns the tile objects of one object group into textured quads once, at init, and draws those
 * quads on each draw call. init walks the group in drawing order, finds each object's tileset and
 * picture, and stores a Sprite with its texture and four corners in layer space. Rotations by
 * whole quarter turns become upright quads showing a flipped or transposed picture, while other
 * angles turn the corners themselves. draw reads only these stored sprites for geometry, so
 * changing an object after init does not move its picture.
 */
#include "engine/tilemap/TMXObjectLayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/app/Director.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXParallax.h"
#include "engine/tilemap/TMXPicture.h"

namespace eng {

namespace {

/// The flag bits (anti-diagonal, horizontal, vertical) that show a picture
/// mirrored by `mirrors` and then turned `q` quarter turns clockwise.
uint32_t quarterTurnFlags(int q, uint32_t mirrors) {
    // 2 x 2 matrices on picture coordinates (x right, y down).
    int m[2][2] = {{(mirrors & kTMXFlipHorizontal) ? -1 : 1, 0},
                   {0, (mirrors & kTMXFlipVertical) ? -1 : 1}};
    for (int k = 0; k < q; ++k) {  // a clockwise turn: (x, y) -> (-y, x)
        const int r[2][2] = {{-m[1][0], -m[1][1]}, {m[0][0], m[0][1]}};
        std::memcpy(m, r, sizeof m);
    }
    // m = V^v * H^h * D^d: anti-diagonal means D; then the diagonal of m * D.
    uint32_t flags = 0;
    // A zero here means the turns swapped the axes, which happens for odd q. One turn without
    // mirrors gives {{0, -1}, {1, 0}}; swapping the columns leaves {{-1, 0}, {0, 1}}, so the
    // result is diagonal plus horizontal. Two turns need no swap and give horizontal plus
    // vertical.
    if (m[0][0] == 0) {
        flags |= kTMXFlipDiagonal;
        const int r[2][2] = {{m[0][1], m[0][0]}, {m[1][1], m[1][0]}};
        std::memcpy(m, r, sizeof m);
    }
    if (m[0][0] < 0) flags |= kTMXFlipHorizontal;
    if (m[1][1] < 0) flags |= kTMXFlipVertical;
    return flags;
}

}  // namespace

TMXObjectLayer* TMXObjectLayer::create(const TMXLayerInfo& info, const TMXMapInfo& map) {
    return createWith<TMXObjectLayer>(info, map);
}

// Objects that cannot be shown are skipped rather than failing the layer, so true may mean a layer
// with no sprites.
bool TMXObjectLayer::init(const TMXLayerInfo& info, const TMXMapInfo& map) {
    if (!Node::init()) return false;
    info_ = info;
    parallaxOrigin_ = map.parallaxOrigin;
    mapHeight_ = map.mapSizeInPixels().height;
    setName(info.name);
    // Rounded, not truncated: an opacity of 0.5 gives 127.5 and is stored as 128.
    setOpacity(static_cast<uint8_t>(std::lround(info.opacity * 255.f)));
    setPosition(info.offset.x, -info.offset.y);
    setContentSize(map.mapSizeInPixels());
    if (info.objectGroup >= map.objectGroups.size()) return true;
    const TMXObjectGroup& group = map.objectGroups[info.objectGroup];
    // Pointers are sorted so the group itself stays in file order; they point into map and must
    // not outlive this call.
    std::vector<const TMXObject*> order;
    for (const TMXObject& o : group.getObjects()) order.push_back(&o);
    if (!group.drawsInFileOrder())  // top down: the highest (y up) first
        std::stable_sort(order.begin(), order.end(),
                         [](const TMXObject* a, const TMXObject* b) { return a->y > b->y; });
    for (const TMXObject* object : order) {
        const TMXObject& o = *object;
        const uint32_t gid = o.gid & kTMXGidMask;
        const TMXTilesetInfo* ts = gid ? map.tilesetForGid(gid) : nullptr;
        if (!ts || !o.visible) continue;
        // The flag bits are already masked off, so this is a plain subtraction: with firstGid 101,
        // gid 105 is local tile 4.
        const uint32_t local = gid - ts->firstGid;
        const TMXTileInfo* tile = ts->tile(local);
        Sprite s;
        Rect r;
        if (ts->isImageCollection()) {
            if (!tile || tile->imageSource.empty()) continue;
            s.texture =
                RefPtr<Texture2D>(loadTMXPicture(tile->imageSource, tile->hasTrans, tile->trans));
            if (!s.texture) continue;
            r = Rect(0, 0, s.texture->getContentSizeInPixels().width,
                     s.texture->getContentSizeInPixels().height);
        } else {
            s.texture = RefPtr<Texture2D>(loadTMXPicture(ts->imageSource, ts->hasTrans, ts->trans));
            if (!s.texture) continue;
            r = ts->rectForGid(gid, s.texture->getContentSizeInPixels());
        }
        Size picture = s.texture->getContentSizeInPixels();
        // A gid beyond the picture's last tile gives a cell outside it; the object is dropped
        // instead of sampling past the edge.
        if (r.getMaxX() > picture.width || r.getMaxY() > picture.height) continue;
        const float w = o.width > 0.f ? o.width : r.size.width;
        const float h = o.height > 0.f ? o.height : r.size.height;
        // Scale the tile offset with the picture, as the object is stretched.
        const float ox = ts->tileOffset.x * w / r.size.width;
        // Tile offsets are y down and the layer is y up, hence the minus: an offset of 4 on a 16
        // pixel tile stretched to 32 becomes -8.
        const float oy = -ts->tileOffset.y * h / r.size.height;
        const uint32_t mirrors = o.gid & (kTMXFlipHorizontal | kTMXFlipVertical);
        const Color4B white{255, 255, 255, 255};
        const float turns = o.rotation / 90.f;
        if (turns == std::floor(turns)) {
            // Quarter turns: an upright quad showing the picture turned, so
            // every renderer copies it texel for texel.
            const int q = ((static_cast<int>(turns) % 4) + 4) % 4;
            // q is 0 to 3 for negative and large angles too: -90 degrees is -1 turn and becomes 3,
            // 450 degrees is 5 turns and becomes 1.
            const uint32_t flags = quarterTurnFlags(q, mirrors);
            // The turned rectangle's box, around (x, y): x right, y up.
            float x0 = ox, x1 = ox + w, y0 = oy, y1 = oy + h;
            // The minimum and maximum of x trade places when negated, which keeps x0 <= x1 and y0
            // <= y1. A 32 x 16 box at the origin becomes x 0..16, y -32..0 after one turn.
            for (int k = 0; k < q; ++k) {  // one turn clockwise: (x, y) -> (y, -x)
                const float nx0 = y0, nx1 = y1, ny0 = -x1, ny1 = -x0;
                x0 = nx0, x1 = nx1, y0 = ny0, y1 = ny1;
            }
            if (flags & kTMXFlipDiagonal) {
                s.texture = RefPtr<Texture2D>(
                    tile ? loadTMXPicture(tile->imageSource, tile->hasTrans, tile->trans, true)
                         : loadTMXPicture(ts->imageSource, ts->hasTrans, ts->trans, true));
                if (!s.texture) continue;
                // The cell must follow the transposed picture: x 32, y 0, size 32 x 16 becomes x
                // 0, y 32, size 16 x 32.
                r = Rect(r.getMinY(), r.getMinX(), r.size.height, r.size.width);
                std::swap(picture.width, picture.height);
            }
            // Corner order is bottom-left, bottom-right, top-left, top-right, the same as in the
            // other branch. The zero texture coordinates are filled in below, and draw replaces
            // white with the tint.
            s.quad[0] = {o.x + x0, o.y + y0, 0, 0, white};
            s.quad[1] = {o.x + x1, o.y + y0, 0, 0, white};
            s.quad[2] = {o.x + x0, o.y + y1, 0, 0, white};
            s.quad[3] = {o.x + x1, o.y + y1, 0, 0, white};
            // The diagonal bit is removed because the transposed texture already contains that
            // swap.
            tmxCornerUVs(r.getMinX() / picture.width, r.getMinY() / picture.height,
                         r.getMaxX() / picture.width, r.getMaxY() / picture.height,
                         flags & ~kTMXFlipDiagonal, s.quad);
        } else {
            const float a = o.rotation * 3.14159265358979f / 180.f;
            const float ca = std::cos(a), sa = std::sin(a);
            const Vec2 corners[4] = {{ox, oy}, {ox + w, oy}, {ox, oy + h}, {ox + w, oy + h}};
            for (int k = 0; k < 4; ++k) {
                // Clockwise on screen with y up.
                const Vec2 c = corners[k];
                // At 30 degrees the corner (32, 0) lands at about (27.7, -16) from the object's
                // point: the right end sinks, as a clockwise turn requires.
                s.quad[k] = {o.x + c.x * ca + c.y * sa, o.y - c.x * sa + c.y * ca, 0, 0, white};
            }
            tmxCornerUVs(r.getMinX() / picture.width, r.getMinY() / picture.height,
                         r.getMaxX() / picture.width, r.getMaxY() / picture.height, mirrors,
                         s.quad);
        }
        sprites_.push_back(std::move(s));
    }
    return true;
}

void TMXObjectLayer::draw(Renderer& renderer, const AffineTransform& parentToScreen,
                          uint8_t opacity, const Color3B& color) {
    const Size screen = Director::getInstance()->getVisibleSize();
    // Worked out again on each draw because the displacement depends on where the map currently
    // sits on the screen.
    const AffineTransform transform = applyTMXParallax(
        parentToScreen, getPosition(), info_.parallax, parallaxOrigin_, mapHeight_, screen.height);
    // The products are computed as int, so they cannot overflow a byte before the division; 200
    // with tint 128 gives 100.
    const Color4B tint{static_cast<uint8_t>(color.r * info_.tint.r / 255),
                       static_cast<uint8_t>(color.g * info_.tint.g / 255),
                       static_cast<uint8_t>(color.b * info_.tint.b / 255),
                       static_cast<uint8_t>(opacity * info_.tint.a / 255)};
    for (const Sprite& s : sprites_) {
        Vertex q[4];
        for (int k = 0; k < 4; ++k) {
            const Vec2 p = transform.apply({s.quad[k].x, s.quad[k].y});
            q[k] = {p.x, p.y, s.quad[k].u, s.quad[k].v, tint};
        }
        renderer.drawQuad(s.texture.get(), q);
    }
}

}  // namespace eng
