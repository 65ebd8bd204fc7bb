#pragma once
// The daily challenge's score check by the game's own re-play (server/replay/ReplayCheck.h):
// the replay must say it plays the day's challenge, and played again it must reach the claimed
// score. A replay that names another challenge, or re-plays to another score, is a false claim;
// one that cannot be re-played here (unreadable, another game version, over the limits, no
// checker) proves nothing either way.
#include "server/game/ReplayVerifier.h"

#include "server/replay/ReplayCheck.h"

namespace lumba::server {

ReplayVerifier gameReplayVerifier(ReplayCheckSettings settings);

}  // namespace lumba::server
