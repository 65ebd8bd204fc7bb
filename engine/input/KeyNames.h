#pragma once
// Names of keys and pad buttons.
//
// keyName: a stable lower-case name, for saved settings and input scripts:
// "space", "escape", "enter", "up", "shift", "a".."z", "0".."9", "f1".."f12",
// and for the pad "pad " + the button's name in SDL's game-controller API
// ("pad a", "pad start", "pad dpup", "pad leftshoulder", "pad righttrigger").
// keyFromName reads those back (any case); None for anything else.
// keyLabel: the short text a screen shows for the key ("Space", "Esc", "F",
// "RT"); "" for None.

#include <string>

#include "engine/input/KeyCode.h"

namespace eng {

std::string keyName(KeyCode key);
KeyCode keyFromName(const std::string& name);
std::string keyLabel(KeyCode key);

}  // namespace eng
