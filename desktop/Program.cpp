#include "desktop/Program.h"

#include <cstdio>
#include <filesystem>

#include "desktop/GameEntry.h"
#include "desktop/StartFailureDelegate.h"
#include "desktop/platform/DesktopSession.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"

namespace desktop {
namespace {
int runHeadless(eng::AppDelegate& delegate, const eng::AppConfig& config, const LaunchOptions& o) {
    int code = 0;
    {
        eng::HeadlessBackend app(delegate, config);
        if (!app.launch()) return 1;
        const uint64_t frames =
            o.frames ? *o.frames : (o.screenshot.empty() ? kDefaultHeadlessFrames : o.screenshotAt);
        uint64_t done = 0;
        if (!o.screenshot.empty()) {
            app.stepFrames(static_cast<int>(o.screenshotAt));
            done = o.screenshotAt;
            if (!app.renderToPng(o.screenshot)) {
                std::fprintf(stderr, "lumba: could not write the screenshot %s\n",
                             o.screenshot.c_str());
                code = 1;
            }
        }
        for (; done < frames && !eng::Director::getInstance()->isEnded(); ++done) app.stepFrames(1);
    }
    eng::Application::shutdownEngine();
    return code;
}

int runWindowed(eng::AppDelegate& delegate, const eng::AppConfig& config, const LaunchOptions& o) {
    int code = 0;
    {
        eng::SdlBackend app(delegate, config);
        if (!app.init()) {
            std::fprintf(stderr, "lumba: no window could be opened (try --headless)\n");
            code = 1;
        } else {
            eng::SdlBackend::RunOptions run;
            run.maxFrames = o.frames.value_or(0);
            run.screenshotPath = o.screenshot;
            run.screenshotFrame = o.screenshotAt;
            code = app.run(run);
        }
    }
    eng::Application::shutdownEngine();
    return code;
}
}  // namespace

int runProgram(const LaunchOptions& o) {
    eng::AppConfig config;
    config.title = "lumba";
    config.windowWidth = o.windowWidth;
    config.windowHeight = o.windowHeight;
    config.fullscreen = o.fullscreen;
    config.mute = o.mute || o.headless;
    config.headless = o.headless;
    config.assetDir = resolveAssetDir(o);
    config.dataDir = resolveDataDir(o);
    std::error_code ec;
    if (!std::filesystem::is_directory(config.assetDir, ec)) {
        std::fprintf(stderr, "lumba: asset folder %s not found (build it, or pass --assets DIR)\n",
                     config.assetDir.c_str());
        return 1;
    }
    // The game server and the desktop platform; they outlive the engine (the
    // session is destroyed after the run functions shut the engine down).
    DesktopSession session;
    std::string error;
    if (!session.start(config.dataDir, o.serverUrl, error)) {
        std::fprintf(stderr, "lumba: %s\n", error.c_str());
        if (o.headless) return 1;
        // In the window too: a player who started the game from a menu
        // never sees the terminal.
        std::unique_ptr<eng::AppDelegate> failure = createStartFailureDelegate(error);
        runWindowed(*failure, config, o);
        return 1;
    }
    std::unique_ptr<eng::AppDelegate> delegate = session.wrap(createAppDelegate(o));
    return o.headless ? runHeadless(*delegate, config, o) : runWindowed(*delegate, config, o);
}

}  // namespace desktop
