/*
 * Plays a run to its end or to a frame limit in two ways: one steps the backend frame by frame and
 * calls back after each, the other hands the loop to the backend with a scripted quit. Both force
 * headless, offline play and take the engine down in the same order, so that another run can start
 * in the process.
 */
#include "tests/support/HeadlessRun.h"

#include "engine/app/Director.h"
#include "engine/app/ScriptPlayer.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/BackgroundWork.h"
#include "game/app/GameReport.h"
#include "game/run/GameScene.h"

namespace testsupport {

int runHeadless(RunOptions options, eng::AppConfig config, int frames, const std::string& report,
                const std::function<void()>& afterFrame) {
    options.headless = true;
    options.offline = true;
    config.headless = true;
    std::unique_ptr<eng::AppDelegate> delegate = RunLauncher::createDelegate(options);
    int code = 0;
    {
        // The inner scope destroys the backend before the engine is shut down below, but after the
        // report is written.
        eng::HeadlessBackend backend(*delegate, config);
        if (!backend.launch()) {
            code = 1;
        } else {
            eng::Director* d = eng::Director::getInstance();
            // A limit of 0 or less leaves the Director's end as the condition that stops the loop.
            while (!d->isEnded() &&
                   (frames <= 0 || backend.getSteppedFrames() < uint64_t(frames))) {
                // Loading left over from the last frame gets up to 20 seconds to finish before the
                // next step.
                eng::BackgroundWork::waitUntilIdle(std::chrono::seconds(20));
                backend.stepFrames(1);
                afterFrame();
            }
        }
        if (!report.empty() && !GameReport::write(report, true)) code = 1;
    }
    GameScene::setNextSceneFactory(nullptr);
    eng::Application::shutdownEngine();
    eng::ArmatureDataManager::destroyInstance();
    return code;
}

int runHeadless(RunOptions options, eng::AppConfig config, int frames, const std::string& report) {
    options.headless = true;
    options.offline = true;
    config.headless = true;
    std::unique_ptr<eng::AppDelegate> delegate = RunLauncher::createDelegate(options);
    eng::ScriptPlayer script;
    // With frames at 0 no quit is scripted, and the run has to end by itself.
    if (frames > 0) script.addQuit(static_cast<uint64_t>(frames));
    int code = 0;
    {
        eng::HeadlessBackend backend(*delegate, config);
        eng::HeadlessBackend::RunOptions run;
        run.script = &script;
        code = backend.run(run);
        // A report that cannot be written replaces the run's own exit code with 1.
        if (!report.empty() && !GameReport::write(report, true)) code = 1;
    }
    GameScene::setNextSceneFactory(nullptr);
    eng::Application::shutdownEngine();
    // The caches went with the engine: a later run in this process loads again.
    eng::ArmatureDataManager::destroyInstance();
    return code;
}

}  // namespace testsupport
