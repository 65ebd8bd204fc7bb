#pragma once
// Sprite helpers of the run screens: a picture by atlas frame or by file,
// with an empty stand-in of a given size when the content is missing (the
// screen keeps its layout and its logic; the missing name is logged once).

#include <string>

#include "engine/scene/Sprite.h"

namespace RunSprites {

/// The atlas frame `name`, or an empty sprite of `fallback` size.
eng::Sprite* frame(const std::string& name, const eng::Size& fallback);
/// The picture file `file`, or an empty sprite of `fallback` size.
eng::Sprite* file(const std::string& file, const eng::Size& fallback);
/// Shows frame `name` on `sprite` (ignored when unknown).
void show(eng::Sprite* sprite, const std::string& name);

}  // namespace RunSprites
