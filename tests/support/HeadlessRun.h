#pragma once
// A run started from the command line, played headless in the test's process
// through the program's own loop (HeadlessBackend::run) on a local profile:
// `frames` frames at most (0 = until the run ends), then the exit report
// written to `report` (GameReport, with the last run's keys).

#include <functional>
#include <string>

#include "engine/app/Application.h"
#include "game/app/RunLauncher.h"

namespace testsupport {

/// Returns the program's exit code.
int runHeadless(RunOptions options, eng::AppConfig config, int frames, const std::string& report);
/// The same loop, calling `afterFrame` after every frame (with nothing left
/// to wait for) to watch the run as it goes.
int runHeadless(RunOptions options, eng::AppConfig config, int frames, const std::string& report,
                const std::function<void()>& afterFrame);

}  // namespace testsupport
