#include "desktop/GameEntry.h"

#include "game/app/AppDelegate.h"
#include "game/app/RunLauncher.h"

namespace desktop {

std::unique_ptr<eng::AppDelegate> createAppDelegate(const LaunchOptions& options) {
    // Without --mode the game starts at the intro; with it a run starts at once.
    if (options.mode.empty()) return std::make_unique<AppDelegate>();
    RunOptions run;
    run.runRequested = !options.mode.empty();
    run.headless = options.headless;
    run.autoplay = options.autoplay;
    run.endless = options.mode != "stage";
    run.tutorial = options.mode == "tutorial";
    if (options.chapter > 0) run.chapter = options.chapter;
    if (options.stage > 0) run.stage = options.stage;
    run.theme = options.theme;
    run.sequence = options.sequence;
    if (options.seed) {
        run.seed = static_cast<uint32_t>(*options.seed);
        run.hasSeed = true;
    }
    if (options.frames) run.frames = static_cast<int>(*options.frames);
    run.report = options.report;
    return RunLauncher::createDelegate(run);
}

}  // namespace desktop
