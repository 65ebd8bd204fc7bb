#pragma once
// TMXObjectLayer: draws the tile objects (objects with a gid) of one object
// group, for viewers of a map. The game reads object groups as data and
// places its own nodes there, so a TMXTiledMap keeps these layers hidden
// unless asked (TMXTiledMap::setDrawsTileObjects).
//
// Geometry: anchor (0,0); position = the group's effective offset (file
// offsetx, -offsety: y up). An object's picture has its bottom-left corner at
// the object's (x, y) (TMXObject: y up), moved by its tileset's tile offset,
// is stretched to the object's width and height (the tile's size when they
// are 0), mirrored by the gid's horizontal and vertical bits, and turned
// `rotation` degrees clockwise around (x, y). Objects draw top down (by their
// y, the highest first; ties in file order), or in file order when the group
// says draworder="index".
// Tint, opacity and parallax as for tile layers. Animated tiles show their
// first frame; shapes, points and text are not drawn.

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/tilemap/TMXMapInfo.h"

namespace eng {

class TMXObjectLayer : public Node {
public:
    static TMXObjectLayer* create(const TMXLayerInfo& info, const TMXMapInfo& map);
    bool init(const TMXLayerInfo& info, const TMXMapInfo& map);
    using Node::init;

    const std::string& getLayerName() const { return info_.name; }
    /// Whether the group itself is visible (the node's visibility also depends
    /// on the map's choice to draw tile objects).
    bool isGroupVisible() const { return info_.visible; }

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

    TMXObjectLayer() = default;

private:
    struct Sprite {
        RefPtr<Texture2D> texture;
        Vertex quad[4];  // layer space
    };
    TMXLayerInfo info_;
    Vec2 parallaxOrigin_;
    float mapHeight_ = 0.f;
    std::vector<Sprite> sprites_;
};

}  // namespace eng
