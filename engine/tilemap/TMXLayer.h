#pragma once
// TMXLayer: one tile layer of a TMXTiledMap.
//
// Geometry: anchor (0,0); content size = layer size in pixels; position = the
// layer's effective offset (file offsetx, -offsety: y up). Tile (col,
// row-from-top) has its cell at x = col*gridW, y = (rows-1-row)*gridH in the
// layer's space (y up). A tile is drawn with its bottom-left corner on the
// cell's, moved by its tileset's <tileoffset>, at its own size (the tileset's
// tile size, or its picture's size in an image-collection tileset), so tiles
// larger than the grid reach up and right. Flag bits mirror the tile
// (anti-diagonal first, then horizontal, then vertical); an anti-diagonal flip
// also swaps the drawn width and height.
//
// Colour: every pixel is multiplied by the layer's tint (alpha too), the
// node's colour and its opacity (the layer's effective opacity at load).
//
// Drawing order: when no tile can overlap another (every tile the size of the
// grid, no tile offset, no animation, no image-collection tiles) and none is
// transposed (anti-diagonal flip: drawn from a transposed copy of the picture,
// see TMXPicture.h), the quads
// are built once sorted by column, one batch per tileset texture, and each
// frame only the columns that can be on screen are transformed and submitted
// (one Renderer::drawTriangles call per texture and 16383 tiles). Otherwise
// tiles are drawn one after another in the map's render order (right-down:
// rows top to bottom, each left to right; right-up, left-down, left-up
// likewise), which is the editor's order, skipping tiles whose columns are off
// screen; consecutive tiles of one texture still go in one call.
//
// Animation: tiles with an <animation> show the frame for the time since the
// layer was created, advanced by update(dt) (scheduled while the layer is on
// stage, or call advanceAnimation). Every tile of one kind shows the same
// frame, starting with frame 0; a frame of d ms is shown for times in
// (start, start + d], so at the moment it ends it is still shown.
//
// Parallax: see TMXParallax.h. A tileset picture that is missing draws none
// of its tiles (the load logs it).

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/tilemap/TMXMapInfo.h"

namespace eng {

class Texture2D;

/// Texture coordinates of a tile quad's corners (bottom-left, bottom-right,
/// top-left, top-right) for the picture rectangle (u0, v0)-(u1, v1), v down,
/// mirrored as the flag bits say (anti-diagonal first, then horizontal, then
/// vertical).
void tmxCornerUVs(float u0, float v0, float u1, float v1, uint32_t flags, Vertex quad[4]);

class TMXLayer : public Node {
public:
    /// Builds the layer from `info` with the map's tilesets; `mapTileSize` is the grid.
    /// Render order right-down, parallax origin (0, 0), map height = the layer's.
    static TMXLayer* create(const TMXLayerInfo& info, const std::vector<TMXTilesetInfo>& tilesets,
                            const Size& mapTileSize);
    /// Builds the layer with everything the map says (grid, tilesets, order, parallax origin).
    static TMXLayer* create(const TMXLayerInfo& info, const TMXMapInfo& map);
    bool init(const TMXLayerInfo& info, const std::vector<TMXTilesetInfo>& tilesets,
              const Size& mapTileSize);
    bool init(const TMXLayerInfo& info, const TMXMapInfo& map);
    using Node::init;

    const std::string& getLayerName() const { return info_.name; }
    /// The groups around the layer, outermost first, joined with '/'.
    const std::string& getGroupPath() const { return info_.groupPath; }
    /// Layer size in tiles.
    Size getLayerSize() const {
        return {static_cast<float>(info_.width), static_cast<float>(info_.height)};
    }
    const Size& getMapTileSize() const { return tileSize_; }
    const TMXProperties& getProperties() const { return info_.properties; }
    Vec2 getParallaxFactor() const { return info_.parallax; }
    Color4B getTintColor() const { return info_.tint; }

    /// Gid at tile (col, row from the top) without flag bits; 0 when empty or outside.
    uint32_t getTileGIDAt(int col, int rowFromTop) const;
    /// Flag bits (kTMXFlip*) of the tile at (col, row from the top); 0 when none.
    uint32_t getTileFlagsAt(int col, int rowFromTop) const;
    /// Sets the gid at a tile (0 clears it; flag bits kept) and rebuilds the quads.
    void setTileGID(uint32_t gid, int col, int rowFromTop);
    /// Tiles with a gid.
    int getTileCount() const;

    /// Moves the animations on by `seconds`.
    void advanceAnimation(float seconds);
    void update(float dt) override { advanceAnimation(dt); }

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

    /// Number of tiles submitted by the last draw (for tests and tuning).
    int getLastDrawnTileCount() const { return lastDrawn_; }
    /// Number of drawTriangles calls made by the last draw.
    int getLastDrawCallCount() const { return lastCalls_; }
    /// True when the layer draws in render order (tiles may overlap).
    bool drawsInRenderOrder() const { return ordered_; }

    TMXLayer() = default;
    ~TMXLayer() override;

private:
    struct Batch {
        Texture2D* texture = nullptr;  // retained
        /// Four vertices per tile, layer space, tiles sorted by column.
        std::vector<Vertex> vertices;
        /// First tile index of each column (size columns+1).
        std::vector<uint32_t> columnStart;
    };
    /// A tile drawn in render order.
    struct OrderedTile {
        int col = 0, row = 0;
        uint32_t gid = 0;  // with flag bits
        size_t tileset = 0;
        Texture2D* texture = nullptr;  // not retained: held by textures_
        Vertex quad[4];
        bool animated = false;
    };
    bool setUp(const TMXLayerInfo& info, const std::vector<TMXTilesetInfo>& tilesets,
               const Size& mapTileSize, TMXRenderOrder order, Vec2 parallaxOrigin, float mapHeight);
    size_t tilesetIndex(uint32_t gid) const;
    Texture2D* textureFor(size_t tileset, uint32_t localId, bool transposed = false);
    /// Fills `tile.quad` and `tile.texture` for the tile's current frame; false when nothing to
    /// draw.
    bool placeTile(OrderedTile& tile, uint32_t localId);
    uint32_t currentFrame(size_t tileset, uint32_t localId) const;
    void rebuild();
    void rebuildColumns();
    void rebuildOrdered();
    void drawOrdered(Renderer& renderer, const AffineTransform& transform, const Color4B& tint,
                     float minX, float maxX);

    TMXLayerInfo info_;
    std::vector<TMXTilesetInfo> tilesets_;
    Size tileSize_;
    TMXRenderOrder order_ = TMXRenderOrder::RightDown;
    Vec2 parallaxOrigin_;
    float mapHeight_ = 0.f;
    bool ordered_ = false;
    bool animated_ = false;
    double animationMs_ = 0.0;
    /// Textures by (tileset, local id) for image collections, (tileset, 0) for
    /// atlases; a null entry is a picture that failed to load (logged once).
    std::map<std::pair<size_t, uint32_t>, RefPtr<Texture2D>> textures_;
    std::vector<Batch> batches_;
    std::vector<OrderedTile> tiles_;
    std::vector<Vertex> scratch_;
    std::vector<uint16_t> indices_;
    int lastDrawn_ = 0;
    int lastCalls_ = 0;
};

}  // namespace eng
