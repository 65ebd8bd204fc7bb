/*
 * Watches the running game from a scheduled callback and turns each run into a report entry. While
 * a run is live, its state is copied into recorder.last; when it ends or its scene is replaced,
 * that copy moves to recorder.done and goes to the replay recorder. Figures from a results screen
 * are added to the newest entry afterwards, and its outcome is sent again. install must come
 * first, since it clears the state and starts the watcher; write and runs read the same state at
 * any later time.
 */
#include "game/app/GameReport.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Log.h"
#include "game/actors/BaseHero.h"
#include "game/core/GameGlobal.h"
#include "game/core/GameRandom.h"
#include "game/core/ScreenNames.h"
#include "game/data/GkInfo.h"
#include "game/data/User.h"
#include "game/replay/ReplayRecorder.h"
#include "game/run/GameScene.h"
#include "game/run/InfiniteLayer.h"
#include "game/run/JieSuan.h"
#include "game/run/JieSuanGk.h"
#include "game/tutorial/XSYDScene.h"

namespace GameReport {
namespace {

constexpr const char* kWatchKey = "GameReport::watch";
int watchTarget = 0;  ///< scheduler target of the watcher

// Either live is null, or last describes live. Once recorded is true, last is already in done and
// is no longer refreshed.
struct Recorder {
    std::vector<RunReport> done;
    GameScene* live = nullptr;          ///< the run being watched
    RunReport last;                     ///< its state on the last frame seen
    bool recorded = false;              ///< its entry is in `done`
    const GameScene* closed = nullptr;  ///< the run of done.back() (compared only)
    int launchFrames = 0;
};
Recorder recorder;

nlohmann::ordered_json toJson(const RunReport& r);

/// `run`'s entry is final (or final until its results show): its replay
/// records it as what the run reached.
void entryClosed(const GameScene* run, const RunReport& r) {
    recorder.closed = run;
    ReplayRecorder::noteOutcome(run, toJson(r));
}

RunReport snapshot(GameScene& run, int frames, bool diedBefore) {
    RunReport r;
    const bool tutorial = dynamic_cast<XSYDScene*>(&run) != nullptr;
    // The tutorial test comes first, so that scene is reported as "tutorial" whatever currentDGk
    // holds.
    r.mode = tutorial ? "tutorial" : GkInfo::currentDGk < 0 ? "endless" : "stage";
    r.chapter = GkInfo::currentDGk;
    r.stage = GkInfo::currentXGK;
    r.frames = frames;
    r.seed = GameRandom::getSeed();
    GameGlobal* g = GameGlobal::getInstance();
    r.score = g->getScore();
    if (User* u = g->user) {
        r.won = u->getisWin();
        r.revives = u->getFH_Count();
    }
    r.finished = tutorial && r.won;
    r.ended = run.isEnded();
    // Death sticks: a hero revived after dying still reports dead, because the previous frame's
    // value is carried in.
    r.dead = diedBefore || (run.hero && run.hero->getSiWang());
    // Must run before the star rating below, which reads pickups.
    if (InfiniteLayer* hud = run.infiniteLayer) {
        r.distance = hud->getLuLI();
        r.laps = hud->getLapCount();
        r.pickups = hud->get_jd_xing();
        r.ticks = static_cast<int>(hud->getTicks());
    }
    r.assists = run.getAssists();
    // The star rating of a won stage: up to 200 pickups 1, up to 399 2, else 3.
    if (r.won) r.stars = r.pickups <= 200 ? 1 : r.pickups <= 399 ? 2 : 3;
    r.coins = run.coinCount;
    r.kills = run.killCount;
    return r;
}

// Works from the last snapshot and only passes the scene pointer on without reading through it, as
// the scene may already be gone.
void closeLive() {
    if (recorder.live && !recorder.recorded) {
        recorder.done.push_back(recorder.last);
        entryClosed(recorder.live, recorder.last);
    }
    recorder.live = nullptr;
    recorder.recorded = false;
}

/// The figures of the results screen on show, into the run it follows.
void noteResults() {
    // A resultScore of 0 or more marks the entry as filled, so the figures are taken once and
    // later frames leave them alone.
    if (recorder.done.empty() || recorder.done.back().resultScore >= 0) return;
    RunReport& r = recorder.done.back();
    if (JieSuan* endless = JieSuan::MyThis) {
        r.resultScore = static_cast<int>(endless->finalScore);
        r.resultGold = static_cast<int>(endless->coinsEarned);
    } else if (JieSuanGk* stage = JieSuanGk::MyThis) {
        r.resultScore = static_cast<int>(stage->finalScore);
        r.resultGold = static_cast<int>(stage->coinsEarned);
    }
    // Sends the outcome a second time, now with "results", the key DailyReplays waits for before
    // it hands out the replay.
    if (r.resultScore >= 0) ReplayRecorder::noteOutcome(recorder.closed, toJson(r));
}

void watch(float /*dt*/) {
    ++recorder.launchFrames;
    noteResults();
    GameScene* run = GameScene::MyThis;
    if (run != recorder.live) {
        closeLive();
        recorder.live = run;
        // Clears the frame count and the death flag too; both are carried from snapshot to
        // snapshot and would otherwise leak into the new run.
        recorder.last = {};
    }
    if (!run || recorder.recorded) return;
    recorder.last = snapshot(*run, recorder.last.frames + 1, recorder.last.dead);
    // An ended run is stored while its scene is still up. From then on the check above stops
    // further snapshots, so the frame count stays at the end of the run.
    if (run->isEnded()) {
        recorder.done.push_back(recorder.last);
        recorder.recorded = true;
        entryClosed(run, recorder.last);
    }
}

// An ordered_json keeps the keys in the order they are assigned here.
nlohmann::ordered_json toJson(const RunReport& r) {
    nlohmann::ordered_json j;
    j["mode"] = r.mode;
    j["chapter"] = r.chapter;
    j["stage"] = r.stage;
    j["frames"] = r.frames;
    j["won"] = r.won;
    j["dead"] = r.dead;
    j["ended"] = r.ended;
    j["score"] = r.score;
    j["distance"] = r.distance;
    j["laps"] = r.laps;
    j["pickups"] = r.pickups;
    j["stars"] = r.stars;
    j["coins"] = r.coins;
    j["kills"] = r.kills;
    j["revives"] = r.revives;
    j["seed"] = r.seed;
    j["ticks"] = r.ticks;
    j["assisted"] = r.assists.changesPlay();
    j["assists"] = {{"game_speed", r.assists.speedPercent},
                    {"jump_grace_ms", r.assists.jumpGraceMs},
                    {"jump_buffer_ms", r.assists.jumpBufferMs},
                    {"hold_jump_to_fly", r.assists.holdJumpToFly},
                    {"reduce_flashing", r.assists.reduceFlashing},
                    {"reduce_shake", r.assists.reduceShake}};
    if (r.mode == "tutorial") j["finished"] = r.finished;
    if (r.resultScore >= 0) j["results"] = {{"final_score", r.resultScore}, {"gold", r.resultGold}};
    return j;
}

}  // namespace

void install() {
    recorder = Recorder{};
    // The address of watchTarget only identifies the callback to the scheduler; its value is not
    // read.
    eng::Director::getInstance()->getScheduler()->schedule(
        watch, &watchTarget, 0.f, eng::Scheduler::REPEAT_FOREVER, 0.f, false, kWatchKey);
}

std::vector<RunReport> runs() {
    std::vector<RunReport> all = recorder.done;
    // A run still in progress is appended to the returned copy only; one already recorded is in
    // done and would appear twice.
    if (recorder.live && !recorder.recorded) all.push_back(recorder.last);
    return all;
}

// Gives the replay of an unfinished run its latest state without closing the entry, so watching
// can go on.
void finishRecording() {
    if (recorder.live && !recorder.recorded)
        ReplayRecorder::noteOutcome(recorder.live, toJson(recorder.last));
}

int framesSinceLaunch() {
    return recorder.launchFrames;
}

bool write(const std::string& file, bool withLastRun) {
    const std::vector<RunReport> all = runs();
    nlohmann::ordered_json j;
    if (withLastRun) {
        RunReport last = all.empty() ? RunReport{} : all.back();
        // Changes only the copy: after 900 frames since launch with a 600-frame run, the top level
        // says 900 and the entry under "runs" says 600. With no run at all, the top level shows a
        // default report.
        last.frames = recorder.launchFrames;
        j = toJson(last);
    }
    j["scene"] = ScreenNames::currentScreenName();
    nlohmann::ordered_json profile;
    const User* u = GameGlobal::getInstance()->user;
    profile["uid"] = u ? u->getUid() : 0;
    profile["gold"] = u ? u->getMoney() : 0;
    profile["diamonds"] = u ? u->getCoin() : 0;
    profile["meat"] = u ? u->getMeat() : 0;
    profile["best_score"] = u ? u->getLsSroce() : 0;
    j["profile"] = profile;
    j["runs"] = nlohmann::ordered_json::array();
    for (const RunReport& r : all) j["runs"].push_back(toJson(r));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        eng::logError("GameReport: cannot write the report %s", file.c_str());
        return false;
    }
    out << j.dump(2) << '\n';
    return bool(out);
}

}  // namespace GameReport
