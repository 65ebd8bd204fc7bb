#pragma once
// Fixed tags and drawing orders of the run scene's children.

namespace RunTags {

// Run scene children: tags.
inline constexpr int kThrownBanana = 12345679;
inline constexpr int kThrownThorn = 12345678;
inline constexpr int kBucket = 123456789;
inline constexpr int kMissile = 1234;
inline constexpr int kWatchedMark = 7302;  ///< the strip over a run watched again

// Run scene children: drawing orders.
inline constexpr int kZBackground = -1;
inline constexpr int kZSegment = 3;
inline constexpr int kZThrown = 88;
inline constexpr int kZActor = 100;
inline constexpr int kZPet = 170;
inline constexpr int kZMissile = 171;
inline constexpr int kZTomato = 180;
inline constexpr int kZHud = 200;
inline constexpr int kZGameOver = 300;

// A segment's own children: SegmentAssets.

}  // namespace RunTags
