#pragma once
// Building blocks of the menu screens. Each keeps the screen's layout and
// logic when content is missing: a missing picture becomes an empty sprite
// (size 0, logged once by name), a missing font an empty label node.

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/ui/MenuItem.h"

namespace eng {
class Action;
class Node;
class Sprite;
}  // namespace eng

namespace ScreenWidgets {

/// Text on the cream and pastel panels (names, titles, typed text): a dark
/// brown that keeps 4.5 : 1 against every light panel of the game.
inline constexpr eng::Color3B kInkOnLight{80, 44, 20};

/// The sprite frame `name`, else the picture file `name`, else an empty sprite.
eng::Sprite* image(const std::string& name);
/// A sprite button from three pictures (each as `image`). Never null.
eng::MenuItemSprite* button(const std::string& normal, const std::string& pressed,
                            const std::string& disabled, eng::MenuItem::Callback callback);
/// A bitmap-font label (".fnt"), or an empty node when the font is missing.
eng::Node* fontLabel(const std::string& text, const std::string& fnt);
/// Digits from a character map of `w` x `h` cells starting at '0', or an empty node.
eng::Node* digits(const std::string& text, const std::string& charMap, int w, int h);
/// A system-font label of `size` pixels, or an empty node when no font opens.
eng::Node* systemLabel(const std::string& text, float size);
/// Sets / reads the text of any label made above ("" for an empty node).
void setText(eng::Node* label, const std::string& text);
std::string getText(const eng::Node* label);
/// Loads an atlas into the frame cache unless it is there (logged when missing).
void loadAtlas(const std::string& plist);
/// Shows frame (or picture) `name` on `sprite`; ignored when it does not exist.
void show(eng::Sprite* sprite, const std::string& name);
/// A forever-looping frame animation of `pattern` ("x_000%d.png") for frames
/// 1 to `count`, `delay` seconds each; null when no frame exists.
eng::Action* loopFrames(const char* pattern, int count, float delay);
/// Lays `parts` (an icon, a price, ...) out left to right on `button`, 4 px
/// apart, the row centred on the button's middle (`rise` px higher), and
/// shrinks the row when it is wider than 84 % of the button. Each part keeps
/// its own scale relative to the others; parts must be children of `button`.
void centreRow(eng::Node* button, const std::vector<eng::Node*>& parts, float rise = 0.f);
/// `pattern` with one %d filled in.
std::string format(const char* pattern, int n);

}  // namespace ScreenWidgets
