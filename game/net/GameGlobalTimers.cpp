// The three background timers of GameGlobal and their worker threads.

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/services/NotificationCenter.h"
#include "game/core/GameGlobal.h"
#include "game/data/PetInfo.h"
#include "game/data/RoleInfo.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/RequestWorker.h"

namespace {

// A timer is found again by its key together with the target object, so each stop method must pass
// the same key and the same this as its start method.
constexpr const char* kBeatKey = "update_beat";
constexpr const char* kMeatKey = "daojishi";
constexpr const char* kRankKey = "rankTime";

eng::Scheduler* scheduler() {
    return eng::Director::getInstance()->getScheduler();
}

void post(const char* name) {
    eng::NotificationCenter::getInstance()->postNotification(name);
}

}  // namespace

void GameGlobal::startBeat() {
    scheduler()->schedule([this](float dt) { update_beat(dt); }, this, kBeatInterval,
                          eng::Scheduler::REPEAT_FOREVER, 0.f, false, kBeatKey);
}

void GameGlobal::stopBeat() {
    scheduler()->unschedule(kBeatKey, this);
}

void GameGlobal::update_beat(float dt) {
    RequestWorker::start([] { thread_beat(); });
}

void GameGlobal::startTime() {
    scheduler()->schedule([this](float dt) { daojishi(dt); }, this, kMeatInterval,
                          eng::Scheduler::REPEAT_FOREVER, 0.f, false, kMeatKey);
}

void GameGlobal::closeTime() {
    scheduler()->unschedule(kMeatKey, this);
}

// One tick of the meat countdown. With getNextTime() at 1 and getInitTime() at 300, the tick
// reaches 0, restarts at 300 and adds one meat if the player is below kMeatRefillCap. At the cap
// the countdown still restarts and the Countdown request still goes out; only the meat and its
// notification are skipped.
void GameGlobal::daojishi(float dt) {
    user->setNextTime(user->getNextTime() - 1);
    if (user->getNextTime() < 1) {
        user->setNextTime(user->getInitTime());
        if (user->getMeat() < kMeatRefillCap) {
            user->setMeat(user->getMeat() + 1);
            post(NetNotify::kChangeToPlayer);
        }
        RequestWorker::start([] { thread_huoqurou(); });
    }
    post(NetNotify::kChangTime);
}

void GameGlobal::startRank() {
    scheduler()->schedule([this](float dt) { rankTime(dt); }, this, kRankInterval,
                          eng::Scheduler::REPEAT_FOREVER, 0.f, false, kRankKey);
}

void GameGlobal::stopRank() {
    scheduler()->unschedule(kRankKey, this);
}

// Works like daojishi() but changes no balance: at zero it restarts from getRankcountdown() and
// asks for the ranking. The tick notification follows the restart, so listeners see the new value
// and not 0.
void GameGlobal::rankTime(float dt) {
    setRankcd(getRankcd() - 1);
    if (getRankcd() < 1) {
        setRankcd(getRankcountdown());
        RequestWorker::start([] { rank_thread(); });
    }
    post(NetNotify::kChangRankTime);
}

// Runs on a worker thread. The uid and key are read anew for each beat, so a beat after a session
// renewal carries the new key. HttpNet lets this tag through while offline, which makes the beat
// the regular way back online.
void GameGlobal::thread_beat() {
    GameGlobal* g = getInstance();
    g->net->request(
        NetRequests::heartBeat(g->user->getUid(), g->user->getSkey(), RoleInfo::getCurrentRole(),
                               PetInfo::getSelectPet(), g->user->getMeat()),
        Endpoint::kHeartBeat);
}

// Unlike the beat, this request is failed by HttpNet without being sent while the client is
// offline.
void GameGlobal::thread_huoqurou() {
    GameGlobal* g = getInstance();
    g->net->request(NetRequests::countdown(g->user->getUid(), g->user->getSkey()),
                    Endpoint::kCountdown);
}

void GameGlobal::rank_thread() {
    GameGlobal* g = getInstance();
    g->net->request(NetRequests::rank(g->user->getUid(), g->user->getSkey()), Endpoint::kRank);
}
