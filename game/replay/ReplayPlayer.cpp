#include "game/replay/ReplayPlayer.h"

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/KeyCode.h"
#include "game/core/WatchedRun.h"
#include "game/replay/ReplayContent.h"
#include "game/replay/ReplayRecorder.h"
#include "game/run/GameScene.h"

namespace ReplayPlayer {
namespace {

int frameTarget = 0;  ///< scheduler target of the feeder

struct State {
    std::shared_ptr<const Replay> replay;
    std::function<void()> onEscape;
    const GameScene* run = nullptr;  ///< the watched run once built
    bool over = false;
    uint64_t frame = 0;
    size_t next = 0;  ///< first input not yet fed
};
State state;

void feed(float /*dt*/) {
    if (!state.replay || state.over) return;
    GameScene* live = GameScene::MyThis;
    if (!state.run) {
        if (!live) return;
        state.run = live;
    }
    if (live != state.run || live->isEnded()) {
        state.over = true;
        return;
    }
    if (!live->isRunning()) return;
    ++state.frame;
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    const auto& inputs = state.replay->inputs;
    while (state.next < inputs.size() && inputs[state.next].frame <= state.frame) {
        const ReplayInput& in = inputs[state.next++];
        const eng::Vec2 p(in.x, in.y);
        switch (in.phase) {
            case ReplayInput::Phase::Began:
                d->dispatchTouchBegan(in.touch, p);
                break;
            case ReplayInput::Phase::Moved:
                d->dispatchTouchMoved(in.touch, p);
                break;
            case ReplayInput::Phase::Ended:
                d->dispatchTouchEnded(in.touch, p);
                break;
            case ReplayInput::Phase::Cancelled:
                d->dispatchTouchCancelled(in.touch, p);
                break;
        }
        // The touch may have ended the run or left it.
        if (GameScene::MyThis != state.run) break;
    }
}

void holdKey(eng::KeyCode key, bool pressed) {
    if (pressed || !eng::isBackKey(key)) return;
    if (state.onEscape) {
        std::function<void()> leave = state.onEscape;
        leave();
    }
}

}  // namespace

bool canPlay(const Replay& r, std::string& error, const std::string& contentRoot) {
    const std::string& content = contentRoot.empty() ? ReplayContent::fingerprint()
                                                     : ReplayContent::fingerprintFor(contentRoot);
    if (r.gameVersion != ReplayContent::gameVersion()) {
        error = "the replay was recorded by lumba " + r.gameVersion + ", this is lumba " +
                ReplayContent::gameVersion() + ": it cannot be played here";
        return false;
    }
    if (r.content != content) {
        error = "the replay was recorded with other game content (" + r.content + ", here " +
                content + "): it cannot be played here";
        return false;
    }
    return true;
}

void play(std::shared_ptr<const Replay> r, std::function<void()> onEscape) {
    state = State{};
    state.replay = std::move(r);
    state.onEscape = std::move(onEscape);
    WatchedRun::setActive(true);
    eng::Director::getInstance()->getScheduler()->scheduleUpdate(
        &frameTarget, ReplayRecorder::kFramePriority, false, feed);
    if (eng::Application* app = eng::Application::getInstance()) app->setInputHold(holdKey);
}

void stop() {
    if (!state.replay) return;
    eng::Director::getInstance()->getScheduler()->unscheduleUpdate(&frameTarget);
    if (eng::Application* app = eng::Application::getInstance()) app->setInputHold(nullptr);
    state = State{};
    WatchedRun::setActive(false);
}

bool isPlaying() {
    return state.replay != nullptr;
}

std::shared_ptr<const Replay> current() {
    return state.replay;
}

uint64_t runFrame() {
    return state.frame;
}

bool runIsOver() {
    return state.over;
}

}  // namespace ReplayPlayer
