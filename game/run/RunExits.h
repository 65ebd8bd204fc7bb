#pragma once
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

}  // namespace RunExits
