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

/** The human figures of every stage and endless sequence as designed, one line each: hazards,
 * hazards a minute, the narrowest take-off window (ticks), and the least lead, calm after the
 * start and after a gap, and spacing (seconds). */
std::string humanFiguresTable();

}  // namespace assetgen::levels
