/*
 * Holds the day's challenge, its board, one downloaded replay and the state of a daily run in one
 * shared object. The request methods go through send(), which builds the path on the calling
 * thread and leaves the HTTP call to a worker. Replies come back through the Arrived methods,
 * which update the fields first and post the notification last. For a run, startRun() clears
 * pending, runStarted() fills it from the reply, and takeRunSetup() moves it on to playing.
 */
#include "game/net/DailyChallenge.h"

#include "engine/services/NotificationCenter.h"
#include "game/core/GameGlobal.h"
#include "game/data/User.h"
#include "game/net/Base64Url.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/ReplyNumbers.h"
#include "game/net/RequestWorker.h"
#include "game/net/RunTicket.h"

namespace {

using eng::Json;
using Value = eng::Json::Value;

constexpr int kThemes = 3;

/// Sends `path` under tag `tag` from a worker thread, when there is a session.
template <typename MakePath>
void send(MakePath makePath, const char* tag) {
    GameGlobal* g = GameGlobal::getInstance();
    if (!g->net || !g->user || g->user->getUid() <= 0 || g->user->getSkey().empty()) return;
    // The path is finished before the thread starts, so the worker does not read the user. The tag
    // travels as a bare pointer and must therefore be a constant that outlives the thread.
    const std::string path = makePath(g->user->getUid(), g->user->getSkey());
    HttpNet* net = g->net;
    RequestWorker::start([net, path, tag] { net->request(path, tag); });
}

DailyChallenge::Setup setupOf(const Value& d) {
    DailyChallenge::Setup s;
    s.theme = ReplyNumbers::clamped(d, "theme", 1, kThemes);
    s.sequence = ReplyNumbers::clamped(d, "sequence", 1, 1000);
    const int64_t seed = Json::getInt64(d, "seed");
    // Values outside the 32-bit range become 0 instead of wrapping: 4294967297 would otherwise
    // turn into seed 1.
    s.seed = seed >= 0 && seed <= 0xffffffffLL ? static_cast<uint32_t>(seed) : 0u;
    s.scored = Json::getInt(d, "scored") != 0;
    return s;
}

DailyBoardRow rowOf(const Value& e) {
    DailyBoardRow r;
    r.name = Json::getString(e, "name");
    r.score = ReplyNumbers::count(e, "score");
    r.place = ReplyNumbers::count(e, "place");
    r.headId = ReplyNumbers::headId(e, "head_id");
    r.assists = Json::getInt(e, "assists") != 0;
    r.runId = ReplyNumbers::count(e, "run_id");
    return r;
}

void post(const char* name) {
    eng::NotificationCenter::getInstance()->postNotification(name);
}

}  // namespace

DailyChallenge& DailyChallenge::current() {
    static DailyChallenge daily;
    return daily;
}

void DailyChallenge::requestChallenge() {
    send(NetRequests::dailyChallenge, Endpoint::kDailyChallenge);
}

void DailyChallenge::requestBoard() {
    send(NetRequests::dailyChallengeRank, Endpoint::kDailyChallengeRank);
}

void DailyChallenge::requestReplay(int runId) {
    // Emptied before asking, so downloadedReplay() cannot return the previous run's bytes while
    // this one is on its way.
    replay.clear();
    send(
        [runId](int uid, const std::string& skey) {
            return NetRequests::dailyChallengeReplay(uid, skey, runId);
        },
        Endpoint::kDailyChallengeReplay);
}

void DailyChallenge::replayArrived(const Value& data) {
    const auto bytes = Base64Url::decode(Json::getString(data, "replay"));
    replay = bytes.value_or(std::string());
    post(DailyNotify::kReplay);
}

void DailyChallenge::replayFailed() {
    replay.clear();
    post(DailyNotify::kReplay);
}

void DailyChallenge::startRun() {
    pending.reset();
    RunTicket::current().requestDaily();
}

std::optional<DailyChallenge::Setup> DailyChallenge::takeRunSetup() {
    // Copied even when pending is empty: a run without a daily setup clears playing this way, and
    // a second call returns nullopt.
    playing = pending;
    pending.reset();
    return playing;
}

void DailyChallenge::challengeArrived(const Value& data) {
    challenge = setupOf(data);
    haveChallenge = true;
    post(DailyNotify::kChallenge);
}

void DailyChallenge::boardArrived(const Value& data) {
    ownRow = rowOf(Json::get(data, "myself"));
    rows.clear();
    const Value& ranks = Json::get(data, "ranks");
    // Without an array the board counts as known but empty, since the old rows are already gone.
    if (ranks.is_array())
        for (const Value& e : ranks) rows.push_back(rowOf(e));
    haveBoard = true;
    post(DailyNotify::kRank);
}

void DailyChallenge::runStarted(const Value& data) {
    const Value& d = Json::get(data, "daily");
    if (!d.is_object()) {
        pending.reset();
        return;
    }
    pending = setupOf(d);
    // The attempt is spent from now on, whatever becomes of the run.
    challenge = *pending;
    // Only today's copy is marked as used; pending keeps the reply's flag. With scored 1,
    // scoredLeft() is false from here on, while runIsScored() becomes true once the scene takes
    // the setup.
    challenge.scored = false;
}

void DailyChallenge::reset() {
    *this = DailyChallenge();
}
