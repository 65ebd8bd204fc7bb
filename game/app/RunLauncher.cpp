#include "game/app/RunLauncher.h"

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/services/NotificationCenter.h"
#include "game/actors/BaseHero.h"
#include "game/actors/RunNotifications.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameReport.h"
#include "game/app/LocalProfile.h"
#include "game/app/RunPreload.h"
#include "game/bot/AutoPlayer.h"
#include "game/core/GameGlobal.h"
#include "game/core/GameRandom.h"
#include "game/data/GkInfo.h"
#include "game/data/RunState.h"
#include "game/entry/RunLoginLayer.h"
#include "game/replay/ReplayPlayer.h"
#include "game/replay/ReplayRecorder.h"
#include "game/replay/ReplayStartState.h"
#include "game/run/GameScene.h"
#include "game/run/ParserMapXML.h"
#include "game/run/RunExits.h"
#include "game/tutorial/XSYDScene.h"

namespace RunLauncher {
namespace {

constexpr const char* kWatchKey = "RunLauncher::watch";
int watchTarget = 0;  ///< scheduler target of the watcher

/// Frames a replay may run past the end it recorded (the results screen
/// shows about 2.5 s after a run ends) before the program gives up on it.
constexpr int kReplayGraceFrames = 600;

struct Watch {
    bool giveUpAtDeath = false;  ///< nobody is there to revive
    bool endWithRun = false;     ///< the program ends when the run has
    std::shared_ptr<const Replay> replay;
    bool sawRun = false;
    bool ended = false;
};
Watch watchState;

void endProgram() {
    watchState.ended = true;
    eng::Director::getInstance()->end();
}

/// Whether a replay has played as far as its recording went.
bool replayDone(const Replay& r) {
    const bool ended = r.outcome.value("ended", false);
    const bool hadResults = r.outcome.contains("results");
    if (!ended) return ReplayPlayer::runFrame() >= r.runFrames || ReplayPlayer::runIsOver();
    if (!hadResults) return ReplayPlayer::runIsOver();
    const std::vector<RunReport> runs = GameReport::runs();
    return !runs.empty() && runs.back().resultScore >= 0;
}

/// A death is given up at once where nobody is there to revive (what the
/// revive layer's give-up does); the program ends with the run (headless
/// without a script) or with the replay.
void watchUnattended(float /*dt*/) {
    if (watchState.ended) return;
    GameScene* run = currentRun();
    if (run) watchState.sawRun = true;
    if (watchState.giveUpAtDeath && run && !run->isEnded() && run->hero && run->hero->getSiWang())
        eng::NotificationCenter::getInstance()->postNotification(RunNotifications::kJieSuan);
    if (const Replay* r = watchState.replay.get()) {
        if (!watchState.sawRun) return;
        const bool overdue =
            uint64_t(GameReport::framesSinceLaunch()) > r->runFrames + uint64_t(kReplayGraceFrames);
        if (replayDone(*r) ? watchState.endWithRun : overdue) endProgram();
        return;
    }
    if (watchState.endWithRun && watchState.sawRun && (!run || run->isEnded())) endProgram();
}

}  // namespace

void selectRun(const RunOptions& options) {
    if (options.endless) {
        GkInfo::currentDGk = -1;
        GkInfo::currentXGK = -1;
        ParserMapXML::setForcedSequence(options.theme, options.sequence);
        RunState::instance.customMaps.clear();
    } else {
        GkInfo::currentDGk = options.chapter - 1;
        GkInfo::currentXGK = options.stage;
        ParserMapXML::setForcedSequence(0, 0);
        RunState::instance.customMaps = options.maps;
    }
}

namespace {
/// The run scene `options` asks for, built (null when it could not be).
eng::Scene* buildRun(const RunOptions& options, bool loggedIn) {
    if (!loggedIn) LocalProfile::fill();
    if (options.replay) {
        RunPreload::loadRunContent();
        GameGlobal::getInstance()->initShopList();
        ReplayStartState::apply(*options.replay);
        ReplayPlayer::play(options.replay, endProgram);
        return GameScene::createScene();
    }
    // Loaded for each program; a second run in the same process finds it cached.
    RunPreload::loadRunContent();
    GameGlobal::getInstance()->initShopList();
    GameRandom::seed(options.hasSeed ? options.seed : GameRandom::kDefaultSeed);
    // The tutorial plays its own map whatever GkInfo names.
    if (options.tutorial) return XSYDScene::createScene();
    selectRun(options);
    // What follows a finished run is up to the results screens (RunExits).
    return GameScene::createScene();
}
}  // namespace

eng::Scene* startRun(const RunOptions& options, bool loggedIn) {
    eng::Scene* run = buildRun(options, loggedIn);
    // Pictures decoded ahead that the run did not take are of no further use.
    eng::TextureCache::getInstance()->dropPrefetched();
    return run;
}

void configureDelegate(AppDelegate& delegate, const RunOptions& options) {
    delegate.setFirstSceneFactory([options]() -> eng::Scene* {
        // Decoded on spare CPUs while the login (or the scene's start) goes on.
        RunPreload::prefetchRunPictures();
        // A replay plays on the local profile: it is watched, not credited.
        // Its run is built on the first frame, after the program's watchers
        // were scheduled, as a run started after the login is: the run's
        // timers then take their turn after the watchers' in every frame,
        // as they did when it was recorded.
        if (options.replay) {
            eng::Director::getInstance()->getScheduler()->performFunctionInMainThread([options] {
                if (eng::Scene* run = startRun(options, false))
                    eng::Director::getInstance()->replaceScene(run);
            });
            return eng::Scene::create();
        }
        // A stage of the player's own files is practice: no login, nothing reported.
        if (options.offline || !options.maps.empty()) return startRun(options, false);
        return RunLoginLayer::createScene(
            [options](bool loggedIn) { return startRun(options, loggedIn); });
    });
}

GameScene* currentRun() {
    return GameScene::MyThis;
}

std::unique_ptr<eng::AppDelegate> createDelegate(const RunOptions& options) {
    auto delegate = std::make_unique<AppDelegate>();
    configureDelegate(*delegate, options);
    delegate->setAfterLaunch([options] {
        watchState = Watch{};
        const bool unattended = options.headless && !options.scripted && !options.replay;
        watchState.giveUpAtDeath = unattended || (options.replay && options.replay->givesUpAtDeath);
        // In the window a replay that reached its results screen stays on it
        // (its buttons and Escape leave).
        watchState.endWithRun =
            (options.headless && !options.scripted) ||
            (options.replay && (options.headless || !options.replay->outcome.contains("results")));
        watchState.replay = options.replay;
        ReplayRecorder::setGivesUpAtDeath(unattended);
        // In the window, a watched run's results screen ends the program too.
        if (options.replay) RunExits::setLeaveWatched(endProgram);
        if (options.autoplay && !options.replay) AutoPlayer::install();
        if (watchState.giveUpAtDeath || watchState.endWithRun)
            eng::Director::getInstance()->getScheduler()->schedule(
                watchUnattended, &watchTarget, 0.f, eng::Scheduler::REPEAT_FOREVER, 0.f, false,
                kWatchKey);
    });
    return delegate;
}

}  // namespace RunLauncher
