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

#include <atomic>
#include <string>

namespace ReplayContent {

/// The version of this game ("0.1").
const std::string& gameVersion();
/// Starts computing the fingerprint of the content folder in use on a thread
/// of low priority (reading and hashing a few MB is not for the first frame
/// to wait on); the first call per folder starts it, later ones do nothing.
void prepare();
/// prepare() for the content folder `root`.
void prepareFor(const std::string& root);
/// The fingerprint of the content folder in use (the application's asset
/// folder), computed once per folder and process.
const std::string& fingerprint();
/// The fingerprint of the content folder `root`, computed once per process:
/// when prepare() started it and it has not finished, this thread computes it
/// too (a low-priority thread gets little CPU on a busy machine) and the
/// first to finish gives the answer. Main thread.
const std::string& fingerprintFor(const std::string& root);
/// The fingerprint of the content folder `root` (computed every call). With
/// `cancel` set to true meanwhile it gives up and returns "".
std::string fingerprintOf(const std::string& root, const std::atomic<bool>* cancel = nullptr);

}  // namespace ReplayContent
