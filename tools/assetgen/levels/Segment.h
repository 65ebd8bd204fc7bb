// A level map segment as the generator designs it and as the checker reads it
// back from its TMX file. Coordinates are the engine's view of a segment:
// x rightwards from the segment's left edge, y upwards from its bottom edge,
// boxes by their bottom-left corner. Pixels.
#pragma once

#include <string>
#include <vector>

namespace assetgen::levels {

inline constexpr double kTileSize = 40.0;
inline constexpr double kSegmentHeight = 720.0;
// Every segment of one ring has the same width: the run places segment i at i x its own width.
inline constexpr double kSegmentWidth = 3840.0;
// The tutorial's long segments: its fly lesson ends when the hero is past the far side of its
// chasm, so that segment must still be under the hero then.
inline constexpr double kTutorialSegmentWidth = 12000.0;

/** Names of the objects the run reads (object groups "cell", "dj", "prop", "xs"). */
namespace names {
inline constexpr const char* kGround = "dimian";    // cell 1000
inline constexpr const char* kBlock = "jump1";      // cell 1001 (not used by the designs)
inline constexpr const char* kChaserFly = "fei";    // cell 1003
inline constexpr const char* kChaserJump = "tiao";  // any other name: cell 1004
inline constexpr const char* kFinish = "shengli";   // cell 1005
inline constexpr const char* kBridge = "qiao";      // cell 1006
}  // namespace names

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    double right() const { return x + w; }
    double top() const { return y + h; }
};

/** An object with a rectangle (cells, hint cells). */
struct BoxObject {
    std::string name;
    Box box;
};

/** An object read by its position only (pickups, enemies, the portal particle). */
struct PointObject {
    std::string name;
    double x = 0, y = 0;
};

/** The chapter themes: palettes of the tile set and the background the run shows. */
enum class Theme { Meadow = 1, Desert = 2, Snow = 3, Bonus = 4 };

struct Segment {
    std::string path;  // from the asset root, e.g. "map/gk/c1/s1-1.tmx"
    Theme theme = Theme::Meadow;
    double width = kSegmentWidth;
    double height = kSegmentHeight;
    std::vector<BoxObject> cells;      // group "cell"
    std::vector<PointObject> pickups;  // group "dj"
    std::vector<PointObject> enemies;  // group "prop"
    std::vector<BoxObject> hints;      // group "xs" (tutorial)
    std::vector<PointObject> sparks;   // group "lizi" (exit portal particle)
    bool portal = false;               // tile layer "cs"
    double portalX = 0;                // left edge of the portal picture
    double portalY = 0;                // its bottom (the ground top under it)
    bool bridgeLayer = false;          // tile layer "qiao"
};

/** Size (W x H at scale 1) of the enemy an object name makes; unknown names make a stone. */
struct EnemyInfo {
    int kind;
    double w, h;
};
EnemyInfo enemyInfo(const std::string& name);

}  // namespace assetgen::levels
