#pragma once
// The report a program writes at exit (`lumba --report FILE`): where the
// player is, what the profile holds, and every run played in the process.
//
//   {
//     "scene": "main menu",            // ScreenNames::currentScreenName()
//     "profile": {"uid", "gold", "diamonds", "meat", "best_score"},
//     "runs": [ {RunReport keys}, ... ],  // one per run, in the order played;
//                                         // "results": {"final_score", "gold"} once shown;
//                                         // "assists": {...}, "assisted" (game/core/Assists.h)
//     ...RunReport keys of the last run   // only for a --mode program
//   }
//
// Runs are recorded by a watcher that looks at the live run scene once per
// frame (install() once the director exists): a run's entry is its state on
// its last frame (the frame it ended, or the last one it was alive). Each
// entry is also what the run's replay records it reached.
// Main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/Assists.h"

struct RunReport {
    std::string mode;  ///< "endless", "stage" or "tutorial"
    int chapter = 0;   ///< GkInfo::currentDGk
    int stage = 0;     ///< GkInfo::currentXGK
    int frames = 0;    ///< frames the run scene lived (top level: frames since launch)
    int ticks = 0;     ///< run ticks its logic played (fewer than frames when slowed or paused)
    bool won = false;
    bool dead = false;  ///< the hero died at least once
    bool ended = false;
    int score = 0;
    float distance = 0.f;  ///< the HUD's lap distance
    int laps = 0;
    int pickups = 0;
    int stars = 0;
    int coins = 0;
    int kills = 0;
    int revives = 0;
    uint32_t seed = 0;
    /// The assists it was played with ("assists": each option; "assisted":
    /// any option that changes play was on).
    Assists assists;
    /// What the run's results screen showed: final score and gold earned (-1 until shown).
    int resultScore = -1;
    int resultGold = -1;
    bool finished = false;  ///< the tutorial reached its finish line ("finished", tutorial only)
};

namespace GameReport {

/// Starts watching runs on the director's scheduler; clears what was recorded.
void install();
/// The runs recorded so far, the live one included.
std::vector<RunReport> runs();
/// The program ends: a run still being played is recorded as it stands
/// (its replay, ReplayRecorder.h). Call after the frame loop.
void finishRecording();
/// Frames stepped since install().
int framesSinceLaunch();
/// Writes the report; `withLastRun` adds the last run's keys at the top level.
/// False (logged) when the file cannot be written.
bool write(const std::string& file, bool withLastRun);

}  // namespace GameReport
