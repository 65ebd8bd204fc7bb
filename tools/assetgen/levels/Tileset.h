// The tile set pictures of the segments: one per theme, 40 px tiles in a grid
// of kTilesetCols x kTilesetRows, drawn flat with dark outlines in the
// theme's palette.
#pragma once

#include <filesystem>

#include "tools/assetgen/levels/Segment.h"

namespace assetgen::levels {

inline constexpr int kTilesetCols = 8;
inline constexpr int kTilesetRows = 6;
// The exit portal picture: kPortalCols x kPortalRows tiles from row 2, column 0.
inline constexpr int kPortalCols = 3;
inline constexpr int kPortalRows = 4;

/** Tile ids (TMX gids with the tile set's firstgid 1). */
enum class TileId {
    TopLeft = 1,
    Top = 2,
    TopRight = 3,
    FillLeft = 4,
    Fill = 5,
    FillRight = 6,
    PlatformLeft = 7,
    Platform = 8,
    PlatformRight = 9,
    Bridge = 10,
};

/** The gid of the portal tile at row r (0 = top), column c. */
constexpr int portalTile(int r, int c) {
    return 1 + (2 + r) * kTilesetCols + c;
}

/** Draws the theme's tile set into a PNG; false (with a message on stderr) on failure. */
bool writeTileset(Theme theme, const std::filesystem::path& file);

}  // namespace assetgen::levels
