#pragma once
// TMXTiledMap: a node holding a TMX map's tile layers (TMXLayer children) and
// image layers (TMXImageLayer children), in drawing order (z = index; layers
// of <group>s flattened in place), and its object groups (data; an object
// group with tile objects also gets a TMXObjectLayer child, hidden unless
// setDrawsTileObjects(true)).
//
// Content size = map size in pixels; anchor (0,0). Object coordinates are
// in the map's own space: bottom-left corner, y up (see TMXMapInfo.h).
// `create` returns null (logged) when the file is missing or malformed.
// Removing a layer (removeLayer, or layer->removeFromParent()) takes it out of
// drawing and out of getLayer lookups.

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/tilemap/TMXImageLayer.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXMapInfo.h"
#include "engine/tilemap/TMXObjectLayer.h"

namespace eng {

class TMXTiledMap : public Node {
public:
    static TMXTiledMap* create(const std::string& tmxFile);
    /// From TMX text; `source` names it and anchors relative picture paths.
    static TMXTiledMap* createWithXML(const std::string& xml, const std::string& source);
    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& xml, const std::string& source);
    bool initWithInfo(TMXMapInfo info);

    /// Map size in tiles and the grid's tile size in pixels.
    Size getMapSize() const {
        return {static_cast<float>(info_.width), static_cast<float>(info_.height)};
    }
    const Size& getTileSize() const { return info_.tileSize; }

    /// The tile layer child with that name, or null (also after it was removed).
    TMXLayer* getLayer(const std::string& name) const;
    /// The image layer child with that name, or null.
    TMXImageLayer* getImageLayer(const std::string& name) const;
    /// Shows or hides the tile objects of the object groups (TMXObjectLayer
    /// children, hidden by default: the game draws its own objects).
    void setDrawsTileObjects(bool draw);
    bool drawsTileObjects() const { return drawsTileObjects_; }
    /// Moves every tile layer's animations on by `seconds` (they also advance
    /// by themselves every frame while the map is on stage).
    void advanceAnimations(float seconds);
    /// Map-wide values as read ("backgroundcolor", render order, infinite-map origin).
    const TMXMapInfo& getMapInfo() const { return info_; }
    /// Removes the named tile layer; false when there is none.
    bool removeLayer(const std::string& name);
    /// The object group with that name, or null.
    const TMXObjectGroup* getObjectGroup(const std::string& name) const;
    const std::vector<TMXObjectGroup>& getObjectGroups() const { return info_.objectGroups; }
    const TMXProperties& getProperties() const { return info_.properties; }
    const std::vector<TMXTilesetInfo>& getTilesets() const { return info_.tilesets; }
    const std::string& getSource() const { return info_.source; }

    TMXTiledMap() = default;

private:
    TMXMapInfo info_;
    bool drawsTileObjects_ = false;
};

}  // namespace eng
