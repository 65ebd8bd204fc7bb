#pragma once
// Runs started straight from the command line:
//
//   lumba --mode endless | --mode stage --stage C-S   (chapter and stage from 1)
//         [--sequence T-N] [--seed N] [--autoplay]
//   lumba --mode stage --map FILE.tmx [--map FILE.tmx ...] [--stage C-S]
//
// The program logs in first (RunLoginLayer: the saved account, or a new one),
// then the run starts; a death shows the revive panel and a finished run its
// results screen, whose buttons lead on into the menus (RunExits).
// Headless and not driven by a script, a death is given up at once (nobody
// is there to revive) and the program ends when the run does.

#include <cstdint>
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
    bool headless = false;
    bool autoplay = false;  ///< the bot plays (--autoplay)
    bool scripted = false;  ///< a script drives the program (--script)
    bool offline = false;   ///< a local profile, no login (tests and benchmarks)
    bool endless = true;
    bool tutorial = false;  ///< --mode tutorial: the tutorial run (wins over `endless`)
    int chapter = 1;        ///< from 1
    int stage = 1;          ///< from 1
    int theme = 0;          ///< --sequence T-N: theme from 1 (0 = drawn)
    int sequence = 0;       ///< from 1
    uint32_t seed = 0;
    bool hasSeed = false;
    /// --map: the stage's segments, absolute paths in order (a stage of the
    /// player's own; played offline, nothing reported).
    std::vector<std::string> maps;
};

namespace RunLauncher {

/// Sets what the next run plays (GkInfo, the forced sequence).
void selectRun(const RunOptions& options);
/// Seeds the run, loads the run content and builds the run scene. Without a
/// logged-in profile (`loggedIn` false) it fills the local profile first.
/// Call after the search paths exist.
eng::Scene* startRun(const RunOptions& options, bool loggedIn);
/// The game's delegate for `options` (see the header comment).
std::unique_ptr<eng::AppDelegate> createDelegate(const RunOptions& options);
/// Makes `delegate` start the run of `options` as its first scene.
void configureDelegate(AppDelegate& delegate, const RunOptions& options);

/// The live run scene, or null.
GameScene* currentRun();

}  // namespace RunLauncher
