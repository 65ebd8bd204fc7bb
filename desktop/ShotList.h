#pragma once
// The shot list (--shot-list FILE): one line per picture the program takes,
//
//   PICTURE<TAB>SCREEN
//
// PICTURE is the file as the script or --screenshot names it; SCREEN is the
// screen the player sees in that frame (game/core/ScreenNames.h), empty when
// no screen is up. Lines are appended, so several runs can share one list;
// each is flushed as it is written, so a program that stops half-way leaves
// the lines of the pictures it took.

#include <string>

#include "engine/app/ScriptPlayer.h"

namespace desktop {

/// False when `listFile` cannot be opened for appending (nothing is written).
bool canAppendShotList(const std::string& listFile);
/// A listener for ScriptPlayer::setShotListener that appends to `listFile`.
eng::ScriptPlayer::ShotListener shotListWriter(const std::string& listFile);

}  // namespace desktop
