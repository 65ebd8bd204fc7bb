/*
 * Keeps a label's text and alignment and draws the glyph boxes that the subclass's layout() last
 * left in glyphs_; setString and setAlignment run layout() again at once, so draw only reads the
 * result.
 */
#include "engine/text/GlyphLabel.h"

namespace eng {

GlyphLabel::GlyphLabel() {
    setAnchorPoint({0.5f, 0.5f});
}

void GlyphLabel::setString(const std::string& text) {
    // Equal text is laid out again while glyphs_ is empty, since an earlier layout may have
    // stopped without its font or picture.
    if (text == text_ && !glyphs_.empty()) return;
    text_ = text;
    layout();
}

void GlyphLabel::setAlignment(TextHAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    layout();
}

void GlyphLabel::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                      const Color3B& color) {
    if (opacity == 0) return;
    const Color4B c{color.r, color.g, color.b, opacity};
    for (const Glyph& g : glyphs_) {
        if (!g.texture) continue;
        const Vec2 p0 = transform.apply(g.box.origin);
        const Vec2 p1 = transform.apply({g.box.getMaxX(), g.box.getMinY()});
        const Vec2 p2 = transform.apply({g.box.getMinX(), g.box.getMaxY()});
        const Vec2 p3 = transform.apply({g.box.getMaxX(), g.box.getMaxY()});
        // Node y grows upwards but v grows downwards, so the bottom corners p0 and p1 take v1.
        Vertex quad[4] = {{p0.x, p0.y, g.u0, g.v1, c},
                          {p1.x, p1.y, g.u1, g.v1, c},
                          {p2.x, p2.y, g.u0, g.v0, c},
                          {p3.x, p3.y, g.u1, g.v0, c}};
        renderer.drawQuad(g.texture, quad);
    }
}

}  // namespace eng
