#include "game/app/RunLauncher.h"

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/services/NotificationCenter.h"
#include "game/actors/BaseHero.h"
#include "game/actors/RunNotifications.h"
#include "game/app/AppDelegate.h"
#include "game/app/LocalProfile.h"
#include "game/app/RunPreload.h"
#include "game/bot/AutoPlayer.h"
#include "game/core/GameGlobal.h"
#include "game/core/GameRandom.h"
#include "game/data/GkInfo.h"
#include "game/data/RunState.h"
#include "game/entry/RunLoginLayer.h"
#include "game/run/GameScene.h"
#include "game/run/ParserMapXML.h"
#include "game/tutorial/XSYDScene.h"

namespace RunLauncher {
namespace {

constexpr const char* kWatchKey = "RunLauncher::watch";
int watchTarget = 0;  ///< scheduler target of the watcher

struct Watch {
    bool sawRun = false;
    bool ended = false;
};
Watch watchState;

/// Headless without a script: a death is given up at once (what the revive
/// layer's give-up does: nobody is there to revive) and the program ends
/// when the run has ended.
void watchUnattended(float /*dt*/) {
    if (watchState.ended) return;
    GameScene* run = currentRun();
    if (run) watchState.sawRun = true;
    if (run && !run->isEnded() && run->hero && run->hero->getSiWang())
        eng::NotificationCenter::getInstance()->postNotification(RunNotifications::kJieSuan);
    if (watchState.sawRun && (!run || run->isEnded())) {
        watchState.ended = true;
        eng::Director::getInstance()->end();
    }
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

eng::Scene* startRun(const RunOptions& options, bool loggedIn) {
    if (!loggedIn) LocalProfile::fill();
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

void configureDelegate(AppDelegate& delegate, const RunOptions& options) {
    delegate.setFirstSceneFactory([options]() -> eng::Scene* {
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
        if (options.autoplay) AutoPlayer::install();
        if (options.headless && !options.scripted)
            eng::Director::getInstance()->getScheduler()->schedule(
                watchUnattended, &watchTarget, 0.f, eng::Scheduler::REPEAT_FOREVER, 0.f, false,
                kWatchKey);
    });
    return delegate;
}

}  // namespace RunLauncher
