// Writing a designed segment as an orthogonal TMX file and reading one back
// (for the checker and the tests). The file's y grows downwards from the
// map's top edge; the Segment's y grows upwards, boxes by their bottom-left.
#pragma once

#include <filesystem>
#include <string>

#include "tools/assetgen/levels/Segment.h"

namespace assetgen::levels {

/** The tile set picture of a theme, as a path from the asset root. */
std::string tilesetPath(Theme theme);

/** The TMX text of the segment; tile layers "ground", "qiao" (when it has bridge cells) and
 * "cs" (when it has a portal) are drawn from its cells. */
std::string tmxText(const Segment& segment);

/** Reads a TMX file written by tmxText (or any orthogonal TMX with the same object groups)
 * into `out`; `out.path` is left as given by the caller. On failure returns false and sets
 * `error` to a message naming the file and the problem. */
bool readTmx(const std::filesystem::path& file, Segment& out, std::string& error);

/** Formats a coordinate with at most two decimals and no trailing zeros. */
std::string formatNumber(double v);

}  // namespace assetgen::levels
