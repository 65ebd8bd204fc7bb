/*
 * Builds a node tree from parsed map data: both ways of loading, by file or by text, end in
 * initWithInfo, which makes one child per drawable layer. Layer lookups search the live children,
 * whereas object groups, tilesets and properties are read from the kept info_.
 */
#include "engine/tilemap/TMXTiledMap.h"

namespace eng {

// The map is handed to autorelease only after a successful init; a failed one is deleted directly.
TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    auto* m = new TMXTiledMap();
    if (m->initWithTMXFile(tmxFile)) {
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& xml, const std::string& source) {
    auto* m = new TMXTiledMap();
    if (m->initWithXML(xml, source)) {
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

bool TMXTiledMap::initWithTMXFile(const std::string& tmxFile) {
    TMXMapInfo info;
    if (!loadTMXFile(tmxFile, info)) return false;
    return initWithInfo(std::move(info));
}

bool TMXTiledMap::initWithXML(const std::string& xml, const std::string& source) {
    TMXMapInfo info;
    if (!parseTMX(xml, source, info)) return false;
    return initWithInfo(std::move(info));
}

// Takes the info by value so callers can move it in. A single layer that cannot be created fails
// the whole map.
bool TMXTiledMap::initWithInfo(TMXMapInfo info) {
    if (!Node::init()) return false;
    info_ = std::move(info);
    setContentSize(info_.mapSizeInPixels());
    int z = 0;
    for (const TMXLayerInfo& l : info_.layers) {
        Node* layer = nullptr;
        if (l.kind == TMXLayerInfo::Kind::Image) {
            layer = TMXImageLayer::create(l, info_);
        } else if (l.kind == TMXLayerInfo::Kind::Objects) {
            // Only groups that show tiles get a (hidden) node.
            if (l.objectGroup >= info_.objectGroups.size() ||
                !info_.objectGroups[l.objectGroup].hasTileObjects())
                continue;
            // Created hidden even if the group is visible; setDrawsTileObjects applies the group's
            // own flag later.
            layer = TMXObjectLayer::create(l, info_);
            if (layer) layer->setVisible(false);
        } else {
            layer = TMXLayer::create(l, info_);
        }
        if (!layer) return false;
        // z advances only for nodes that are added: tiles, a group of shapes, then an image give z
        // 0 and 1.
        addChild(layer, z++);
    }
    // Must come after the loop, which refers to these entries. From here on getMapInfo().layers is
    // empty.
    info_.layers.clear();  // the layers own their tiles now
    info_.layers.shrink_to_fit();
    return true;
}

// Returns the first match among the children, so of two layers with one name only the first is
// reachable.
TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
    for (Node* child : getChildren()) {
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer && layer->getLayerName() == name) return layer;
    }
    return nullptr;
}

TMXImageLayer* TMXTiledMap::getImageLayer(const std::string& name) const {
    for (Node* child : getChildren()) {
        auto* layer = dynamic_cast<TMXImageLayer*>(child);
        if (layer && layer->getLayerName() == name) return layer;
    }
    return nullptr;
}

// Showing never overrides a group hidden in the file, while passing false hides all object layers.
void TMXTiledMap::setDrawsTileObjects(bool draw) {
    drawsTileObjects_ = draw;
    for (Node* child : getChildren())
        if (auto* layer = dynamic_cast<TMXObjectLayer*>(child))
            layer->setVisible(draw && layer->isGroupVisible());
}

void TMXTiledMap::advanceAnimations(float seconds) {
    for (Node* child : getChildren())
        if (auto* layer = dynamic_cast<TMXLayer*>(child)) layer->advanceAnimation(seconds);
}

// Removes one layer per call; with duplicate names, another call takes the next one.
bool TMXTiledMap::removeLayer(const std::string& name) {
    TMXLayer* layer = getLayer(name);
    if (!layer) return false;
    removeChild(layer, true);
    return true;
}

// The pointer refers into info_, so it must not be used after the map is gone.
const TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& name) const {
    for (const TMXObjectGroup& g : info_.objectGroups)
        if (g.getGroupName() == name) return &g;
    return nullptr;
}

}  // namespace eng
