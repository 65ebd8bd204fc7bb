#pragma once
// TMX tile-map data as read from the file (no textures): the parser's output
// and what TMXTiledMap builds its nodes from. Reader for orthogonal TMX as the
// map editor writes it; the supported set is listed in engine/formats/README.md.
//
// Units: pixels. Tile rows in `TMXLayerInfo::gids` are as in the file (row 0 =
// top). Object coordinates are converted: `x`/`y` are the object's bottom-left
// corner with y upwards from the map's bottom edge (file y grows downwards
// from the top edge). Layer offsets, tile offsets and parallax origins stay in
// file terms (x right, y down).
//
// Group layers are flattened: every tile, image or object layer inside a
// <group> is listed in `TMXMapInfo::layers` in drawing order with the group's
// opacity, visibility, offset, tint and parallax already folded in; object
// groups inside groups are listed in `objectGroups` like top-level ones.
// Objects made from a template (.tx) take the template's attributes and
// properties where the object has none of its own.
//
// Infinite maps: the chunks of every layer are placed on one grid covering all
// chunks; `TMXMapInfo::chunkOrigin` is that grid's top-left tile in the
// editor's coordinates, and objects are moved by the same amount.
//
// Bad input (not XML, no <map>, not orthogonal, sizes out of range, tile data
// that does not decode to width*height gids, an external tileset that cannot
// be read) makes the parse fail with one log line naming the file and the
// problem. Things read but not drawn are logged once per file as a warning.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

/// String properties with typed getters (absent or unparsable -> the default).
class TMXProperties {
public:
    void set(const std::string& key, const std::string& value) { values_[key] = value; }
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0.f) const;
    /// "true"/"1" are true, "false"/"0" false.
    bool getBool(const std::string& key, bool fallback = false) const;
    /// All properties, sorted by key.
    const std::map<std::string, std::string>& values() const { return values_; }

private:
    std::map<std::string, std::string> values_;
};

/// Flag bits in the top of a layer gid (the editor's encoding).
constexpr uint32_t kTMXFlipHorizontal = 0x80000000u;
constexpr uint32_t kTMXFlipVertical = 0x40000000u;
constexpr uint32_t kTMXFlipDiagonal = 0x20000000u;  // anti-diagonal: swap x and y first
constexpr uint32_t kTMXRotateHex120 = 0x10000000u;  // hexagonal maps only; ignored here
constexpr uint32_t kTMXGidMask = 0x0fffffffu;

/// One frame of a tile animation: the tileset-local tile shown and for how long.
struct TMXAnimationFrame {
    uint32_t tileId = 0;
    int durationMs = 0;
};

/// Per-tile data of a tileset (only tiles the file describes).
struct TMXTileInfo {
    /// Image-collection tilesets: the tile's own picture (joined to the file's folder).
    std::string imageSource;
    Size imageSize;  // as written (0 when absent)
    bool hasTrans = false;
    Color3B trans;
    std::vector<TMXAnimationFrame> animation;  // empty: not animated
    TMXProperties properties;
};

struct TMXTilesetInfo {
    std::string name;
    uint32_t firstGid = 1;
    Size tileSize;
    int spacing = 0;
    int margin = 0;
    /// Picture path: the image source joined to the .tmx (or .tsx) file's folder.
    /// Empty for an image-collection tileset (each tile has its own picture).
    std::string imageSource;
    /// Picture size as written in the file (0 when absent).
    Size imageSize;
    /// Colour key: pixels of exactly this colour are transparent.
    bool hasTrans = false;
    Color3B trans;
    /// <tileoffset>: added to every tile's drawing position (x right, y down).
    Vec2 tileOffset;
    /// "columns" as written (0 when absent: derived from the picture).
    int columnsAttr = 0;
    /// The external .tsx it came from, empty when embedded.
    std::string tsxSource;
    /// Tiles with their own data, by tileset-local id.
    std::map<uint32_t, TMXTileInfo> tiles;

    bool isImageCollection() const { return imageSource.empty(); }
    /// Columns of tiles in a picture of `imageSize` (at least 1).
    int columns(const Size& picture) const;
    /// Pixel rectangle (top-left origin) of `gid` in a picture of `picture` size
    /// (flag bits are ignored).
    Rect rectForGid(uint32_t gid, const Size& picture) const;
    /// Data of the tile with that tileset-local id, or null.
    const TMXTileInfo* tile(uint32_t localId) const {
        auto it = tiles.find(localId);
        return it == tiles.end() ? nullptr : &it->second;
    }
};

enum class TMXRenderOrder { RightDown, RightUp, LeftDown, LeftUp };

