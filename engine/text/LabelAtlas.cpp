/*
 * Turns each code point of the text into one fixed-size cell of a picture grid, placed side by
 * side on a single row. initWithString loads the picture and checks the cell size before the first
 * layout(), which relies on both. Later text changes come back to layout() through GlyphLabel, and
 * the alignment has no effect on the result.
 */
#include "engine/text/LabelAtlas.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/text/Utf8.h"

namespace eng {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                               int itemWidth, int itemHeight, char32_t startChar) {
    auto* l = new LabelAtlas();
    // A label that fails here is deleted directly; autorelease is reached only after success.
    if (!l->initWithString(text, charMapFile, itemWidth, itemHeight, startChar)) {
        delete l;
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile,
                                int itemWidth, int itemHeight, char32_t startChar) {
    if (!Node::init()) return false;
    Texture2D* t = TextureCache::getInstance()->addImage(charMapFile);
    if (!t) {
        logWarning("LabelAtlas: picture \"%s\" not loaded", charMapFile.c_str());
        return false;
    }
    // A cell that is positive and no larger than the picture guarantees at least one column and
    // one row, so the divisions and the modulo in layout() never meet a zero.
    if (itemWidth <= 0 || itemHeight <= 0 || itemWidth > t->getPixelsWide() ||
        itemHeight > t->getPixelsHigh()) {
        logWarning("LabelAtlas: \"%s\": cell %dx%d does not fit the %dx%d picture",
                   charMapFile.c_str(), itemWidth, itemHeight, t->getPixelsWide(),
                   t->getPixelsHigh());
        return false;
    }
    texture_.reset(t);
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startChar;
    text_ = text;
    layout();
    return true;
}

void LabelAtlas::layout() {
    glyphs_.clear();
    if (!texture_) return;
    const std::u32string text = decodeUtf8(text_);
    const int columns = texture_->getPixelsWide() / itemWidth_;
    const int rows = texture_->getPixelsHigh() / itemHeight_;
    const float tw = static_cast<float>(texture_->getPixelsWide());
    const float th = static_cast<float>(texture_->getPixelsHigh());
    bool outside = false;
    float x = 0.f;
    for (char32_t c : text) {
        Glyph g;
        g.code = c;
        g.box = Rect(x, 0, static_cast<float>(itemWidth_), static_cast<float>(itemHeight_));
        // Signed arithmetic lets a character below startChar_ come out negative instead of
        // wrapping round. With a 160x32 picture, 10x16 cells and '0' first, there are 16 columns
        // and 2 rows; 'A' gives 65 - 48 = 17, so column 1, row 1.
        const long index = static_cast<long>(c) - static_cast<long>(startChar_);
        if (index >= 0 && index < static_cast<long>(columns) * rows) {
            const int col = static_cast<int>(index % columns),
                      row = static_cast<int>(index / columns);
            // A borrowed pointer: texture_ keeps the picture alive while the glyphs refer to it.
            g.texture = texture_.get();
            g.u0 = col * itemWidth_ / tw, g.u1 = (col + 1) * itemWidth_ / tw;
            g.v0 = row * itemHeight_ / th, g.v1 = (row + 1) * itemHeight_ / th;
        } else {
            outside = true;
        }
        glyphs_.push_back(g);
        x += static_cast<float>(itemWidth_);
    }
    if (outside) logWarning("LabelAtlas: \"%s\" has characters outside the map", text_.c_str());
    setContentSize({x, static_cast<float>(itemHeight_)});
}

}  // namespace eng
