#pragma once
// What a replay must match to be played: the game version and the content.
//
// The content fingerprint covers the files the run's logic reads: the map
// lists and segments (map/), the armatures and atlases that give the actors
// their sizes (animation/) and the run's sprites (gamelayer/). It is
// "fnv1a64:" and 16 hex digits of the 64-bit FNV-1a hash of, for every file
// under those folders in byte order of their paths, the path relative to the
// content folder, a NUL, the size in decimal, a NUL and the bytes. Sounds,
// fonts and menu pictures do not change a run and are left out.

#include <string>

namespace ReplayContent {

/// The version of this game ("0.1").
const std::string& gameVersion();
/// The fingerprint of the content folder in use (the application's asset
/// folder), computed once per folder and process.
const std::string& fingerprint();
/// The fingerprint of the content folder `root`, computed once per process.
const std::string& fingerprintFor(const std::string& root);
/// The fingerprint of the content folder `root` (computed every call).
std::string fingerprintOf(const std::string& root);

}  // namespace ReplayContent
