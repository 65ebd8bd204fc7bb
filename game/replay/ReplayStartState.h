#pragma once
// The start of a run as a replay holds it (Replay.h): taken from the game
// when a run starts, and put back before a recorded run is played again.

#include "game/replay/Replay.h"

namespace ReplayStartState {

/// What the run about to be built plays and reads: GkInfo, the forced endless
/// sequence, the seed, the profile values, the loadout and the assists.
/// `mode` is "endless" or "stage" from GkInfo.
void capture(Replay& into);

/// Puts `r`'s start back: GkInfo, the forced sequence, the seed, the profile
/// values (over the profile there is) and the loadout, and forces its assists
/// (Assists::force). Call right before building the run scene.
void apply(const Replay& r);

/// What apply() overwrites, to put it back after a run watched in the middle
/// of a session.
class Saved {
public:
    Saved();   ///< takes it now
    ~Saved();  ///< puts it back (and lifts the forced assists)
    Saved(const Saved&) = delete;
    Saved& operator=(const Saved&) = delete;

private:
    struct Data;
    Data* data;
};

}  // namespace ReplayStartState
