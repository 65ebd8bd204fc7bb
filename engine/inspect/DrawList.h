#pragma once
// DrawList: a scene as the renderer draws it, node by node. The walk follows
// Node::visit exactly (children below z 0, the node, the other children; a
// hidden node hides its subtree) and asks each node to draw into a recorder,
// so every entry holds the triangles one node submits, in drawing order, with
// the screen clip of the table views and edit boxes around it. Tools that
// must know which node put which pixel on screen (the layout check) read it;
// drawing itself never goes through here.
//
// Coordinates are design pixels, y up (the renderer's); a covered pixel (x, y)
// is the unit square from (x, y) to (x + 1, y + 1).

#include <cstdint>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/Renderer.h"

namespace eng {

class Node;
class Texture2D;

struct DrawnTriangle {
    const Texture2D* texture = nullptr;  ///< null: untextured
    Vertex v[3];
};

struct DrawnNode {
    Node* node = nullptr;
    std::vector<DrawnTriangle> triangles;
    Rect clip;             ///< screen rectangle drawing is limited to
    bool clipped = false;  ///< whether `clip` applies
    Rect bounds;           ///< bounding box of the triangles (inside the clip)
};

/// Every node under `root` that draws something, in drawing order.
std::vector<DrawnNode> recordDrawList(Node* root);

/// Coverage of one drawn node over a pixel window: for each pixel of
/// `window` (x from left, rows from the top of the window = highest y first)
/// the opacity the node's drawing puts there, 0..1, clip applied. Sampled at
/// pixel centres with nearest texels.
struct CoverageMask {
    int x0 = 0, y0 = 0, width = 0, height = 0;  ///< window: x0..x0+width, y0..y0+height (y up)
    std::vector<float> alpha;                   ///< width * height, rows from the top
    float at(int x, int y) const {
        if (x < x0 || y < y0 || x >= x0 + width || y >= y0 + height) return 0.f;
        return alpha[static_cast<size_t>((y0 + height - 1 - y) * width + (x - x0))];
    }
};

/// The window spanned by `bounds`, cut to (0, 0)..(screenW, screenH).
CoverageMask emptyMask(const Rect& bounds, int screenW, int screenH);
/// Adds `drawn`'s coverage into `mask` (alpha over: a + b - a * b).
void accumulateCoverage(const DrawnNode& drawn, CoverageMask& mask);

}  // namespace eng
