#include "game/app/RunWatch.h"

#include <memory>

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "game/app/RunPreload.h"
#include "game/replay/Replay.h"
#include "game/replay/ReplayPlayer.h"
#include "game/replay/ReplayRecorder.h"
#include "game/replay/ReplayStartState.h"
#include "game/run/GameScene.h"
#include "game/run/RunExits.h"
#include "game/screens/RankLayer.h"
#include "game/screens/ScreenDialogs.h"

namespace RunWatch {
namespace {

struct Watching {
    eng::RefPtr<eng::Scene> back;  ///< the results scene to come back to
    std::unique_ptr<ReplayStartState::Saved> saved;
};
std::shared_ptr<Watching> watching;

/// Ends the watch; the scene to go back to.
eng::Scene* finish() {
    std::shared_ptr<Watching> w = std::move(watching);
    if (!w) return nullptr;
    ReplayPlayer::stop();
    w->saved.reset();  // puts the profile values back
    // Not from inside the factory that is calling us: on the next frame.
    eng::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [] { GameScene::setNextSceneFactory(nullptr); });
    // Alive until the caller's transition holds it (the watch's hold goes now).
    eng::Scene* back = w->back.get();
    if (back) {
        back->retain();
        back->autorelease();
    }
    return back;
}

void leaveEarly() {
    if (eng::Scene* back = finish())
        eng::Director::getInstance()->replaceScene(
            eng::TransitionFade::create(GameScene::kFadeSeconds, back));
}

bool available() {
    std::shared_ptr<const Replay> r = ReplayRecorder::lastReplay();
    std::string why;
    return r && !watching && ReplayPlayer::canPlay(*r, why);
}

/// Plays `r` and comes back to the running scene; false (with `why`) when it cannot be played.
bool watch(std::shared_ptr<const Replay> r, std::string& why) {
    if (!r || watching) return false;
    if (!ReplayPlayer::canPlay(*r, why)) return false;
    auto w = std::make_shared<Watching>();
    w->back = eng::Director::getInstance()->getRunningScene();
    w->saved = std::make_unique<ReplayStartState::Saved>();
    watching = w;
    ReplayStartState::apply(*r);
    ReplayPlayer::play(r, leaveEarly);
    GameScene::setNextSceneFactory([] { return finish(); });
    eng::Scene* run = GameScene::createScene();
    if (!run) {
        finish();
        why = "the run could not be built";
        return false;
    }
    // No transition: the run hears input from its first frame, as it did.
    eng::Director::getInstance()->replaceScene(run);
    return true;
}

void start() {
    std::string why;
    if (!watch(ReplayRecorder::lastReplay(), why) && !why.empty())
        eng::logWarning("RunWatch: %s", why.c_str());
}

/// A run of the daily board, downloaded: watched, then back to the board.
void watchDownloaded(const std::string& bytes) {
    auto r = std::make_shared<Replay>();
    std::string why;
    // From the menus no run loading screen came first: load what the run draws.
    if (readReplay(bytes, *r, why) && ReplayPlayer::canPlay(*r, why)) RunPreload::loadRunContent();
    if (!why.empty() || !watch(r, why)) {
        eng::logWarning("RunWatch: a replay of the board: %s", why.c_str());
        ScreenDialogs::notice(RankLayer::kReplayMissing);
    }
}

}  // namespace

void install() {
    watching.reset();
    RunExits::setWatch(available, start);
    RankLayer::setWatchHandler(watchDownloaded);
}

}  // namespace RunWatch
