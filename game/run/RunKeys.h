#pragma once
// The keyboard and the game pad beside touch in every run, however it was
// reached. What each key or button plays is the player's binding
// (game/core/RunBindings.h; by default Space/Up or A jump, F/Shift or RT/RB
// fly while held, 1-3 the prop buttons, X the first prop still shown, E or Y
// the skill, Escape or Start pause). The back keys (Escape, the pad's B)
// always pause as well. Pause on the pause panel presses its continue button.
//
// Each is injected as a touch on its HUD button (so it takes exactly the
// player's path, with the button's own rules); without a live HUD in the
// running scene the keys do nothing here and go on to the other listeners
// (Escape stays the back key of the menus). A dialog on top hears its keys
// first (scene-graph listeners come before this one).

namespace RunKeys {

/// Installs the listener on the director's dispatcher (once per director).
void install();

/// The touch ids the keys use (the pointer is touch 0).
constexpr int kJumpTouch = 101;
constexpr int kFlyTouch = 102;
constexpr int kButtonTouch = 103;

}  // namespace RunKeys
