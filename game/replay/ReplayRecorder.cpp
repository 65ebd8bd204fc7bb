#include "game/replay/ReplayRecorder.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/NotificationCenter.h"
#include "game/actors/RunNotifications.h"
#include "game/core/WatchedRun.h"
#include "game/data/RunState.h"
#include "game/replay/ReplayContent.h"
#include "game/replay/ReplayStartState.h"
#include "game/run/GameScene.h"
#include "game/tutorial/XSYDScene.h"

namespace ReplayRecorder {
namespace {

namespace fs = std::filesystem;
int frameTarget = 0;  ///< scheduler target of the frame counter

struct Recording {
    const GameScene* run = nullptr;  ///< the run being recorded (not owned; compared only)
    bool closed = false;             ///< its scene is gone or ended: no more inputs
    Replay replay;
    uint64_t directorFrame = 0;  ///< the director's frame count when runFrame last grew
    std::string file;            ///< where it is written ("" until its first outcome)
};

struct State {
    Recording current;
    bool recording = false;
    bool givesUpAtDeath = false;
    std::shared_ptr<const Replay> last;
    std::string lastFile;
    uint64_t serial = 0;
};
State state;

ReplayInput::Phase phaseOf(eng::EventDispatcher::TouchPhase p) {
    switch (p) {
        case eng::EventDispatcher::TouchPhase::Began:
            return ReplayInput::Phase::Began;
        case eng::EventDispatcher::TouchPhase::Moved:
            return ReplayInput::Phase::Moved;
        case eng::EventDispatcher::TouchPhase::Ended:
            return ReplayInput::Phase::Ended;
        case eng::EventDispatcher::TouchPhase::Cancelled:
            return ReplayInput::Phase::Cancelled;
    }
    return ReplayInput::Phase::Cancelled;
}

/// The live run being recorded, while its scene runs and it has not ended.
GameScene* recordedLive() {
    if (!state.recording || state.current.closed) return nullptr;
    GameScene* run = GameScene::MyThis;
    if (run != state.current.run || run->isEnded()) return nullptr;
    return run;
}

void onRunStart(GameScene& run) {
    if (WatchedRun::active()) {
        state.recording = false;
        return;
    }
    // The tutorial is not recorded, nor a stage of the player's own files
    // (they are not the game's content); nothing is left to watch after them.
    if (dynamic_cast<XSYDScene*>(&run) || RunState::instance.practice()) {
        state.recording = false;
        state.last.reset();
        state.lastFile.clear();
        return;
    }
    state.current = Recording{};
    state.current.run = &run;
    Replay& r = state.current.replay;
    r.gameVersion = ReplayContent::gameVersion();
    // (The content's fingerprint is filled in when the replay is kept: the
    // run's first frame does not wait for it.)
    r.givesUpAtDeath = state.givesUpAtDeath;
    ReplayStartState::capture(r);
    state.recording = true;
}

void countFrame(float /*dt*/) {
    GameScene* run = recordedLive();
    if (!run) {
        if (state.recording && GameScene::MyThis != state.current.run) state.current.closed = true;
        return;
    }
    if (!run->isRunning()) return;
    ++state.current.replay.runFrames;
    state.current.directorFrame = eng::Director::getInstance()->getTotalFrames();
}

/// Stamps `in` with the run frame something happening now enters: during a
/// frame (after the counter's update) this frame; between frames the next.
void stampNow(ReplayInput& in) {
    const Recording& c = state.current;
    in.duringFrame =
        eng::Director::getInstance()->getTotalFrames() == c.directorFrame && c.replay.runFrames > 0;
    in.frame = in.duringFrame ? c.replay.runFrames : c.replay.runFrames + 1;
}

void onTouch(int id, eng::EventDispatcher::TouchPhase phase, const eng::Vec2& p) {
    GameScene* run = recordedLive();
    if (!run || !run->isRunning()) return;
    // Input the run's scene cannot hear (a transition into it) changes nothing.
    if (eng::Director::getInstance()->getRunningScene() != run->getScene()) return;
    ReplayInput in;
    stampNow(in);
    in.phase = phaseOf(phase);
    in.touch = id;
    in.x = p.x;
    in.y = p.y;
    state.current.replay.inputs.push_back(in);
}

void onRevive(eng::Ref* /*object*/) {
    if (!recordedLive()) return;
    ReplayInput in;
    stampNow(in);
    in.phase = ReplayInput::Phase::Revive;
    in.touch = -1;
    state.current.replay.inputs.push_back(in);
}

std::string keyOf(const Replay& r) {
    return r.mode == "stage"
               ? "stage-" + std::to_string(r.chapter + 1) + "-" + std::to_string(r.stage)
               : std::string("endless");
}

void prune(const fs::path& dir) {
    std::error_code ec;
    std::vector<std::pair<fs::path, Replay>> replays;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (e.path().extension() != ".json" || !e.is_regular_file(ec)) continue;
        Replay r;
        std::string error;
        if (loadReplay(e.path().string(), r, error)) replays.emplace_back(e.path(), std::move(r));
    }
    if (replays.size() <= kKeepLast) return;
    // Names start with the time and a serial: oldest first.
    std::sort(replays.begin(), replays.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::map<std::string, std::pair<int64_t, fs::path>> best;
    for (const auto& [file, r] : replays) {
        auto [it, added] = best.try_emplace(keyOf(r), r.finalScore(), file);
        if (!added && r.finalScore() > it->second.first) it->second = {r.finalScore(), file};
    }
    for (size_t i = 0; i + kKeepLast < replays.size(); ++i) {
        bool kept = false;
        for (const auto& [key, b] : best) kept = kept || b.second == replays[i].first;
        if (!kept) fs::remove(replays[i].first, ec);
    }
}

std::string newFileName(const Replay& r) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    char name[64];
    std::snprintf(name, sizeof name, "%015lld-%04llu-", static_cast<long long>(ms),
                  static_cast<unsigned long long>(++state.serial % 10000));
    return std::string(name) + keyOf(r) + ".json";
}

}  // namespace

