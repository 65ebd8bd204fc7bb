// The level content of the generator: map lists and TMX segments.
//
// Implemented by the .cpp files of this folder (levels/*.cpp). The generator's
// main calls generateLevels only when this folder holds at least one .cpp
// (CMake then defines LUMBA_HAVE_LEVELS).
#pragma once

#include <filesystem>

namespace assetgen::levels {

/** Writes every map list and TMX segment under outRoot (the asset root); returns false and prints
 * why if a level breaks a static rule. */
bool generateLevels(const std::filesystem::path& outRoot);

}  // namespace assetgen::levels
