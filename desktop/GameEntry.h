#pragma once
// Where the game plugs into the desktop program: the delegate the program
// launches. Until the game's own delegate exists this returns the engine
// demo (DemoDelegate.h); the game replaces GameEntry.cpp's body.

#include <memory>

#include "desktop/Options.h"
#include "engine/app/Application.h"

namespace desktop {

std::unique_ptr<eng::AppDelegate> createAppDelegate(const LaunchOptions& options);

}  // namespace desktop
