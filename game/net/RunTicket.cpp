/*
 * Carries one run's server id and report id from the StartRun request to the run's report. A
 * request makes the ticket pending, and the reply handler then settles it through issued, failed
 * or lost. Depending on the state, whenIssued passes the ids on at once, queues the sender until
 * the answer, or drops it. Handing the ids over spends the ticket, so the next run starts empty.
 */
#include "game/net/RunTicket.h"

#include "engine/base/Log.h"
#include "game/core/GameGlobal.h"
#include "game/data/RunState.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/ReportQueue.h"
#include "game/net/RequestWorker.h"

RunTicket& RunTicket::current() {
    static RunTicket ticket;
    return ticket;
}

void RunTicket::request(int chapter, int stage) {
    send([chapter, stage](int uid, const std::string& skey, const std::string& reportId) {
        return NetRequests::startRun(uid, skey, chapter, stage, reportId);
    });
}

void RunTicket::requestDaily() {
    send(NetRequests::startDailyRun);
}

void RunTicket::send(
    const std::function<std::string(int, const std::string&, const std::string&)>& makePath) {
    // Drops senders still queued for the previous run without calling them. The new report id is
    // drawn before the session check, so a run without StartRun has one too.
    reset();
    reportId = ReportQueue::newId();
    GameGlobal* g = GameGlobal::getInstance();
    if (!g->net || !g->user || g->user->getUid() <= 0 || g->user->getSkey().empty()) return;
    if (RunState::instance.practice()) return;  // a stage of the player's own files
    // Set before the worker starts, because issued, failed and lost ignore an answer in any other
    // state.
    state = State::Pending;
    const std::string path = makePath(g->user->getUid(), g->user->getSkey(), reportId);
    HttpNet* net = g->net;
    RequestWorker::start([net, path] { net->request(path, Endpoint::kStartRun); });
}

void RunTicket::begin(int chapter, int stage) {
    // A ticket no scene holds yet is adopted in any state but None, so a run whose StartRun was
    // lost keeps its report id. A second begin asks for a new ticket.
    if (state != State::None && !begun) {
        begun = true;
        return;
    }
    request(chapter, stage);
    // Must follow request, whose reset clears the flag.
    begun = true;
}

void RunTicket::whenIssued(std::function<void(int, const std::string&)> send) {
    // A run begun without a ticket (none was asked for) still gets a report id.
    const std::string report = reportId.empty() ? ReportQueue::newId() : reportId;
    // Each branch that sends spends the ticket before the callback, so a new request made inside
    // the callback is not wiped afterwards.
    switch (state) {
        case State::None:
        case State::Offline:  // StartRun was lost: the server opens the run from its report
            spend();
            send(0, report);
            return;
        case State::Issued: {
            const int id = runId;
            spend();
            send(id, report);
            return;
        }
        case State::Pending:
            waiting.push_back(std::move(send));
            return;
        case State::Failed:
            eng::logWarning(
                "RunTicket: the run has no id (StartRun failed); its report is not sent");
            spend();
            return;
    }
}

void RunTicket::issued(int id) {
    if (state != State::Pending) return;  // an answer for a ticket already dropped
    state = State::Issued;
    runId = id;
    std::vector<std::function<void(int, const std::string&)>> ready;
    // Swapped out first, since spend empties the queue. With id 41 and one sender queued, the
    // ticket is cleared and the sender gets 41; with none queued, 41 stays for a later whenIssued.
    ready.swap(waiting);
    const std::string report = reportId;
    if (!ready.empty()) spend();
    for (auto& send : ready) send(id, report);
}

void RunTicket::failed() {
    if (state != State::Pending) return;
    state = State::Failed;
    // Queued senders are discarded uncalled. With none queued the state stays Failed, so a later
    // whenIssued drops its sender.
    if (!waiting.empty()) {
        eng::logWarning("RunTicket: the run has no id (StartRun failed); its report is not sent");
        spend();
    }
}

void RunTicket::lost() {
    if (state != State::Pending) return;
    eng::logWarning("RunTicket: StartRun was lost; the run is played offline");
    std::vector<std::function<void(int, const std::string&)>> ready;
    ready.swap(waiting);
    state = State::Offline;
    const std::string report = reportId;
    if (!ready.empty()) spend();
    for (auto& send : ready) send(0, report);
}

void RunTicket::spend() {
    state = State::None;
    runId = 0;
    reportId.clear();
    revives = 0;
    begun = false;
    waiting.clear();
}

void RunTicket::reset() {
    spend();
}