struct TMXLayerInfo {
    /// Objects: the place of object group `objectGroup` (index into
    /// TMXMapInfo::objectGroups) in the drawing order, with its effective
    /// visibility, opacity, offset, tint and parallax.
    enum class Kind { Tiles, Image, Objects };
    Kind kind = Kind::Tiles;
    std::string name;
    /// Names of the enclosing groups, outermost first, joined with '/' ("" at top level).
    std::string groupPath;
    int width = 0;   // tiles
    int height = 0;  // tiles
    /// Effective visibility and opacity (the layer's and all its groups').
    bool visible = true;
    float opacity = 1.f;
    /// Effective offset in pixels, x right, y down (layer plus groups).
    Vec2 offset;
    /// Effective parallax factor (layer times groups); 1 = moves with the map.
    Vec2 parallax{1.f, 1.f};
    /// Effective tint (layer times groups), multiplied into every pixel; alpha too.
    Color4B tint{255, 255, 255, 255};
    /// Tile layers: width*height gids, row 0 = top row; 0 = no tile; flag bits kept
    /// (kTMXFlip*); `gidAt` strips them.
    std::vector<uint32_t> gids;
    TMXProperties properties;
    /// Image layers: the picture (joined to the file's folder; empty = none).
    std::string imageSource;
    bool hasTrans = false;
    Color3B trans;
    bool repeatX = false, repeatY = false;
    size_t objectGroup = 0;

    uint32_t gidAt(int col, int rowFromTop) const {
        return rawGidAt(col, rowFromTop) & kTMXGidMask;
    }
    uint32_t rawGidAt(int col, int rowFromTop) const {
        return gids[static_cast<size_t>(rowFromTop) * static_cast<size_t>(width) +
                    static_cast<size_t>(col)];
    }
};

/// One object of an object group; every field is also in `properties`
/// ("name", "type", "x", "y", "width", "height"), so it reads like a dictionary.
struct TMXObject {
    std::string name;
    std::string type;
    float x = 0.f, y = 0.f;  // bottom-left corner, y up from the map's bottom edge
    float width = 0.f, height = 0.f;
    /// Tile objects: the gid with its flag bits (0 for shapes and points).
    uint32_t gid = 0;
    /// Degrees clockwise around (x, y).
    float rotation = 0.f;
    bool visible = true;
    /// The template (.tx) it was made from, joined to the map's folder; empty if none.
    std::string templateFile;
    TMXProperties properties;

    Rect rect() const { return {x, y, width, height}; }
    std::string getString(const std::string& key, const std::string& fallback = {}) const {
        return properties.getString(key, fallback);
    }
    int getInt(const std::string& key, int fallback = 0) const {
        return properties.getInt(key, fallback);
    }
    float getFloat(const std::string& key, float fallback = 0.f) const {
        return properties.getFloat(key, fallback);
    }
};

class TMXObjectGroup {
public:
    const std::string& getGroupName() const { return name_; }
    /// Objects in file order.
    const std::vector<TMXObject>& getObjects() const { return objects_; }
    /// First object with that name, or null.
    const TMXObject* getObject(const std::string& name) const;
    const TMXProperties& getProperties() const { return properties_; }
    /// True when some object shows a tile.
    bool hasTileObjects() const;
    /// "draworder": true for "index" (file order), false for "topdown"
    /// (the default: drawn by their y, top first).
    bool drawsInFileOrder() const { return indexOrder_; }

    std::string name_;
    std::vector<TMXObject> objects_;
    TMXProperties properties_;
    bool indexOrder_ = false;
};

struct TMXMapInfo {
    std::string source;
    int width = 0;  // tiles
    int height = 0;
    Size tileSize;
    TMXRenderOrder renderOrder = TMXRenderOrder::RightDown;
    bool infinite = false;
    /// Infinite maps: the editor's tile coordinates of our grid's top-left tile.
    int chunkOriginX = 0, chunkOriginY = 0;
    /// "backgroundcolor" (alpha 0 when absent). Not drawn by the map node; a
    /// viewer clears to it.
    Color4B backgroundColor{0, 0, 0, 0};
    /// "parallaxoriginx/y", pixels, x right, y down.
    Vec2 parallaxOrigin;
    TMXProperties properties;
    std::vector<TMXTilesetInfo> tilesets;  // sorted by firstGid
    std::vector<TMXLayerInfo> layers;      // tile, image and object layers, drawing order
    std::vector<TMXObjectGroup> objectGroups;

    Size mapSizeInPixels() const {
        return {static_cast<float>(width) * tileSize.width,
                static_cast<float>(height) * tileSize.height};
    }
    /// The tileset a gid belongs to (largest firstGid <= gid, flag bits ignored), or null.
    const TMXTilesetInfo* tilesetForGid(uint32_t gid) const;
};

/// Parses TMX text; `source` names the file in log lines and anchors relative
/// image and .tsx paths (external tilesets are read through FileUtils). False (logged) on bad
/// input; `out` is then cleared.
bool parseTMX(const std::string& xml, const std::string& source, TMXMapInfo& out);
/// Reads a .tmx through FileUtils' lookup and parses it.
bool loadTMXFile(const std::string& name, TMXMapInfo& out);

}  // namespace eng
