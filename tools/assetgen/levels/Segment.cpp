/*
 * Maps an enemy's object name to its kind number and size in pixels; a name it does not know gives
 * the stone's entry, not an error.
 */
#include "tools/assetgen/levels/Segment.h"

namespace assetgen::levels {

EnemyInfo enemyInfo(const std::string& name) {
    if (name == "dici") return {1, 100, 78};
    if (name == "brid") return {2, 160, 120};
    if (name == "fanqie") return {3, 130, 137};
    if (name == "shirenhua") return {4, 184, 207};
    if (name == "wawa") return {5, 51, 87};
    if (name == "mogu") return {6, 121, 105};
    return {7, 116, 113};  // "shitou" and any other name
}

}  // namespace assetgen::levels
