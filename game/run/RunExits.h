#pragma once
#include <functional>

// Where the pause panel and the results screens lead. Each destination is
// reached through exactly one function here, so wiring a screen in later is
// one edit.
//
// GkInfo says which run the destination prepares: the callers set it first
// (an endless run keeps -1/-1 so its theme is drawn anew). Both end a stage
// played from the player's own files (RunState::customMaps).

namespace RunExits {

/// The ready screen through its loading (pause panel's leave button,
/// endless results' back button, stage results' next and retry buttons).
void openReadyLoading();
/// The level select (stage results' back button), showing the stages of the
/// chapter just played.
void openLevelSelect();

/// Watching the run just finished again (the results screens' watch button):
/// `available` says whether there is one to watch, `start` plays it and comes
/// back to the screen it was started from. Set once by the program.
void setWatch(std::function<bool()> available, std::function<void()> start);
bool canWatch();
void watchLastRun();
/// Where a watched run's results screen leads (all its buttons): set by the
/// program that plays the watched run.
void setLeaveWatched(std::function<void()> leave);
void leaveWatched();

}  // namespace RunExits
