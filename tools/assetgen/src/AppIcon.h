// The program's icon for the desktop's menus, drawn from the game's own art
// (the first hero running, as on the menus and in the comic). It is not part
// of the content tree: the build installs it into the icon theme's folders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetgen/src/Content.h"

namespace assetgen {

/** The square sizes in pixels written by writeAppIcons (the icon theme's usual sizes). */
const std::vector<int>& appIconSizes();

/** The icon: a round sky badge with a gold rim and the hero running across it. Fills the
 * largest square that fits the w x h box, centred. */
DrawFn appIcon();

/** Writes dir/NxN/apps/name.png for every size of appIconSizes(); false (with a message on
 * stderr) when a file cannot be written. */
bool writeAppIcons(const std::filesystem::path& dir, const std::string& name);

}  // namespace assetgen
