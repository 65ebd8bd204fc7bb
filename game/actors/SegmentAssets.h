#pragma once
// The names a level segment reads from its TMX file, the particle of its exit
// portal and the drawing orders of its children.

namespace SegmentAssets {

inline constexpr const char* kPortalParticle = "lizi/csm.plist";

// TMX layer and object-group names.
inline constexpr const char* kLayerBridge = "qiao";
inline constexpr const char* kLayerPortal = "cs";
inline constexpr const char* kGroupPortalSparks = "lizi";
inline constexpr const char* kGroupCells = "cell";
inline constexpr const char* kGroupProps = "dj";
inline constexpr const char* kGroupEnemies = "prop";
inline constexpr const char* kGroupTutorial = "xs";  ///< the tutorial's hint cells

// Segment children: drawing orders.
inline constexpr int kZSegmentEnemy = 9;
inline constexpr int kZSegmentProp = 10;
inline constexpr int kZPortalSparks = 1000;

}  // namespace SegmentAssets
