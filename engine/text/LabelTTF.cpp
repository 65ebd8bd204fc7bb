/*
 * Lays text out with SDL_ttf, merges all lines into one white RGBA picture and shows that picture
 * as the sprite's texture. The setters store their value and call render(), which rebuilds lines,
 * widths and texture from the stored fields. Labels keep only a font path and size, never a
 * TTF_Font pointer; render() asks openFont() for it each time. The fonts are shared by all labels
 * through one process-wide cache, so purging that cache leaves existing labels usable.
 */
#include "engine/text/LabelTTF.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/text/Utf8.h"

namespace eng {
namespace {
/// The open fonts by (file, size). The cache owns them: they are closed when
/// it is purged and at the latest when the process ends, so a program or test
/// that never purges it leaves nothing open behind.
class FontCache {
public:
    ~FontCache() { purge(); }
    std::map<std::pair<std::string, int>, TTF_Font*> open;
    void purge() {
        // Fonts must be closed before TTF_Quit, which tears down the library they belong to.
        // Clearing the map then keeps openFont() from handing out a closed font.
        for (auto& [key, font] : open) TTF_CloseFont(font);
        open.clear();
        if (TTF_WasInit()) TTF_Quit();
    }
};

FontCache& fontCache() {
    static FontCache cache;
    return cache;
}

TTF_Font* openFont(const std::string& path, int size) {
    // Starting the library on demand is what lets labels work again after a purge.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        logError("LabelTTF: TTF_Init failed: %s", TTF_GetError());
        return nullptr;
    }
    // The size is already rounded by the callers, so 23.6 and 24.2 share the entry for 24.
    // Failures are not stored, and the next call tries the file again.
    auto key = std::make_pair(path, size);
    auto& open = fontCache().open;
    auto it = open.find(key);
    if (it != open.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (!f) {
        logWarning("LabelTTF: cannot open font \"%s\": %s", path.c_str(), TTF_GetError());
        return nullptr;
    }
    open[key] = f;
    return f;
}

// Always returns a path, but only the existence of the file is checked; whether it opens as a font
// is settled in initWithString.
std::string resolveFont(const std::string& fontFile) {
    if (!fontFile.empty()) {
        FileUtils* fu = FileUtils::getInstance();
        if (fu->isFileExist(fontFile)) return fu->fullPathForFilename(fontFile);
    }
    return LabelTTF::kDefaultFont;
}

// Measures the string as a whole, so the result includes what SDL_ttf does between neighbouring
// characters.
int textWidth(TTF_Font* font, const std::u32string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    TTF_SizeUTF8(font, encodeUtf8(s).c_str(), &w, &h);
    return w;
}

/// Splits at '\n' and wraps at `maxWidth` (> 0), breaking between words or next to CJK.
std::vector<std::u32string> wrapLines(TTF_Font* font, const std::u32string& text, int maxWidth) {
    std::vector<std::u32string> out(1);
    size_t lastSpace = std::u32string::npos;
    for (char32_t c : text) {
        if (c == U'\n') {
            out.emplace_back();
            lastSpace = std::u32string::npos;
            continue;
        }
        std::u32string& line = out.back();
        // The line is measured with c already added, and a space is let through even past the
        // edge. In "x ab中" with 中 overflowing, the break falls right before 中 although a space is
        // available; if a Latin letter overflows after "ab" instead, the whole word moves down and
        // the space is dropped.
        if (maxWidth > 0 && !line.empty() && c != U' ' && textWidth(font, line + c) > maxWidth) {
            std::u32string carry;
            if (!isBreakAnywhere(c) && !isBreakAnywhere(line.back()) &&
                lastSpace != std::u32string::npos) {
                carry = line.substr(lastSpace + 1);
                line.erase(lastSpace);
            }
            // The push can invalidate `line`, so the code below goes through out.back().
            out.push_back(carry);
            lastSpace = std::u32string::npos;
        }
        if (c == U' ') lastSpace = out.back().size();
        out.back().push_back(c);
    }
    return out;
}
}  // namespace

void purgeTtfFontCache() {
    fontCache().purge();
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontFile, float fontSize,
                           const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* l = new LabelTTF();
    if (!l->initWithString(text, fontFile, fontSize, dimensions, hAlign, vAlign)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontFile, float fontSize,
                              const Size& dimensions, TextHAlignment hAlign,
                              TextVAlignment vAlign) {
    if (!Sprite::init()) return false;
    fontPath_ = resolveFont(fontFile);
    fontSize_ = std::max(1.f, fontSize);
    // A file that exists but does not open as a font falls back to the default one. When the
    // default is what just failed, there is nothing left to try.
    if (!openFont(fontPath_, static_cast<int>(std::lround(fontSize_)))) {
        if (fontPath_ == kDefaultFont) return false;
        fontPath_ = kDefaultFont;
        if (!openFont(fontPath_, static_cast<int>(std::lround(fontSize_)))) return false;
    }
    dimensions_ = dimensions;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    text_ = text;
    render();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    render();
}

void LabelTTF::setFontSize(float size) {
    fontSize_ = std::max(1.f, size);
    render();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    dimensions_ = dimensions;
    render();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment a) {
    hAlign_ = a;
    render();
}

void LabelTTF::setVerticalAlignment(TextVAlignment a) {
    vAlign_ = a;
    render();
}

void LabelTTF::render() {
    lines_.clear();
    lineWidths_.clear();
    TTF_Font* font = openFont(fontPath_, static_cast<int>(std::lround(fontSize_)));
    if (!font) return;
    lineHeight_ = TTF_FontLineSkip(font);
    // Rounding down keeps lines inside the given width; a width below 1 becomes 0 and turns
    // wrapping off.
    const int wrapWidth = static_cast<int>(std::floor(std::max(0.f, dimensions_.width)));
    std::vector<std::u32string> lines = wrapLines(font, decodeUtf8(text_), wrapWidth);
    int widest = 0;
    for (const std::u32string& l : lines) {
        lines_.push_back(encodeUtf8(l));
        lineWidths_.push_back(textWidth(font, l));
        widest = std::max(widest, lineWidths_.back());
    }
    const int textH = static_cast<int>(lines.size()) * lineHeight_;
    const int canvasW = wrapWidth > 0 ? wrapWidth : widest;
    const int canvasH =
        dimensions_.height > 0 ? static_cast<int>(std::ceil(dimensions_.height)) : textH;
    // No picture is made without text or area, but the computed size is still passed on. Empty
    // text counts as one empty line, so without dimensions the size is 0 x one line height.
    if (text_.empty() || canvasW <= 0 || canvasH <= 0) {
        setTexture(nullptr);
        setTextureRect(Rect(0, 0, 0, 0), false,
                       {static_cast<float>(canvasW), static_cast<float>(canvasH)});
        return;
    }

    // Clear pixels are white too, not black, so that filtering at glyph edges mixes white with
    // white and leaves no dark rim under a tint.
    ImageData canvas{canvasW, canvasH,
                     std::vector<uint8_t>(static_cast<size_t>(canvasW) * canvasH * 4, 0)};
    // White everywhere; glyph coverage goes into alpha.
    for (size_t i = 0; i < canvas.rgba.size(); i += 4)
        canvas.rgba[i] = canvas.rgba[i + 1] = canvas.rgba[i + 2] = 255;
    int top = 0;
    // The offset turns negative when the text is taller than the canvas: 50 in 30 gives -10
    // centred and -20 at the bottom. The row test below then cuts off the lines' overhang.
    if (vAlign_ == TextVAlignment::Center) top = (canvasH - textH) / 2;
    if (vAlign_ == TextVAlignment::Bottom) top = canvasH - textH;
    const SDL_Color white{255, 255, 255, 255};
    for (size_t li = 0; li < lines_.size(); ++li) {
        // SDL_ttf reports an error for empty text. Skipping the line still leaves its gap, because
        // y0 is computed from li.
        if (lines_[li].empty()) continue;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, lines_[li].c_str(), white);
        if (!rendered) {
            logWarning("LabelTTF: cannot render \"%s\": %s", lines_[li].c_str(), TTF_GetError());
            continue;
        }
        // RGBA32 fixes the byte order in memory on every platform, which puts alpha at offset 3 of
        // each pixel.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (!rgba) continue;
        int left = 0;
        if (hAlign_ == TextHAlignment::Center) left = (canvasW - lineWidths_[li]) / 2;
        if (hAlign_ == TextHAlignment::Right) left = canvasW - lineWidths_[li];
        const int y0 = top + static_cast<int>(li) * lineHeight_;
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            const int cy = y0 + y;
            if (cy < 0 || cy >= canvasH) continue;
            // Rows are stepped by pitch because a surface may pad them beyond width x 4.
            const auto* src = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                const int cx = left + x;
                if (cx < 0 || cx >= canvasW) continue;
                uint8_t& a = canvas.rgba[(static_cast<size_t>(cy) * canvasW + cx) * 4 + 3];
                // A rendered line can be taller than the line spacing and overlap its neighbour;
                // taking the maximum keeps the clear part of one line from erasing the other's
                // glyphs.
                a = std::max(a, src[x * 4 + 3]);
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    Texture2D* tex = Texture2D::createWithImage(std::move(canvas));
    if (!tex) return;
    setTexture(tex);
    // The canvas has been moved from, so the rect comes from the saved sizes.
    setTextureRect(Rect(0, 0, static_cast<float>(canvasW), static_cast<float>(canvasH)));
}

}  // namespace eng
