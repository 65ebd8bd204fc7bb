#pragma once
// TMXImageLayer: an <imagelayer> of a TMXTiledMap: one picture.
//
// Geometry: anchor (0,0); position = the layer's effective offset (file
// offsetx, -offsety: y up); the picture's top-left corner is at the map's
// top-left corner moved by that offset, drawn at its own pixel size. With
// repeatx / repeaty the picture repeats from there in both directions across
// whatever part of the screen the layer covers. Tint, opacity and parallax as
// for tile layers (TMXLayer.h, TMXParallax.h). A missing picture draws nothing
// (the load logs it).

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/tilemap/TMXMapInfo.h"

namespace eng {

class TMXImageLayer : public Node {
public:
    static TMXImageLayer* create(const TMXLayerInfo& info, const TMXMapInfo& map);
    bool init(const TMXLayerInfo& info, const TMXMapInfo& map);
    using Node::init;

    const std::string& getLayerName() const { return info_.name; }
    const std::string& getGroupPath() const { return info_.groupPath; }
    const TMXProperties& getProperties() const { return info_.properties; }
    /// The picture, or null when it did not load.
    Texture2D* getTexture() const { return texture_.get(); }

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

    TMXImageLayer() = default;

private:
    TMXLayerInfo info_;
    RefPtr<Texture2D> texture_;
    Vec2 parallaxOrigin_;
    float mapHeight_ = 0.f;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
};

}  // namespace eng
