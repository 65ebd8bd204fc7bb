#pragma once
// Runs the program for parsed options: picks the backend, launches the
// delegate, runs frames, writes the screenshot. Returns the exit code
// (0 done, 1 start-up failure).

#include "desktop/Options.h"

namespace desktop {

int runProgram(const LaunchOptions& options);

}  // namespace desktop
