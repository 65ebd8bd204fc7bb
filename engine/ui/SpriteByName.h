#pragma once
// Picture lookup shared by the controls: a name is a sprite frame of the
// frame cache when one is registered under it, otherwise a picture file.

#include <string>

namespace eng {

class Sprite;

/// Null (logged with the name) when neither exists; null without a log for "".
Sprite* createSpriteByName(const std::string& name);

}  // namespace eng
