#pragma once
// BitmapFont: an AngelCode ".fnt" font in its text form (engine/formats/README.md).
// Lines: info, common (lineHeight, base, scaleW, scaleH, pages), page (id,
// file relative to the .fnt's folder), chars, char (id = code point, x, y,
// width, height, xoffset, yoffset, xadvance, page), kernings, kerning
// (first, second, amount). Unknown lines and keys are ignored.
// A file without a `common` line, without pages or whose page pictures do
// not load gives null and a log line; a malformed `char` line is skipped (logged).
// Fonts are cached by full path (`BitmapFont::load`) for the life of the program
// (or until `purgeCache`).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace eng {

struct BitmapGlyph {
    int x = 0, y = 0, width = 0, height = 0;  ///< picture rect, pixels from the page's top-left
    int xoffset = 0, yoffset = 0;             ///< from the pen to the picture's top-left (y down)
    int xadvance = 0;
    int page = 0;
};

struct BitmapFontData {
    int lineHeight = 0;
    int base = 0;
    std::vector<std::string> pageFiles;
    std::map<char32_t, BitmapGlyph> glyphs;
    std::map<uint64_t, int> kerning;  ///< (first << 32 | second) -> amount

    int kerningFor(char32_t first, char32_t second) const {
        auto it = kerning.find((static_cast<uint64_t>(first) << 32) | second);
        return it == kerning.end() ? 0 : it->second;
    }
};

/// Parses .fnt text; `source` names it in log lines. False on a fatal problem.
bool parseBitmapFont(const std::string& text, const std::string& source, BitmapFontData& out);

class BitmapFont {
public:
    /// The cached font for `fntFile` (through FileUtils), loading it and its pages; null on
    /// failure.
    static std::shared_ptr<const BitmapFont> load(const std::string& fntFile);
    static void purgeCache();

    const BitmapFontData& data() const { return data_; }
    /// Page picture, or null for a bad index.
    Texture2D* page(int index) const;
    const BitmapGlyph* glyph(char32_t c) const;

private:
    BitmapFontData data_;
    std::vector<RefPtr<Texture2D>> pages_;
};

}  // namespace eng
