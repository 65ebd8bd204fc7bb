#pragma once
// FrameMapping: where a sprite frame's picture lies in node space and which
// texture coordinates each node-space point of it samples. Controls that cut
// or stretch a picture (progress timer, nine-slice sprite) build their own
// triangles from it, so rotated and trimmed atlas frames work like plain files.

#include "engine/base/Types.h"

namespace eng {

class SpriteFrame;
class Texture2D;

struct FrameMapping {
    const Texture2D* texture = nullptr;
    /// The trimmed picture in node space (origin at the untrimmed bottom-left, y up).
    Rect picture;
    /// Texture coordinates of the picture's corners: bottom-left, bottom-right, top-left,
    /// top-right.
    float u[4] = {}, v[4] = {};

    /// Texture coordinates at a point given as a fraction of the picture (0..1 each, y up).
    void uvAtFraction(float fx, float fy, float& outU, float& outV) const {
        outU = u[0] + fx * (u[1] - u[0]) + fy * (u[2] - u[0]);
        outV = v[0] + fx * (v[1] - v[0]) + fy * (v[2] - v[0]);
    }
    /// Node-space point at a fraction of the picture.
    Vec2 pointAtFraction(float fx, float fy) const {
        return {picture.origin.x + fx * picture.size.width,
                picture.origin.y + fy * picture.size.height};
    }
    bool empty() const { return !texture || picture.size.width <= 0 || picture.size.height <= 0; }
};

/// The mapping of `frame` (unflipped). Empty (null texture) for a null frame.
FrameMapping mapSpriteFrame(const SpriteFrame* frame);

}  // namespace eng
