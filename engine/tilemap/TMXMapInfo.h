#pragma once
// TMX tile-map data as read from the file (no textures): the parser's output
// and what TMXTiledMap builds its nodes from. Reader for orthogonal TMX:
//
//   <map orientation="orthogonal" width= height= tilewidth= tileheight=>
//     <properties><property name= value=/></properties>
//     <tileset firstgid= name= tilewidth= tileheight= spacing= margin=>
//       <image source= width= height=/></tileset>
//     <layer name= width= height= visible= opacity=>
//       <data encoding="csv|base64" compression="zlib|gzip">...</data></layer>
//     <objectgroup name=><object name= type= x= y= width= height=>
//       <properties>...</properties></object></objectgroup>
//   </map>
//
// Units: pixels. Tile rows in `TMXLayerInfo::gids` are as in the file (row 0 =
// top). Object coordinates are converted: `x`/`y` are the object's bottom-left
// corner with y upwards from the map's bottom edge (file y grows downwards
// from the top edge).
//
// Bad input (not XML, no <map>, not orthogonal, sizes out of range, tile data
// that does not decode to width*height gids) makes the parse fail with one
// log line naming the file and the problem.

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

struct TMXTilesetInfo {
    std::string name;
    uint32_t firstGid = 1;
    Size tileSize;
    int spacing = 0;
    int margin = 0;
    /// Picture path: the image source joined to the .tmx file's folder.
    std::string imageSource;
    /// Picture size as written in the file (0 when absent).
    Size imageSize;

    /// Columns of tiles in a picture of `imageSize` (at least 1).
    int columns(const Size& picture) const;
    /// Pixel rectangle (top-left origin) of `gid` in a picture of `picture` size.
    Rect rectForGid(uint32_t gid, const Size& picture) const;
};

struct TMXLayerInfo {
    std::string name;
    int width = 0;   // tiles
    int height = 0;  // tiles
    bool visible = true;
    float opacity = 1.f;
    /// width*height gids, row 0 = top row; 0 = no tile; flip bits removed.
    std::vector<uint32_t> gids;
    TMXProperties properties;

    uint32_t gidAt(int col, int rowFromTop) const {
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

    std::string name_;
    std::vector<TMXObject> objects_;
    TMXProperties properties_;
};

struct TMXMapInfo {
    std::string source;
    int width = 0;  // tiles
    int height = 0;
    Size tileSize;
    TMXProperties properties;
    std::vector<TMXTilesetInfo> tilesets;  // sorted by firstGid
    std::vector<TMXLayerInfo> layers;      // file order (drawing order)
    std::vector<TMXObjectGroup> objectGroups;

    Size mapSizeInPixels() const {
        return {static_cast<float>(width) * tileSize.width,
                static_cast<float>(height) * tileSize.height};
    }
    /// The tileset a gid belongs to (largest firstGid <= gid), or null.
    const TMXTilesetInfo* tilesetForGid(uint32_t gid) const;
};

/// Parses TMX text; `source` names the file in log lines and anchors relative
/// image paths. False (logged) on bad input; `out` is then cleared.
bool parseTMX(const std::string& xml, const std::string& source, TMXMapInfo& out);
/// Reads a .tmx through FileUtils' lookup and parses it.
bool loadTMXFile(const std::string& name, TMXMapInfo& out);

}  // namespace eng
