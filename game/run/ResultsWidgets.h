#pragma once
// Building blocks of the pause panel, the revive panel and the results
// screens. Each keeps the screen's layout and logic when a picture or font
// is missing: a stand-in of the given size (or an empty label node) takes
// its place and the missing name is logged by the loader.

#include <string>

#include "engine/ui/MenuItem.h"

namespace eng {
class Node;
}

namespace ResultsWidgets {

/// A button from two pictures (atlas frames or files): normal, and pressed
/// (also shown when disabled). `fallback` is the size of a missing picture.
eng::MenuItemSprite* button(const std::string& normal, const std::string& pressed,
                            const eng::Size& fallback, eng::MenuItem::Callback callback);
/// Writes `text` across `button` (white, 34 px): for the plain picture that
/// the revive offer and the lost stage share, each with its own word.
void caption(eng::MenuItemSprite* button, const std::string& text);
/// The results screens' "watch the run again" button (tag `tag`), or null when
/// this run is itself being watched or there is no replay of it to watch.
eng::MenuItemSprite* watchButton(const eng::Size& size, int tag);
/// Digits from a character map of cells `w` x `h` starting at '0'.
eng::Node* digits(const std::string& text, const std::string& charMap, int w, int h);
/// A bitmap-font label.
eng::Node* fontLabel(const std::string& text, const std::string& fnt);
/// Sets the text of a label made above (ignored for a stand-in).
void setText(eng::Node* label, const std::string& text);
/// The text of a label made above ("" for a stand-in).
std::string getText(const eng::Node* label);
/// Loads an atlas into the frame cache unless it is there (logged when missing).
void loadAtlas(const std::string& plist);

/// The text and tag of the mark a results screen shows after a run played
/// with an assist that changes play (game/core/Assists.h).
inline constexpr const char* kAssistMark = "辅助模式 · 不计入每日排行";
inline constexpr int kAssistMarkTag = 77001;
/// Adds that mark to `screen` (top right) when the last run was assisted.
void addAssistMark(eng::Node* screen);

}  // namespace ResultsWidgets
