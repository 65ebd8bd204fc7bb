/*
 * Replays a scene's drawing into memory and turns the recorded triangles into per-pixel coverage.
 * The walk carries transform, opacity and a clip stack down the tree, and asks each visible node
 * to draw into a recorder that stores triangles instead of submitting them. Nodes that submit
 * nothing leave no entry, so the position in the resulting list is the drawing order. Coverage is
 * a separate step: a caller makes an empty mask for a window, then adds drawn nodes to it one
 * after another.
 */
#include "engine/inspect/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/TableView.h"

namespace eng {
namespace {

/// Keeps what one node draws.
class Recorder final : public Renderer {
public:
    explicit Recorder(std::vector<DrawnTriangle>& out) : out_(out) {}
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount,
                       const uint16_t* indices, int indexCount, BlendMode) override {
        // Only whole triangles are taken: 7 indices give two, and the leftover is dropped. A
        // triangle with an index outside the vertex array is left out as a whole.
        for (int i = 0; i + 2 < indexCount; i += 3) {
            DrawnTriangle t;
            t.texture = texture;
            bool ok = true;
            for (int k = 0; k < 3; ++k) {
                const int idx = indices[i + k];
                if (idx < 0 || idx >= vertexCount)
                    ok = false;
                else
                    t.v[k] = vertices[idx];
            }
            if (ok) out_.push_back(t);
        }
    }
    // Clip calls from a node's own draw are ignored; the clip stored with an entry is the one the
    // walk keeps.
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void flush() override {}

private:
    std::vector<DrawnTriangle>& out_;
};

Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    // Rectangles that do not meet give a size of 0 instead of a negative one.
    return Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

// State of one traversal. The last element of `clips` is already the intersection of all the clips
// around the current node, so a reader needs only that one.
struct Walk {
    std::vector<DrawnNode>& out;
    std::vector<Rect> clips;

    void visit(Node* n, const AffineTransform& parent, uint8_t parentOpacity) {
        if (!n->isVisible()) return;
        const AffineTransform world = parent.concat(n->getNodeToParentTransform());
        // Integer arithmetic that rounds down: opacity 128 under a parent at 128 gives 16384 / 255
        // = 64. Without cascading, the parent's value is ignored.
        const uint8_t opacity = static_cast<uint8_t>(n->isCascadeOpacityEnabled()
                                                         ? n->getOpacity() * parentOpacity / 255u
                                                         : n->getOpacity());
        // The clip goes on before the node and its children are recorded and comes off after them,
        // so it limits the node itself as well as its subtree.
        bool pushed = false;
        if (auto* table = dynamic_cast<TableView*>(n)) {
            pushClip(world.applyRect(Rect({0, 0}, table->getViewSize())));
            pushed = true;
        } else if (dynamic_cast<EditBox*>(n)) {
            pushClip(world.applyRect(Rect({0, 0}, n->getContentSize())));
            pushed = true;
        }
        // A copy: drawing may not change the tree, but the walk must not care.
        const std::vector<Node*> children = n->getChildren();
        // Relies on the children being in ascending z order: the first child at z 0 or above ends
        // the pass that is drawn beneath the node.
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            visit(children[i], world, opacity);
        record(n, world, opacity);
        for (; i < children.size(); ++i) visit(children[i], world, opacity);
        if (pushed) clips.pop_back();
    }

    void pushClip(const Rect& r) {
        clips.push_back(clips.empty() ? r : intersect(clips.back(), r));
    }

