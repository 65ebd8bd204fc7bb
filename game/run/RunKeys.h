#pragma once
// The keyboard beside touch in every run, however it was reached:
//
//   Space, Up      the jump button (held = held)
//   F, Shift       the fly button, while held
//   1, 2, 3        the three prop buttons
//   E              the skill button
//   Escape         the pause button; while the pause panel shows, its continue button
//
// Each key is injected as a touch on its HUD button (so it takes exactly the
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
