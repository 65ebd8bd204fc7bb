#pragma once
// Where the game plugs into the desktop program: the delegate the program
// launches (the game's AppDelegate, or a run started from the command line)
// and the report it writes at exit.

#include <memory>
#include <string>

#include "desktop/Options.h"
#include "engine/app/Application.h"

namespace desktop {

/// Reads and checks the --replay file (against the content folder
/// `assetDir`); false with a message when it cannot be played. Call before
/// createAppDelegate.
bool prepareReplay(const LaunchOptions& options, const std::string& assetDir, std::string& error);
/// The game's delegate: the intro without --mode, else a run started at once.
std::unique_ptr<eng::AppDelegate> createAppDelegate(const LaunchOptions& options);
/// Writes the exit report (scene, profile, runs; the last run's keys too with
/// --mode). Call after the frame loop, before the engine shuts down.
bool writeReport(const LaunchOptions& options);
/// The frame loop has ended: a run still being played is recorded as it stands.
void finishGame();

}  // namespace desktop