    void record(Node* n, const AffineTransform& world, uint8_t opacity) {
        DrawnNode d;
        d.node = n;
        Recorder recorder(d.triangles);
        n->draw(recorder, world, opacity, n->getDisplayedColor());
        if (d.triangles.empty()) return;
        // Start values far outside any screen, inverted so that the first vertex replaces all
        // four.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const DrawnTriangle& t : d.triangles)
            for (const Vertex& v : t.v) {
                x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
                x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
            }
        d.bounds = Rect(x0, y0, x1 - x0, y1 - y0);
        if (!clips.empty()) {
            d.clipped = true;
            d.clip = clips.back();
            // The bounds shrink to the clip, but the triangles stay whole; rasterise applies the
            // clip to them again, pixel by pixel.
            d.bounds = intersect(d.bounds, d.clip);
        }
        out.push_back(std::move(d));
    }
};

// Twice the signed area of the triangle a, b, p: positive when p lies left of the line from a to b
// (y up), zero when it is on the line.
float edge(float ax, float ay, float bx, float by, float px, float py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

void rasterise(const DrawnTriangle& t, const Rect& clip, bool clipped, CoverageMask& mask) {
    const Vertex &a = t.v[0], &b = t.v[1], &c = t.v[2];
    const float area = edge(a.x, a.y, b.x, b.y, c.x, c.y);
    // A triangle without area covers nothing, and dividing by its area below would fail.
    if (std::fabs(area) < 1e-6f) return;
    float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    if (clipped) {
        minX = std::max(minX, clip.getMinX()), maxX = std::min(maxX, clip.getMaxX());
        minY = std::max(minY, clip.getMinY()), maxY = std::min(maxY, clip.getMaxY());
    }
    // The loops cover only pixels that lie in both the triangle's box and the mask window, which
    // keeps the index into `mask.alpha` in range.
    const int px0 = std::max(mask.x0, static_cast<int>(std::floor(minX)));
    const int px1 = std::min(mask.x0 + mask.width - 1, static_cast<int>(std::ceil(maxX)));
    const int py0 = std::max(mask.y0, static_cast<int>(std::floor(minY)));
    const int py1 = std::min(mask.y0 + mask.height - 1, static_cast<int>(std::ceil(maxY)));
    const int tw = t.texture ? t.texture->getPixelsWide() : 0;
    const int th = t.texture ? t.texture->getPixelsHigh() : 0;
    for (int y = py0; y <= py1; ++y) {
        const float cy = y + 0.5f;
        if (clipped && (cy < clip.getMinY() || cy > clip.getMaxY())) continue;
        for (int x = px0; x <= px1; ++x) {
            const float cx = x + 0.5f;
            if (clipped && (cx < clip.getMinX() || cx > clip.getMaxX())) continue;
            // Barycentric weights of the pixel centre. Dividing by the signed area makes either
            // winding work. For (0,0), (4,0), (0,4) and the point (1,1), area is 16 and the
            // weights are 0.5, 0.25 and 0.25.
            const float w0 = edge(b.x, b.y, c.x, c.y, cx, cy) / area;
            const float w1 = edge(c.x, c.y, a.x, a.y, cx, cy) / area;
            const float w2 = 1.f - w0 - w1;
            // The small negative tolerance keeps a centre on an edge shared by two triangles from
            // being lost by both through rounding.
            constexpr float kEps = -1e-4f;
            if (w0 < kEps || w1 < kEps || w2 < kEps) continue;
            float alpha = (w0 * a.color.a + w1 * b.color.a + w2 * c.color.a) / 255.f;
            if (t.texture) {
                const float u = w0 * a.u + w1 * b.u + w2 * c.u;
                const float v = w0 * a.v + w1 * b.v + w2 * c.v;
                // u = 1 would give texel tw, one past the end; the clamp brings it back to the
                // last one.
                const int tx = std::clamp(static_cast<int>(u * tw), 0, tw - 1);
                const int ty = std::clamp(static_cast<int>(v * th), 0, th - 1);
                alpha *= t.texture->getPixel(tx, ty).a / 255.f;
            }
            // Rows run from the top: with y0 = 10 and height 5, y = 14 is row 0 and y = 10 is row
            // 4.
            float& m = mask.alpha[static_cast<size_t>((mask.y0 + mask.height - 1 - y) * mask.width +
                                                      (x - mask.x0))];
            // Two layers of 0.5 make 0.75, so repeated drawing approaches 1 without passing it.
            m = m + alpha - m * alpha;
        }
    }
}

}  // namespace

std::vector<DrawnNode> recordDrawList(Node* root) {
    std::vector<DrawnNode> out;
    if (!root) return out;
    Walk walk{out, {}};
    // The root's parent space is the screen (a scene sits at the origin).
    const AffineTransform parent =
        root->getParent() ? root->getParent()->getNodeToWorldTransform() : AffineTransform{};
    // A subtree starts with its parent's transform and displayed opacity, so it is recorded where
    // and as strongly as it appears within the full scene.
    walk.visit(root, parent, root->getParent() ? root->getParent()->getDisplayedOpacity() : 255);
    return out;
}

CoverageMask emptyMask(const Rect& bounds, int screenW, int screenH) {
    CoverageMask m;
    // Rounds outwards so that partly touched pixels are included: 10.2..12.5 becomes 10..13, width
    // 3. Bounds wholly off the screen clamp to a width or height of 0. Equal arguments give equal
    // windows, which lets callers compare two masks index by index.
    m.x0 = std::clamp(static_cast<int>(std::floor(bounds.getMinX())), 0, screenW);
    m.y0 = std::clamp(static_cast<int>(std::floor(bounds.getMinY())), 0, screenH);
    const int x1 = std::clamp(static_cast<int>(std::ceil(bounds.getMaxX())), 0, screenW);
    const int y1 = std::clamp(static_cast<int>(std::ceil(bounds.getMaxY())), 0, screenH);
    m.width = std::max(0, x1 - m.x0);
    m.height = std::max(0, y1 - m.y0);
    m.alpha.assign(static_cast<size_t>(m.width) * m.height, 0.f);
    return m;
}

void accumulateCoverage(const DrawnNode& drawn, CoverageMask& mask) {
    if (mask.width <= 0 || mask.height <= 0) return;
    for (const DrawnTriangle& t : drawn.triangles) rasterise(t, drawn.clip, drawn.clipped, mask);
}

}  // namespace eng
