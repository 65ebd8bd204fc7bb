#pragma once
// GlyphLabel: the shared part of labels drawn as one quad per character
// from picture pages (bitmap fonts, character maps). Subclasses lay the text
// out into glyph boxes; drawing emits them in order (consecutive glyphs of
// one page batch into one submission) tinted with the displayed colour and
// opacity. Anchor (0.5, 0.5); the content size is the laid-out text's box.

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/text/TextAlignment.h"

namespace eng {

class GlyphLabel : public Node {
public:
    struct Glyph {
        char32_t code = 0;
        Rect box;                              ///< node space, origin bottom-left of the content
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  ///< top-left and bottom-right texture coordinates
        const Texture2D* texture = nullptr;    ///< null: a blank advance (nothing drawn)
    };

    /// Replaces the text (UTF-8) and lays it out again.
    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void setAlignment(TextHAlignment a);
    TextHAlignment getAlignment() const { return alignment_; }

    /// The laid-out characters (blank ones included), in text order; for tests and effects.
    size_t getGlyphCount() const { return glyphs_.size(); }
    const Glyph& getGlyph(size_t i) const { return glyphs_[i]; }

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

protected:
    GlyphLabel();
    virtual void layout() = 0;

    std::string text_;
    TextHAlignment alignment_ = TextHAlignment::Left;
    std::vector<Glyph> glyphs_;
};

}  // namespace eng
