#pragma once
// Pictures of tilesets and image layers, loaded through the texture cache.

#include <string>

#include "engine/base/Types.h"

namespace eng {

class Texture2D;

/// The picture at `path` (FileUtils lookup). With `hasKey`, a copy in which
/// every pixel of exactly the colour `key` (alpha ignored) is transparent,
/// cached under the picture's full path + "#trans=rrggbb" so every layer that
/// uses it shares one texture. Null when the picture is missing or broken
/// (logged, naming the file). With `transposed`, the picture mirrored along its
/// main diagonal (pixel (x, y) moved to (y, x)), cached with "#transposed"
/// added: tiles flipped anti-diagonally are drawn from it with an upright
/// mapping, which every renderer copies exactly.
Texture2D* loadTMXPicture(const std::string& path, bool hasKey, Color3B key,
                          bool transposed = false);

}  // namespace eng
