#pragma once
// LabelAtlas: text from a character map — a picture of equal cells, left to
// right then top to bottom, the first cell showing `startChar` and each next
// cell the next code point. Every character takes one cell: the content size
// is (characters x cell width) x cell height. A character outside the map
// keeps its cell blank (logged once per text).

#include <string>

#include "engine/base/Ref.h"
#include "engine/text/GlyphLabel.h"

namespace eng {

class LabelAtlas : public GlyphLabel {
public:
    /// Null (logged) when the picture cannot be loaded or the cell size is not positive.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile,
                              int itemWidth, int itemHeight, char32_t startChar);
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                        int itemHeight, char32_t startChar);

    int getItemWidth() const { return itemWidth_; }
    int getItemHeight() const { return itemHeight_; }

    LabelAtlas() = default;

protected:
    void layout() override;

private:
    RefPtr<Texture2D> texture_;
    int itemWidth_ = 0, itemHeight_ = 0;
    char32_t startChar_ = 0;
};

}  // namespace eng
