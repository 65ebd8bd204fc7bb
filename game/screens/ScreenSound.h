#pragma once
// The press sound: every button handler and every tap on a scene object plays
// the effect "buy" first, before doing anything else.

namespace ScreenSound {

/// Plays "buy" through the audio front end.
void press();

}  // namespace ScreenSound
