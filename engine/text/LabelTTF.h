#pragma once
// LabelTTF: text rendered from a TrueType font with SDL_ttf into a texture
// (white glyphs, coverage in alpha), drawn as one quad tinted with the node's
// colour — so setColor is free and setString re-renders.
//
// Font: `fontFile` through FileUtils (or an absolute path); a name that is
// not a file (e.g. "Arial") or "" uses the default CJK font
// /usr/share/fonts/truetype/wqy/wqy-microhei.ttc. Size in pixels.
// Layout: lines split at '\n'; with dimensions.width > 0 each line wraps at
// that width (between words; anywhere next to CJK characters). Lines are
// TTF_FontLineSkip apart. Content size: the dimensions when given (a height
// of 0 means the text's height), else the widest line x the lines' height.
// Lines are aligned horizontally and the block vertically inside it; text
// beyond a given height is cut off.

#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/text/TextAlignment.h"

namespace eng {

class LabelTTF : public Sprite {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    /// Null (logged) when no font can be opened.
    static LabelTTF* create(const std::string& text, const std::string& fontFile = {},
                            float fontSize = 24.f, const Size& dimensions = {},
                            TextHAlignment hAlign = TextHAlignment::Left,
                            TextVAlignment vAlign = TextVAlignment::Top);
    bool initWithString(const std::string& text, const std::string& fontFile, float fontSize,
                        const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment a);
    void setVerticalAlignment(TextVAlignment a);

    /// The lines as laid out (after wrapping) and the line spacing in pixels.
    const std::vector<std::string>& getLines() const { return lines_; }
    int getLineHeight() const { return lineHeight_; }
    /// Width in pixels of each laid-out line.
    const std::vector<int>& getLineWidths() const { return lineWidths_; }

    LabelTTF() = default;

private:
    void render();

    std::string text_;
    std::string fontPath_;
    float fontSize_ = 24.f;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    std::vector<std::string> lines_;
    std::vector<int> lineWidths_;
    int lineHeight_ = 0;
};

/// Closes every cached font and shuts SDL_ttf down (fonts stay cached by path
/// and size until then; the next label starts it again).
void purgeTtfFontCache();

}  // namespace eng