void install() {
    eng::Director* d = eng::Director::getInstance();
    d->getEventDispatcher()->setTouchObserver(onTouch);
    d->getScheduler()->scheduleUpdate(&frameTarget, kFramePriority, false, countFrame);
    GameScene::setRunStartListener(onRunStart);
    auto* nc = eng::NotificationCenter::getInstance();
    nc->removeAllObservers(&frameTarget);
    nc->addObserver(&frameTarget, onRevive, RunNotifications::kHeroReusme);
    state.recording = false;
    state.current = Recording{};
    ReplayContent::prepare();  // ready long before the first replay is kept
}

void setGivesUpAtDeath(bool givesUp) {
    state.givesUpAtDeath = givesUp;
}

void noteOutcome(const GameScene* run, const nlohmann::ordered_json& outcome) {
    if (!state.recording || run != state.current.run) return;
    Recording& c = state.current;
    c.closed = true;
    c.replay.outcome = outcome;
    c.replay.content = ReplayContent::fingerprint();
    auto copy = std::make_shared<Replay>(c.replay);
    state.last = copy;
    const fs::path dir = folder();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (c.file.empty()) c.file = (dir / newFileName(c.replay)).string();
    std::string error;
    if (!eng::writeFileAtomically(c.file, writeReplay(c.replay), &error)) {
        eng::logWarning("ReplayRecorder: the replay is not kept: %s", error.c_str());
        return;
    }
    state.lastFile = c.file;
    prune(dir);
}

std::shared_ptr<const Replay> lastReplay() {
    return state.last;
}

std::string lastReplayFile() {
    return state.lastFile;
}

std::string folder() {
    std::string base = eng::FileUtils::getInstance()->getWritablePath();
    if (base.empty()) base = ".";
    return (fs::path(base) / kFolder).string();
}

void pruneFolder(const std::string& dir) {
    prune(dir);
}

uint64_t runFrame() {
    return state.recording ? state.current.replay.runFrames : 0;
}

}  // namespace ReplayRecorder
