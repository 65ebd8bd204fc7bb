/*
 * Turns the parsed launch options into the game's own settings and picks which delegate the
 * program runs. Assist overrides are set first, so they apply to the menu start and the direct run
 * alike. The exit report depends on the same mode option that made that choice.
 */
#include "desktop/GameEntry.h"

#include <filesystem>

#include "game/app/AppDelegate.h"
#include "game/app/GameReport.h"
#include "game/app/RunLauncher.h"
#include "game/bot/AutoPlayer.h"
#include "game/core/Assists.h"

namespace desktop {

namespace {
void setAssists(const LaunchOptions& o) {
    AssistOverrides a;
    a.none = o.noAssists;
    a.speedPercent = o.gameSpeed;
    a.jumpGraceMs = o.jumpGrace;
    a.jumpBufferMs = o.jumpBuffer;
    a.holdJumpToFly = o.holdJumpToFly;
    a.reduceFlashing = o.reduceFlashing;
    a.reduceShake = o.reduceShake;
    AssistOverrides::set(a);
}
}  // namespace

std::unique_ptr<eng::AppDelegate> createAppDelegate(const LaunchOptions& options) {
    setAssists(options);
    // Without --mode the game starts at the intro; with it a run starts at once.
    if (options.mode.empty()) {
        // Autoplay is installed through a callback here, whereas a direct run carries it as a flag
        // in RunOptions.
        auto delegate = std::make_unique<AppDelegate>();
        // The bot plays every run the player reaches through the menus.
        if (options.autoplay) delegate->setAfterLaunch([] { AutoPlayer::install(); });
        return delegate;
    }
    RunOptions run;
    run.headless = options.headless;
    run.autoplay = options.autoplay;
    run.scripted = !options.script.empty();
    // Every mode except "stage" is endless, the tutorial included.
    run.endless = options.mode != "stage";
    run.tutorial = options.mode == "tutorial";
    // Zero or negative numbers leave the RunOptions defaults in place.
    if (options.chapter > 0) run.chapter = options.chapter;
    if (options.stage > 0) run.stage = options.stage;
    run.theme = options.theme;
    run.sequence = options.sequence;
    // Relative map paths are resolved against the working directory at this moment; "a/../b.xml"
    // started from /home becomes /home/b.xml.
    for (const std::string& map : options.maps)
        run.maps.push_back(std::filesystem::absolute(map).lexically_normal().string());
    if (options.seed) {
        // Only the low 32 bits of the seed are kept. hasSeed tells a given seed of 0 from none.
        run.seed = static_cast<uint32_t>(*options.seed);
        run.hasSeed = true;
    }
    return RunLauncher::createDelegate(run);
}

bool writeReport(const LaunchOptions& options) {
    // No report path means nothing to write, which counts as success.
    if (options.report.empty()) return true;
    return GameReport::write(options.report, !options.mode.empty());
}

}  // namespace desktop
