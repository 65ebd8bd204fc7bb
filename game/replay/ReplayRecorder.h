#pragma once
// Records every endless and stage run as a replay (Replay.h) and keeps the
// replays in the data folder's "replays" folder (docs/replays.md).
//
// install() once the director exists (again for an engine started anew):
//   - at the start of each run scene's init it takes the run's start (seed,
//     what the run plays, the profile values and assists it reads);
//   - it hears every touch the dispatcher is given from outside its touch
//     listeners (the pointer, keys turned into touches, the bot's fingers)
//     while the run's scene is the running scene, and stamps each with the
//     run frame it enters before (a frame update before every other);
//   - the program tells it what the run reached (noteOutcome, the run's
//     report entry): at the end of the run and again when the results screen
//     shows its figures; each time the replay file is written anew,
//     atomically, and the folder is pruned to the last kKeepLast replays plus
//     the best of each mode and stage.
// The tutorial, stages of the player's own segment files and runs watched
// again (WatchedRun.h) are not recorded.
// Main thread.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "game/replay/Replay.h"

class GameScene;

namespace ReplayRecorder {

inline constexpr const char* kFolder = "replays";
inline constexpr size_t kKeepLast = 20;
/// Update priority of the run-frame counter: before the bot (-1000) and
/// everything else, so that input made during a frame enters that frame.
inline constexpr int kFramePriority = -2000;

void install();
/// Runs of this program are given up at the hero's death by the program
/// (headless, nobody there): recorded so that their replays do the same.
void setGivesUpAtDeath(bool givesUp);

/// What `run` reached (its report entry); writes its replay. Ignored for a
/// run that is not being recorded.
void noteOutcome(const GameScene* run, const nlohmann::ordered_json& outcome);

/// The replay of the last run recorded once it has an outcome, else null.
std::shared_ptr<const Replay> lastReplay();
/// The file it was written to ("" when none).
std::string lastReplayFile();
/// The replay folder of the data folder in use.
std::string folder();
/// Removes the replays of `dir` beyond the newest kKeepLast, except the best
/// (highest final score) of each mode and stage. Files that are not
/// replays are left alone.
void pruneFolder(const std::string& dir);

/// The run frame of the run being recorded (0 before its first).
uint64_t runFrame();

}  // namespace ReplayRecorder
