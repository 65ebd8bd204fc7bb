#pragma once
// LabelBMFont: text in a bitmap font (".fnt", see BitmapFont.h).
//
// Layout: lines are split at '\n' and, with a width > 0, wrapped at that
// width (between words; anywhere next to CJK characters). Each line is
// lineHeight tall; a glyph sits at pen + xoffset (+ kerning), its top
// yoffset below the line's top. A line's width is the sum of its advances.
// Content size: (the width when given, else the widest line) x
// (lines x lineHeight). Lines are aligned left, centred or right inside it.
// Characters the font lacks take no space and are logged once per label text.

#include <memory>
#include <string>

#include "engine/text/BitmapFont.h"
#include "engine/text/GlyphLabel.h"

namespace eng {

class LabelBMFont : public GlyphLabel {
public:
    /// Null (logged) when the font cannot be loaded.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile,
                               float width = 0.f, TextHAlignment alignment = TextHAlignment::Left);
    bool initWithString(const std::string& text, const std::string& fntFile, float width,
                        TextHAlignment alignment);

    /// Wrap width in pixels (0 = no wrapping).
    void setWidth(float width);
    float getWidth() const { return width_; }
    int getLineCount() const { return lineCount_; }
    const BitmapFont* getFont() const { return font_.get(); }

    LabelBMFont() = default;

protected:
    void layout() override;

private:
    std::shared_ptr<const BitmapFont> font_;
    float width_ = 0.f;
    int lineCount_ = 0;
};

}  // namespace eng
