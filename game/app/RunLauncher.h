#pragma once
// Runs started straight from the command line, until the menus exist:
//
//   lumba --mode endless | --mode stage --stage C-S   (chapter and stage from 1)
//   lumba --mode tutorial                             (the tutorial run)
//   lumba --headless --mode endless|stage [--stage C-S] [--sequence T-N]
//         [--seed N] --frames N --report FILE
//
// A run starts at once with a local profile shaped like a fresh login
// (LocalProfile); a death shows the revive panel and a finished run its
// results screen, whose buttons lead to the ready screen (RunExits).
// Keyboard beside touch: Space or Up = the jump button, a held F or Shift =
// the fly button, Escape = the pause button, injected as touches at those
// buttons.
//
// Headless runs step N frames of 1/60 s (or until the run ends: the end of
// run, or a death, after which the run is given up as the revive layer's
// give-up button would) and write a JSON report (see writeReport).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"

class AppDelegate;
class GameScene;

namespace eng {
class Scene;
}

struct RunOptions {
    bool runRequested = false;  ///< --mode was given
    bool headless = false;
    bool autoplay = false;  ///< the bot plays (--autoplay)
    bool endless = true;
    bool tutorial = false;  ///< --mode tutorial (wins over `endless`)
    int chapter = 1;        ///< from 1
    int stage = 1;          ///< from 1
    int theme = 0;          ///< --sequence T-N: theme from 1 (0 = drawn)
    int sequence = 0;       ///< from 1
    uint32_t seed = 0;
    bool hasSeed = false;
    int frames = 0;  ///< 0 = until the run ends
    std::string report;
    /// Headless: called once a frame with the live run (or null), for tests that watch a run.
    std::function<void(GameScene*)> onFrame;
};

/// Summary of a headless run.
struct RunReport {
    std::string mode;
    int chapter = 0;  ///< GkInfo::currentDGk
    int stage = 0;    ///< GkInfo::currentXGK
    int frames = 0;
    bool won = false;
    bool dead = false;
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
    bool finished = false;  ///< the tutorial reached its finish line (mode "tutorial" only)
};

namespace RunLauncher {

/// Picks the run options out of the command line (other arguments are left
/// for the program). False with `error` set for a malformed run option.
bool parse(const std::vector<std::string>& args, RunOptions& out, std::string& error);
/// The usage lines of the run options.
std::string usage();

/// Sets what the next run plays (GkInfo, the forced sequence, the seed).
void selectRun(const RunOptions& options);
/// Fills the local profile, loads the run content and builds the run scene.
/// Call after the search paths exist.
eng::Scene* startRun(const RunOptions& options);
/// The game's delegate for `options`: its first scene is the run; in a
/// window it installs the keyboard shortcuts (a death shows the revive
/// panel); headless it counts frames, gives a run up at a death, writes the
/// report when the run ends or after `frames` frames, and ends the program.
std::unique_ptr<eng::AppDelegate> createDelegate(const RunOptions& options);
/// Makes `delegate` start the run of `options` as its first scene.
void configureDelegate(AppDelegate& delegate, const RunOptions& options);
/// The keyboard shortcuts (Space/Up jump, held F/Shift fly, Escape pause);
/// call once the director exists.
void installKeyboardControls();

/// The live run scene, or null.
GameScene* currentRun();
/// Frames stepped since the first run started (headless watch).
int framesStepped();
/// The report of the live run.
RunReport makeReport(int frames);
/// Writes `report` as JSON; false (logged) when the file cannot be written.
bool writeReport(const RunReport& report, const std::string& file);

/// The whole headless program: launches with `config` (made headless),
/// steps the run, writes the report. Returns the process exit code.
int runHeadless(const RunOptions& options, eng::AppConfig config);

}  // namespace RunLauncher
