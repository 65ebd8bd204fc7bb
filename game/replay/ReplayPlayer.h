#pragma once
// Plays a replay (Replay.h) again: the run's own logic, fed the recorded
// touches at the run frames they were recorded at.
//
//   std::string why;
//   if (!ReplayPlayer::canPlay(replay, why)) refuse(why);   // version, content
//   ReplayStartState::apply(replay);   // then build the run scene
//   ReplayPlayer::play(replay, onEscape);
//
// While it plays, the run is watched (WatchedRun.h) and the player's own
// input is held (Application::setInputHold): pointer and text are dropped,
// and Escape (or the pad's back button) calls `onEscape`. stop() lifts all of
// it. Main thread.

#include <functional>
#include <memory>
#include <string>

#include "game/replay/Replay.h"

namespace ReplayPlayer {

/// False, with a message for the player, when `r` was made by another game
/// version or with other content than this program's (the content folder
/// `contentRoot`; "" the application's).
bool canPlay(const Replay& r, std::string& error, const std::string& contentRoot = "");

/// Starts feeding `r` to the next run scene that is built (and to it alone).
void play(std::shared_ptr<const Replay> r, std::function<void()> onEscape);
void stop();
bool isPlaying();
/// The replay being played (null when none).
std::shared_ptr<const Replay> current();
/// Run frames of the watched run played so far.
uint64_t runFrame();
/// The watched run's scene is gone or has ended (and had been seen).
bool runIsOver();

}  // namespace ReplayPlayer
