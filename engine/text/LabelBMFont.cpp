/*
 * Breaks the text into lines using the font's advances and kerning, then places one glyph box per
 * character the font has. initWithString must get a font first; without one layout() leaves no
 * glyphs and no lines. Layout runs in two passes because the content size, which the second pass
 * needs for alignment and for measuring down from the top, is known only once all lines are
 * broken.
 */
#include "engine/text/LabelBMFont.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/text/Utf8.h"

namespace eng {

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment) {
    auto* l = new LabelBMFont();
    if (!l->initWithString(text, fntFile, width, alignment)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment) {
    if (!Node::init()) return false;
    font_ = BitmapFont::load(fntFile);
    if (!font_) {
        logWarning("LabelBMFont: font \"%s\" not loaded", fntFile.c_str());
        return false;
    }
    // A negative width becomes 0, which layout() takes as no wrapping.
    width_ = std::max(0.f, width);
    alignment_ = alignment;
    text_ = text;
    layout();
    return true;
}

void LabelBMFont::setWidth(float width) {
    width_ = std::max(0.f, width);
    layout();
}

void LabelBMFont::layout() {
    glyphs_.clear();
    lineCount_ = 0;
    if (!font_) return;
    const BitmapFontData& data = font_->data();
    const std::u32string text = decodeUtf8(text_);

    // Gives the pen movement for c after prev; a prev of 0 marks the start of a line, where no
    // kerning applies. A character without a glyph adds nothing.
    auto advanceOf = [&](char32_t c, char32_t prev) {
        const BitmapGlyph* g = font_->glyph(c);
        if (!g) return 0;
        return g->xadvance + (prev ? data.kerningFor(prev, c) : 0);
    };

    // Break into lines of code points (wrapping drops the space it breaks at).
    std::vector<std::u32string> lines(1);
    std::vector<int> widths(1, 0);
    bool missing = false;
    size_t lastSpace = std::u32string::npos;  // in the current line
    for (char32_t c : text) {
        if (c == U'\n') {
            lines.emplace_back();
            widths.push_back(0);
            lastSpace = std::u32string::npos;
            continue;
        }
        if (!font_->glyph(c)) missing = true;
        std::u32string& line = lines.back();
        int add = advanceOf(c, line.empty() ? 0 : line.back());
        // A space never starts a wrap, so it may hang over the edge and be dropped at the next
        // break. With width 50 and advances of 10, "ab cdef" overflows at 'e': the line is cut
        // back to "ab" and "cd" is carried down, where 'e' joins it. Next to a CJK character, or
        // with no space in the line, nothing is carried and the break falls right before c.
        if (width_ > 0 && !line.empty() && widths.back() + add > width_ && c != U' ') {
            std::u32string carry;
            if (!isBreakAnywhere(c) && !isBreakAnywhere(line.back()) &&
                lastSpace != std::u32string::npos) {
                carry = line.substr(lastSpace + 1);
                line.erase(lastSpace);
            }
            auto measure = [&](const std::u32string& s) {
                int w = 0;
                for (size_t i = 0; i < s.size(); ++i) w += advanceOf(s[i], i ? s[i - 1] : 0);
                return w;
            };
            // Both parts are measured afresh because the carried word loses its kerning against
            // the dropped space. The old line must be measured before the push, which can
            // reallocate the vector and leave `line` dangling.
            widths.back() = measure(line);
            lines.push_back(carry);
            widths.push_back(measure(carry));
            lastSpace = std::u32string::npos;
            // The character before c may have changed with the break, and with it the kerning.
            add = advanceOf(c, lines.back().empty() ? 0 : lines.back().back());
        }
        if (c == U' ') lastSpace = lines.back().size();
        lines.back().push_back(c);
        widths.back() += add;
    }
    if (missing)
        logWarning("LabelBMFont: the font lacks characters of \"%s\"; they are left out",
                   text_.c_str());

    lineCount_ = static_cast<int>(lines.size());
    const int maxLine = *std::max_element(widths.begin(), widths.end());
    const float contentW = width_ > 0 ? width_ : static_cast<float>(maxLine);
    const float contentH = static_cast<float>(lineCount_ * data.lineHeight);
    setContentSize({contentW, contentH});

    for (size_t li = 0; li < lines.size(); ++li) {
        // Boxes are y-up, so lines count down from the content's top. With two lines of 20, the
        // second line's top is at 20; a yoffset of 3 and a height of 12 put the box bottom at 5.
        const float lineTop = contentH - static_cast<float>(li * data.lineHeight);
        float pen = 0.f;
        if (alignment_ == TextHAlignment::Center) pen = (contentW - widths[li]) * 0.5f;
        if (alignment_ == TextHAlignment::Right) pen = contentW - widths[li];
        // Centring can give half pixels, such as 25.5; rounding down starts each line on a whole
        // one.
        pen = std::floor(pen);
        char32_t prev = 0;
        for (char32_t c : lines[li]) {
            const BitmapGlyph* g = font_->glyph(c);
            if (!g) continue;
            if (prev) pen += static_cast<float>(data.kerningFor(prev, c));
            Glyph out;
            out.code = c;
            out.box = Rect(pen + g->xoffset, lineTop - g->yoffset - g->height,
                           static_cast<float>(g->width), static_cast<float>(g->height));
            const Texture2D* page = font_->page(g->page);
            if (page && g->width > 0 && g->height > 0) {
                const float tw = static_cast<float>(page->getPixelsWide());
                const float th = static_cast<float>(page->getPixelsHigh());
                out.texture = page;
                out.u0 = g->x / tw, out.v0 = g->y / th;
                out.u1 = (g->x + g->width) / tw, out.v1 = (g->y + g->height) / th;
            }
            // Glyphs with an empty picture or no page are still stored, with a null texture, so
            // they count in getGlyphCount() but are not drawn.
            glyphs_.push_back(out);
            pen += static_cast<float>(g->xadvance);
            prev = c;
        }
    }
}

}  // namespace eng
