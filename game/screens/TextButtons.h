#pragma once
// Text widgets for the buttons whose label is typed rather than drawn (the
// ranking's tabs, the settings' extra buttons, the controls and assists
// pages): a label in the game's font, and a button of a fixed size with a
// text that can change, on the content's stretchable plate ("ui/textbutton.png",
// pressed "ui/textbutton1.png"; flat colour when the content lacks them). The
// button is a menu item (so touch, keys and pad press it alike); its text is
// the child with tag kTextTag.

#include <string>

#include "engine/ui/MenuItem.h"

namespace eng {
class LabelTTF;
}

namespace TextButtons {

inline constexpr int kTextTag = 1;
inline constexpr float kFontSize = 22.f;

/// Dark text on the light panels (null when no font opens).
eng::LabelTTF* label(const std::string& text, float size = kFontSize);
/// A `size` button showing `text`.
eng::MenuItemSprite* button(const std::string& text, const eng::Size& size,
                            eng::MenuItem::Callback callback);
/// Shows a button made above as the chosen one of a row of tabs (its plate
/// darker), or as one that can be chosen.
void setChosen(eng::MenuItemSprite* button, bool chosen);
/// Changes the text of a button made above.
void setText(eng::MenuItemSprite* button, const std::string& text);
std::string getText(const eng::MenuItemSprite* button);

}  // namespace TextButtons
