/*
 * Carries parsed options through to an exit code. runProgram first checks what can fail early
 * (maps, script, shot list, content folder), then starts the session, wraps the game's delegate in
 * it and hands that to a headless or a windowed run. Pictures, scripted inputs and the moment to
 * quit reach the backend through one ScriptPlayer. Order matters on the way out as well: the
 * backend goes first, then the engine, then the delegate and last the session.
 */
#include "desktop/Program.h"

#include <cstdio>
#include <filesystem>

#include "desktop/ContentLookup.h"
#include "desktop/GameEntry.h"
#include "desktop/MapCheck.h"
#include "desktop/ShotList.h"
#include "desktop/StartFailureDelegate.h"
#include "desktop/platform/DesktopSession.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/ScriptPlayer.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/backend/sdl/SdlKeys.h"
#include "engine/input/InputScript.h"

namespace desktop {
namespace {

/// The frames, pictures and inputs of the run: --script, --screenshot/--at and
/// --frames all become one script. False with `error` set for a bad script.
bool buildScript(const LaunchOptions& o, eng::ScriptPlayer& player, std::string& error) {
    uint64_t lastScripted = 0;
    bool scriptQuits = false;
    if (!o.script.empty()) {
        eng::InputScript script = eng::loadInputScript(o.script, eng::keyCodeFromSdlName);
        if (!script.error.empty()) {
            error = script.error;
            return false;
        }
        for (const eng::ScriptEvent& e : script.events) {
            lastScripted = std::max(lastScripted, e.frame);
            scriptQuits = scriptQuits || e.kind == eng::ScriptEvent::Kind::Quit;
        }
        player.add(script.events);
    }
    if (!o.screenshot.empty()) player.addShot(o.screenshotAt, o.screenshot);
    // An explicit --frames adds its quit even if the script has one. Without it a headless run
    // still needs an end: a script whose last event is at frame 200, with a picture at 300, quits
    // at 300. A window gets no quit added here.
    if (o.frames) {
        player.addQuit(*o.frames);
    } else if (o.headless && !scriptQuits) {
        // Headless ends by itself: after the script's last frame, the picture,
        // or the default length.
        if (!o.script.empty())
            player.addQuit(
                std::max<uint64_t>(lastScripted, o.screenshot.empty() ? 0 : o.screenshotAt));
        else
            player.addQuit(o.screenshot.empty() ? kDefaultHeadlessFrames : o.screenshotAt);
    }
    return true;
}

int runHeadless(eng::AppDelegate& delegate, const eng::AppConfig& config, const LaunchOptions& o,
                eng::ScriptPlayer& script) {
    int code = 0;
    {
        // The inner block destroys the backend before shutdownEngine is called, while the report
        // is still written with the backend alive. A report that fails makes the exit code 1 even
        // after a good run.
        eng::HeadlessBackend app(delegate, config);
        eng::HeadlessBackend::RunOptions run;
        run.script = &script;
        code = app.run(run);
        if (!app.isLaunched()) std::fprintf(stderr, "lumba: the game did not start\n");
        if (!writeReport(o)) code = 1;
    }
    eng::Application::shutdownEngine();
    return code;
}

int runWindowed(eng::AppDelegate& delegate, const eng::AppConfig& config, const LaunchOptions& o,
                eng::ScriptPlayer& script) {
    int code = 0;
    {
        eng::SdlBackend app(delegate, config);
        if (!app.init()) {
            std::fprintf(stderr, "lumba: no window could be opened (try --headless)\n");
            code = 1;
        } else {
            eng::SdlBackend::RunOptions run;
            run.script = &script;
            // A scripted window plays frame for frame what the script plays headless.
            run.waitForBackgroundWork = !o.script.empty();
            code = app.run(run);
            // Unlike the headless run, this one tries the report only if the game launched; the
            // drawing figures are tried whenever the window opened.
            if (app.isLaunched() && !writeReport(o)) code = 1;
            if (!o.frameStats.empty() && !app.writeFrameStats(o.frameStats)) code = 1;
        }
    }
    eng::Application::shutdownEngine();
    return code;
}
}  // namespace

int runProgram(const LaunchOptions& o) {
    std::string error;
    // The map check needs neither content nor session, so it comes before both. Chapter 0 means
    // --stage was not given and is checked as chapter 1.
    if (!o.checkMaps.empty())
        return checkMaps(o.checkMaps, o.chapter > 0 ? o.chapter : 1, stdout, stderr);
    for (const std::string& map : o.maps) {
        if (!readableSegment(map, error)) {
            std::fprintf(stderr, "lumba: %s\n", error.c_str());
            return 2;
        }
    }
    eng::ScriptPlayer script;
    if (!buildScript(o, script, error)) {
        std::fprintf(stderr, "lumba: %s\n", error.c_str());
        return 2;
    }
    if (!o.shotList.empty()) {
        // Tried before the run, so an unusable path ends the program here and not at the first
        // picture, where a failed append is only logged.
        if (!canAppendShotList(o.shotList)) {
            std::fprintf(stderr, "lumba: cannot write the shot list %s\n", o.shotList.c_str());
            return 1;
        }
        script.setShotListener(shotListWriter(o.shotList));
    }
    eng::AppConfig config;
    config.title = "lumba";
    config.windowWidth = o.windowWidth;
    config.windowHeight = o.windowHeight;
    config.fullscreen = o.fullscreen;
    config.renderer = o.renderer;
    config.mute = o.mute || o.headless;
    config.headless = o.headless;
    config.assetDir = resolveAssetDir(o);
    config.dataDir = resolveDataDir(o);
    std::error_code ec;
    if (!std::filesystem::is_directory(config.assetDir, ec)) {
        std::string looked = config.assetDir;
        // With --assets that folder is the only place looked at; without it the installed
        // candidates were tried too, so the message lists them.
        if (o.assetDir.empty())
            for (const auto& c : installedContentCandidates(runningProgramDir()))
                looked += ", " + c.string();
        std::fprintf(stderr, "lumba: content not found in %s (build it, or pass --assets DIR)\n",
                     looked.c_str());
        return 1;
    }
    // The game server and the desktop platform; they outlive the engine (the
    // session is destroyed after the run functions shut the engine down).
    DesktopSession session;
    if (!session.start(config.dataDir, o.serverUrl, error)) {
        std::fprintf(stderr, "lumba: %s\n", error.c_str());
        if (o.headless) return 1;
        // In the window too: a player who started the game from a menu
        // never sees the terminal.
        std::unique_ptr<eng::AppDelegate> failure = createStartFailureDelegate(error);
        runWindowed(*failure, config, o, script);
        // The result is 1 whatever the message box run returned, since the game itself did not
        // start.
        return 1;
    }
    // Declared after the session, so it is destroyed before it.
    std::unique_ptr<eng::AppDelegate> delegate = session.wrap(createAppDelegate(o));
    return o.headless ? runHeadless(*delegate, config, o, script)
                      : runWindowed(*delegate, config, o, script);
}

}  // namespace desktop
