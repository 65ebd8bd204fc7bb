/*
 * Turns a finished run into amounts, a server report and a results scene. Figures read from the
 * profile pass through the endless or the stage formula, and makeReport joins the amounts with the
 * user's lists. Both send functions wait for the run's ticket before they queue the report, and a
 * scored challenge run also goes through its replay first. The replay source and the scheduler
 * target of the wait are shared by the whole program, so one wait exists at a time.
 */
#include "game/run/RunResults.h"

#include <algorithm>
#include <memory>

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "game/core/Assists.h"
#include "game/core/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/data/RankInfo.h"
#include "game/data/RunState.h"
#include "game/data/User.h"
#include "game/net/DailyChallenge.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/ReplayUpload.h"
#include "game/net/ReportQueue.h"
#include "game/net/RequestWorker.h"
#include "game/net/RunTicket.h"
#include "game/run/JieSuan.h"
#include "game/run/JieSuanGk.h"

namespace RunResults {

RunFigures figuresFromProfile() {
    RunFigures f;
    GameGlobal* g = GameGlobal::getInstance();
    if (User* u = g->user) {
        f.score = u->getCurrentSroce();
        f.lapDistance = u->getCurrentLuli();
        f.lapLength = u->getZongLuli();
        f.laps = u->getJuliCount();
        f.prizeKind = u->getChouJiangType();
        f.prizeValue = u->getchoujiangDaoju();
    }
    // The role's bonuses come from the global role record, so they are read even without a user.
    f.scoreBonus = g->roleInfo.getDeFenAdd();
    f.moneyBonus = g->roleInfo.getMoneyAdd();
    return f;
}

float lapShare(int lapDistance, int lapLength) {
    // Guards the division: a lap without length counts as no progress.
    if (lapLength <= 0) return 0.f;
    return float(lapDistance) * (kLapUnits / float(lapLength));
}

namespace {
// A base of 200 with 15 percent gives 230.
float withBonus(float base, int percent) {
    return base + base * float(percent) / 100.f;
}
}  // namespace

Amounts endlessAmounts(const RunFigures& f) {
    Amounts a;
    const float s = float(f.score);
    a.finalScore = withBonus(s, f.scoreBonus);
    a.finalScore += lapShare(f.lapDistance, f.lapLength) * kEndlessLapWeight;
    // The lap counter includes the lap being run, whose share was added above: at 3 laps, two full
    // ones are added here.
    a.finalScore += float(f.laps - 1) * kLapUnits;
    a.runScore = s;
    // Coins follow the final score, so the score bonus and the laps raise them too.
    a.coinsEarned = withBonus(a.finalScore / kScorePerCoin, f.moneyBonus);
    return a;
}

Amounts stageAmounts(const RunFigures& f) {
    Amounts a;
    const float s = float(f.score);
    a.finalScore = withBonus(s, f.scoreBonus);
    // The prize is a percentage of the plain run score, not of the score with the role's bonus.
    if (f.prizeKind == kPrizeScore) a.finalScore += s * float(f.prizeValue) / 100.f;
    a.finalScore += lapShare(f.lapDistance, f.lapLength) * kStageLapWeight;
    a.runScore = s;
    const float coins = a.finalScore / kScorePerCoin;
    a.coinsEarned = withBonus(coins, f.moneyBonus);
    // Taken from the coins before the money bonus, so the two percentages add up: 100 coins with a
    // bonus of 10 and a prize of 20 give 130, not 132.
    if (f.prizeKind == kPrizeCoins) a.coinsEarned += coins * float(f.prizeValue) / 100.f;
    return a;
}

int endlessDistance(const RunFigures& f) {
    return int(lapShare(f.lapDistance, f.lapLength) + float(f.laps - 1) * kLapUnits);
}

int starRating(bool won, int pickups) {
    return NetRequests::checkLevel(won, pickups);
}

bool CountUp::tick() {
    if (shown >= target) {
        shown = target;
        return true;
    }
    // The step is a whole 32nd of the target, at least 1. From 0 to 100 it adds 3 a tick, stands
    // at 99 after 33 ticks and is cut to 100 on the next; a target of 10 takes ten ticks.
    shown += float(std::max(1, int(target / 32.f)));
    if (shown >= target) {
        shown = target;
        return true;
    }
    return false;
}

bool updateDailyBest(std::vector<RankInfo>& rows, float finalScore) {
    // An equal score is no new best and changes nothing.
    if (rows.empty() || float(rows[0].getDayly_fraction()) >= finalScore) return false;
    const int best = int(finalScore);
    rows[0].setDayly_fraction(best);
    // The first row's rank is also an index into the same list, so the best is written to both
    // rows: rank 3 updates rows[3] as well. A rank outside the list is skipped, and the rows keep
    // their order.
    const int r = rows[0].getDayly_rank();
    if (r >= 0 && r < int(rows.size())) rows[size_t(r)].setDayly_fraction(best);
    return true;
}

NetRequests::RunReport makeReport(const User& user, const Amounts& amounts) {
    NetRequests::RunReport r;
    r.goods = user.goodsList;
    r.tasks = user.taskList;
    // The cast drops the fraction: 1234.9 is reported as 1234.
    r.fraction = int(amounts.finalScore);
    r.distance = user.getCurrentLuli();
    r.money = int(amounts.coinsEarned);
    r.meat = user.getMeat();
    r.resurrection = user.getFH_Count();
    r.assists = Assists::lastRun().changesPlay();
    r.chapter = GkInfo::currentDGk;
    r.stage = GkInfo::currentXGK;
    r.won = user.getisWin();
    r.stars = user.getXingGK();
    return r;
}

namespace {
/// The session of a report, read on the main thread (the worker touches
/// nothing but the client, which may be called from any thread).
struct Session {
    HttpNet* net = nullptr;
    int uid = 0;
    std::string skey;
};

ReplaySource& replaySource() {
    static ReplaySource source;
    return source;
}

constexpr const char* kReplayWaitKey = "RunResults::waitForReplay";
int replayWaitTarget = 0;  ///< scheduler target of the wait

/// Calls `then` with the replay once the source has it complete, asking once
/// a frame; with "" when it has none or after kReplayWaitFrames frames.
void whenReplayReady(std::function<void(const std::string&)> then) {
    // An empty optional means the replay is not complete yet, while an empty string means there is
    // none, as when no source is set. With an answer at hand, then runs inside this call.
    if (std::optional<std::string> now = replaySource() ? replaySource()() : std::string()) {
        then(*now);
        return;
    }
    auto* scheduler = eng::Director::getInstance()->getScheduler();
    // A new wait replaces one still pending under the same key and target.
    scheduler->unschedule(kReplayWaitKey, &replayWaitTarget);
    auto frames = std::make_shared<int>(0);
    scheduler->schedule(
        [then = std::move(then), frames](float) {
            std::optional<std::string> replay = replaySource() ? replaySource()() : std::string();
            // Counted before the decision, but a replay that arrives on the last frame is still
            // used.
            const bool late = ++*frames >= kReplayWaitFrames;
            if (!replay && !late) return;
            if (!replay)
                eng::logWarning(
                    "RunResults: the run's replay was not complete in time; the "
                    "report goes without it");
            // Unscheduling drops this callback: what it still needs is copied out first.
            const std::function<void(const std::string&)> done = then;
            eng::Director::getInstance()->getScheduler()->unschedule(kReplayWaitKey,
                                                                     &replayWaitTarget);
            done(replay.value_or(std::string()));
        },
        &replayWaitTarget, 0.f, eng::Scheduler::REPEAT_FOREVER, 0.f, false, kReplayWaitKey);
}

Session session() {
    GameGlobal* g = GameGlobal::getInstance();
    Session s;
    s.net = g->net;
    if (g->user) {
        s.uid = g->user->getUid();
        s.skey = g->user->getSkey();
    }
    return s;
}
}  // namespace

void setReplaySource(ReplaySource source) {
    replaySource() = std::move(source);
}

void sendGameOver(const NetRequests::RunReport& report) {
    if (RunState::instance.practice()) return;  // the player's own stage earns nothing
    if (!GameGlobal::getInstance()->net) {
        eng::logWarning("JieSuan: no server client; the run report is not sent");
        return;
    }
    // Kept on disk and sent once the run's id is known (at once, normally;
    // 0 for a run played offline), until the server has answered it. The
    // day's scored challenge run uploads its replay first, in parts.
    const bool withReplay = DailyChallenge::current().runIsScored() && replaySource();
    // Told only after runIsScored() has been read, so that withReplay describes the run just
    // finished.
    DailyChallenge::current().runEnded();
    // The report is captured by copy, since the ticket may answer after the caller's own has gone.
    RunTicket::current().whenIssued([report, withReplay](int runId, const std::string& reportId) {
        auto queueReport = [report, runId, reportId] {
            // The user is read when the report is queued, not when the run ended.
            const Session now = session();
            ReportQueue::current().add(Endpoint::kGameOver, now.uid, runId,
                                       NetRequests::gameOverParam(report), reportId);
        };
        // A replay is uploaded under its run id, so without a positive id the report goes alone.
        if (!withReplay || runId <= 0) {
            queueReport();
            return;
        }
        whenReplayReady([runId, queueReport](const std::string& replay) {
            if (replay.empty()) {
                queueReport();
                return;
            }
            ReplayUpload::send(runId, replay, queueReport);
        });
    });
}

void sendCheckpointOver(const NetRequests::RunReport& report) {
    if (RunState::instance.practice()) {
        eng::logInfo("JieSuanGk: a stage of the player's own files is not reported");
        return;
    }
    if (!GameGlobal::getInstance()->net) {
        eng::logWarning("JieSuanGk: no server client; the stage report is not sent");
        return;
    }
    // A stage report waits for the ticket only, never for a replay.
    RunTicket::current().whenIssued([report](int runId, const std::string& reportId) {
        const Session now = session();
        ReportQueue::current().add(Endpoint::kCheckpointOver, now.uid, runId,
                                   NetRequests::checkpointOverParam(report), reportId);
    });
}

eng::Scene* createResultsScene(int heroKind, int petKind) {
    // A negative chapter means an endless run. Only that screen takes the hero and pet kinds; the
    // stage screen is made without them.
    if (GkInfo::currentDGk < 0) {
        eng::Scene* scene = eng::Scene::create();
        JieSuan* layer = JieSuan::create(heroKind, petKind);
        if (!scene || !layer) return nullptr;
        scene->addChild(layer);
        return scene;
    }
    return JieSuanGk::createScene();
}

}  // namespace RunResults
