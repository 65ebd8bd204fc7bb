#include "game/net/RunTicket.h"

#include "engine/base/Log.h"
#include "game/core/GameGlobal.h"
#include "game/data/RunState.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/RequestWorker.h"

RunTicket& RunTicket::current() {
    static RunTicket ticket;
    return ticket;
}

void RunTicket::request(int chapter, int stage) {
    send([chapter, stage](int uid, const std::string& skey) {
        return NetRequests::startRun(uid, skey, chapter, stage);
    });
}

void RunTicket::requestDaily() {
    send(NetRequests::startDailyRun);
}

void RunTicket::send(const std::function<std::string(int, const std::string&)>& makePath) {
    reset();
    GameGlobal* g = GameGlobal::getInstance();
    if (!g->net || !g->user || g->user->getUid() <= 0 || g->user->getSkey().empty()) return;
    if (RunState::instance.practice()) return;  // a stage of the player's own files
    state = State::Pending;
    const std::string path = makePath(g->user->getUid(), g->user->getSkey());
    HttpNet* net = g->net;
    RequestWorker::start([net, path] { net->request(path, Endpoint::kStartRun); });
}

void RunTicket::begin(int chapter, int stage) {
    if (state != State::None && !begun) {
        begun = true;
        return;
    }
    request(chapter, stage);
    begun = true;
}

void RunTicket::whenIssued(std::function<void(int)> send) {
    switch (state) {
        case State::None:
            spend();
            send(0);
            return;
        case State::Issued: {
            const int id = runId;
            spend();
            send(id);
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
    std::vector<std::function<void(int)>> ready;
    ready.swap(waiting);
    if (!ready.empty()) spend();
    for (auto& send : ready) send(id);
}

void RunTicket::failed() {
    if (state != State::Pending) return;
    state = State::Failed;
    if (!waiting.empty()) {
        eng::logWarning("RunTicket: the run has no id (StartRun failed); its report is not sent");
        spend();
    }
}

void RunTicket::spend() {
    state = State::None;
    runId = 0;
    revives = 0;
    begun = false;
    waiting.clear();
}

void RunTicket::reset() {
    spend();
}
