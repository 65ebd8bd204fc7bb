#pragma once
// Where the game plugs into the desktop program: the delegate the program
// launches (the game's AppDelegate, or a run started from the command line).

#include <memory>

#include "desktop/Options.h"
#include "engine/app/Application.h"

namespace desktop {

std::unique_ptr<eng::AppDelegate> createAppDelegate(const LaunchOptions& options);

}  // namespace desktop
