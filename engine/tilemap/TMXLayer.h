#pragma once
// TMXLayer: one tile layer of a TMXTiledMap, drawn as one batch.
//
// Geometry: anchor (0,0); content size = layer size in pixels; tile (col,
// row-from-top) covers x = col*tileW, y = (rows-1-row)*tileH in the layer's
// space (y up). Tiles taller or wider than the map's grid keep their
// bottom-left corner on the cell's.
//
// Drawing: the tile quads are built once (in layer space, sorted by column)
// when the layer is created or a tile changes; each frame only the columns
// that can be on screen (design rectangle 0,0 .. visible size) are transformed
// and submitted in one Renderer::drawTriangles call per tileset texture (per
// 16383 tiles, the 16-bit index limit). A layer whose tileset picture is
// missing draws nothing (the load logs it).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/tilemap/TMXMapInfo.h"

namespace eng {

class Texture2D;

class TMXLayer : public Node {
public:
    /// Builds the layer from `info` with the map's tilesets; `mapTileSize` is the grid.
    static TMXLayer* create(const TMXLayerInfo& info, const std::vector<TMXTilesetInfo>& tilesets,
                            const Size& mapTileSize);
    bool init(const TMXLayerInfo& info, const std::vector<TMXTilesetInfo>& tilesets,
              const Size& mapTileSize);
    using Node::init;

    const std::string& getLayerName() const { return info_.name; }
    /// Layer size in tiles.
    Size getLayerSize() const {
        return {static_cast<float>(info_.width), static_cast<float>(info_.height)};
    }
    const Size& getMapTileSize() const { return tileSize_; }
    const TMXProperties& getProperties() const { return info_.properties; }

    /// Gid at tile (col, row from the top); 0 when empty or outside.
    uint32_t getTileGIDAt(int col, int rowFromTop) const;
    /// Sets the gid at a tile (0 clears it) and rebuilds the quads.
    void setTileGID(uint32_t gid, int col, int rowFromTop);
    /// Tiles with a gid.
    int getTileCount() const;

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

    /// Number of tiles submitted by the last draw (for tests and tuning).
    int getLastDrawnTileCount() const { return lastDrawn_; }
    /// Number of drawTriangles calls made by the last draw.
    int getLastDrawCallCount() const { return lastCalls_; }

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
    void rebuild();

    TMXLayerInfo info_;
    std::vector<TMXTilesetInfo> tilesets_;
    Size tileSize_;
    std::vector<Batch> batches_;
    std::vector<Vertex> scratch_;
    std::vector<uint16_t> indices_;
    int lastDrawn_ = 0;
    int lastCalls_ = 0;
};

}  // namespace eng
