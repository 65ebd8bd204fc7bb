#include "game/replay/ReplayPlayer.h"

#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/KeyCode.h"
#include "game/core/WatchedRun.h"
#include "game/replay/ReplayContent.h"
#include "game/replay/ReplayRecorder.h"
#include "game/run/GameOver.h"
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
    size_t next = 0;  ///< first input not yet delivered
    std::vector<bool> delivered;
};
State state;

void deliver(const ReplayInput& in, GameScene* run) {
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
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
        case ReplayInput::Phase::Revive:
            if (auto* panel = run ? dynamic_cast<GameOver*>(run->gameOver) : nullptr)
                panel->revived();
            break;
    }
}

/// Delivers the inputs of `frame` that came before it was stepped (or, with
/// `during`, the ones that came during it), in their order.
void deliverFrame(uint64_t frame, bool during) {
    const auto& inputs = state.replay->inputs;
    for (size_t i = state.next; i < inputs.size() && inputs[i].frame <= frame; ++i) {
        if (state.delivered[i] || (inputs[i].duringFrame != during && inputs[i].frame == frame))
            continue;
        state.delivered[i] = true;
        if (GameScene::MyThis != state.run) return;  // an input ended the watch
        deliver(inputs[i], GameScene::MyThis);
    }
    while (state.next < inputs.size() && state.delivered[state.next]) ++state.next;
}

/// Run frame F's update (before every other): F's inputs from during the
/// frame now; those of F + 1 from before its step are queued to run at the
/// very start of that step, where the platform's input entered.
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
    // Anything of this frame or before not delivered yet (the first frame's
    // inputs from before its step, which had no earlier frame to queue them).
    deliverFrame(state.frame - 1, true);
    deliverFrame(state.frame, false);
    deliverFrame(state.frame, true);
    const uint64_t next = state.frame + 1;
    const std::shared_ptr<const Replay> playing = state.replay;
    eng::Director::getInstance()->getScheduler()->performFunctionInMainThread([next, playing] {
        if (state.replay != playing || state.over) return;
        deliverFrame(next, false);
    });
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
    state.delivered.assign(state.replay->inputs.size(), false);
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
