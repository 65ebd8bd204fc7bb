#pragma once
// Renderer: what nodes draw through. Every draw call is a list of textured,
// coloured triangles in design-resolution coordinates (1280 x 720, y up).
// Implementations batch consecutive calls that share a texture and a blend
// mode into one submission, so a scene of sprites from one atlas is one batch.

#include <cstdint>

#include "engine/base/Types.h"

namespace eng {

class Texture2D;

struct Vertex {
    float x, y;  // design pixels, y up
    float u, v;  // texture coordinates 0..1, v down (picture rows)
    Color4B color;
};

enum class BlendMode : uint8_t { Alpha, Additive };

class Renderer {
public:
    virtual ~Renderer() = default;

    /// `texture` null draws untextured (vertex colour only). Indices index `vertices`.
    virtual void drawTriangles(const Texture2D* texture, const Vertex* vertices, int vertexCount,
                               const uint16_t* indices, int indexCount, BlendMode blend) = 0;
    /// Four vertices: bottom-left, bottom-right, top-left, top-right.
    void drawQuad(const Texture2D* texture, const Vertex quad[4], BlendMode blend = BlendMode::Alpha) {
        static const uint16_t kIdx[6] = {0, 1, 2, 2, 1, 3};
        drawTriangles(texture, quad, 4, kIdx, 6, blend);
    }
    /// Restricts drawing to a screen rectangle (design pixels); nests by intersection.
    virtual void pushClip(const Rect& screenRect) = 0;
    virtual void popClip() = 0;
    /// Submits whatever is batched.
    virtual void flush() = 0;
};

/// Draws nothing: for runs that never show a frame.
class NullRenderer final : public Renderer {
public:
    void drawTriangles(const Texture2D*, const Vertex*, int, const uint16_t*, int, BlendMode) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void flush() override {}
};

}  // namespace eng
