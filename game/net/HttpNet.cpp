/*
 * Sends the game's GET requests and turns the replies into recorded outcomes, changed game state
 * and notifications. request() wraps path and tag in a Sent, send() passes it to the transport or
 * the HTTP client, and handle() sorts the result into lost, session expired, refused or
 * successful. A lost or expired request may go through send() once more with attempt 1; otherwise
 * settle() records the outcome before the screens are told. The outcome maps, held and renewing
 * have no lock and belong to the main thread.
 */
#include "game/net/HttpNet.h"

#include <climits>
#include <cstdint>

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/services/HttpClient.h"
#include "engine/services/NotificationCenter.h"
#include "game/core/GameGlobal.h"
#include "game/data/PetInfo.h"
#include "game/data/RoleInfo.h"
#include "game/data/StorageKeys.h"
#include "game/data/User.h"
#include "game/data/UserUtils.h"
#include "game/net/DailyChallenge.h"
#include "game/net/LastProfile.h"
#include "game/net/NetNames.h"
#include "game/net/NetReplies.h"
#include "game/net/NetRequests.h"
#include "game/net/ReplayUpload.h"
#include "game/net/ReportQueue.h"
#include "game/net/RunTicket.h"
#include "game/net/SecretMask.h"

namespace {

void post(const char* name) {
    eng::NotificationCenter::getInstance()->postNotification(name);
}

}  // namespace

HttpNet::HttpNet() : alive(std::make_shared<HttpNet*>(this)) {}

// Callbacks still under way share ownership of the pointer cell, so the cell outlives this object
// and they read null from it.
HttpNet::~HttpNet() {
    *alive = nullptr;
}

std::string HttpNet::getURL(const std::string& path) const {
    return baseUrl + path;
}

std::string HttpNet::redact(const std::string& text) {
    // The device id identifies the install: it is kept out of the log as well.
    return SecretMask::mask(text);
}

namespace {

// Requests whose repeat after a loss cannot pay twice (see HttpNet.h).
bool safeToRepeat(const std::string& tag) {
    for (const char* t : {Endpoint::kHeartBeat, Endpoint::kCountdown, Endpoint::kRank,
                          Endpoint::kBuyCoin, Endpoint::kGiftPacks, Endpoint::kGameOver,
                          Endpoint::kCheckpointOver, Endpoint::kRevive, Endpoint::kStartRun})
        if (tag == t) return true;
    return false;
}

// Requests that still go out while offline: the ways in, the heartbeat that
// finds the server again, and the run reports (kept until answered).
bool sentWhileOffline(const std::string& tag) {
    for (const char* t : {Endpoint::kLogin, Endpoint::kAutoRegister, Endpoint::kRegister,
                          Endpoint::kHeartBeat, Endpoint::kGameOver, Endpoint::kCheckpointOver})
        if (tag == t) return true;
    return false;
}

bool isRunReport(const std::string& tag) {
    return tag == Endpoint::kGameOver || tag == Endpoint::kCheckpointOver;
}

bool carriesSession(const std::string& tag) {
    return tag != Endpoint::kLogin && tag != Endpoint::kAutoRegister && tag != Endpoint::kRegister;
}

}  // namespace

void HttpNet::request(const std::string& path, const std::string& tag) {
    send(Sent{path, tag});
}

void HttpNet::send(const Sent& sent) {
    if (offline.load() && !sentWhileOffline(sent.tag)) {
        // Known to be unreachable: lost at once (on the main thread, as replies are).
        eng::logInfo("HttpNet: offline; %s not sent", sent.tag.c_str());
        Sent failed = sent;
        // Marks the one repeat as used. Otherwise handle() would send a repeatable tag such as
        // Rank again, only for it to fail here a second time.
        failed.attempt = 1;
        std::shared_ptr<HttpNet*> target = alive;
        // Queued rather than handled here, because send() may be on a worker thread while handle()
        // changes state that has no lock.
        eng::Director::getInstance()->getScheduler()->performFunctionInMainThread([target, failed] {
            if (HttpNet* net = *target) net->handle(failed, 0, "");
        });
        return;
    }
    const std::string url = getURL(sent.path);
    eng::logDebug("%s", redact(url).c_str());
    if (transport) {
        transport(url, sent.tag);
        return;
    }
    eng::HttpRequest req;
    req.setUrl(url);
    req.setRequestType(eng::HttpRequest::Type::GET);
    req.setTag(sent.tag);
    req.setConnectTimeout(kConnectTimeoutSeconds);
    std::shared_ptr<HttpNet*> target = alive;
    // The request is captured by value, since the caller's object may be gone when the reply
    // comes. Its path and attempt decide in handle() whether it can be sent again.
    eng::HttpClient::getInstance()->send(req, [target, sent](const eng::HttpResponse& reply) {
        HttpNet* net = *target;
        if (!net) return;
        eng::logDebug("HttpNet::response code=%d", static_cast<int>(reply.getResponseCode()));
        net->handle(sent, reply.getResponseCode(), reply.getResponseData());
    });
}

void HttpNet::response(eng::HttpClient* client, const eng::HttpResponse* reply) {
    if (!reply) {
        eng::logWarning("HttpNet::response() res=NULL");
        return;
    }
    handleReply(reply->getHttpRequest().getTag(), reply->getResponseCode(),
                reply->getResponseData());
}

// With an empty path a lost Rank goes straight to offline and a ret 2 straight to onError(), and a
// run report's answer does not reach the ReportQueue.
void HttpNet::handleReply(const std::string& tag, long status, const std::string& body) {
    eng::logDebug("HttpNet::response code=%d", static_cast<int>(status));
    handle(Sent{"", tag}, status, body);
}

// A tag with no recorded answer gives code 0, the same as success; finished() returning 0 tells
// the two apart.
HttpNet::Outcome HttpNet::outcome(const std::string& tag) const {
    auto it = outcomes.find(tag);
    return it == outcomes.end() ? Outcome{} : it->second;
}

int HttpNet::finished(const std::string& tag) const {
    auto it = finishedCount.find(tag);
    return it == finishedCount.end() ? 0 : it->second;
}

void HttpNet::finish(const std::string& tag, int code, const std::string& message) {
    outcomes[tag] = Outcome{code, message};
    ++finishedCount[tag];
}

void HttpNet::setOffline(bool on) {
    // The exchange sets the flag and yields the old value in one step, so several losses in a row
    // log and post only once.
    if (offline.exchange(on) == on) return;
    eng::logWarning(on ? "HttpNet: the server cannot be reached; playing offline"
                       : "HttpNet: the server answers again");
    post(NetNotify::kConnectionChanged);
}

// The queue is given the path to match the answer to its report, and hears losses and refusals as
// well as successes.
void HttpNet::settle(const Sent& sent, int code, const std::string& message) {
    finish(sent.tag, code, message);
    if (isRunReport(sent.tag) && !sent.path.empty())
        ReportQueue::current().answered(sent.path, code, message);
}

void HttpNet::handle(const Sent& sent, long status, const std::string& body) {
    const std::string& tag = sent.tag;
    eng::Json::Value root;
    bool ours = status == 200;
    if (!ours) {
        eng::logWarning(
            "HttpNet::response(). res->getResponseCode()!=200,res->getResponseCode()!=%d",
            static_cast<int>(status));
    } else {
        std::string parseError;
        const bool parsed = eng::Json::tryParse(body, root, parseError);
        if (!parsed) eng::logWarning("HttpNet::response %s: %s", tag.c_str(), parseError.c_str());
        eng::logDebug("%s", redact(body).c_str());
        // A ret beyond int would otherwise read as 0, a success.
        const eng::Json::Value& retValue = eng::Json::get(root, "ret");
        const int64_t ret64 = eng::Json::asInt64(retValue, INT64_MAX);
        // Status 200 alone is not enough. The sign-in page of a public Wi-Fi may also answer 200,
        // but its HTML does not parse as JSON, so the request counts as lost and not as answered.
        ours = parsed && root.is_object() && eng::Json::isInt(retValue) && ret64 >= INT_MIN &&
               ret64 <= INT_MAX;
        // Not a reply of ours: handled like a failed request of the same tag.
        if (!ours)
            eng::logWarning(
                "HttpNet::response(): %s reply is not a JSON object with an integer ret",
                tag.c_str());
    }
    if (ours) setOffline(false);
    if (!ours) {
        // The silent login returns before settle() whether it is lost or answered, so the recorded
        // outcome of the Login tag stays as it was and no login notification is posted from here.
        if (sent.relogin) {
            setOffline(true);
            onRenewFailed();
            return;
        }
        // A Rank lost with attempt 0 goes out again with attempt 1. Lost a second time, it falls
        // through: the client goes offline, the outcome becomes 200 and onTransportFailure() runs.
        if (!sent.path.empty() && sent.attempt == 0 && safeToRepeat(tag)) {
            eng::logInfo("HttpNet: %s was lost; sent once more", tag.c_str());
            Sent again = sent;
            again.attempt = 1;
            send(again);
            return;
        }
        setOffline(true);
        settle(sent, kLost, "");
        onTransportFailure(tag);
        return;
    }
    const int ret = eng::Json::getInt(root, "ret");
    const std::string desc = eng::Json::getString(root, "desc");
    if (sent.relogin) {
        if (ret == 0)
            onRenewed(eng::Json::get(root, "data"));
        else
            onRenewFailed();
        return;
    }
    // A repeat answered with ret 2 again has attempt 1, skips this block and ends as an error, so
    // a key that keeps being refused cannot cause an endless round of logins.
    if (ret == kSessionExpired && !sent.path.empty() && sent.attempt == 0 && carriesSession(tag)) {
        Sent again = sent;
        again.expiredText = desc;
        // Sent under a key the client has replaced since: the current one is
        // live, so only the request goes again (another login would replace
        // the key once more under the requests still on their way).
        User* u = GameGlobal::getInstance()->user;
        // If the request left with key A and the user now has key B, the rebuilt path differs and
        // goes out at once. If the key is still A, the paths match and a login is needed. While a
        // login is already running the path is left alone, so the request joins held.
        const std::string current =
            u && !renewing ? NetRequests::renewSession(sent.path, u->getUid(), u->getSkey())
                           : sent.path;
        if (current != sent.path) {
            again.path = current;
            again.attempt = 1;
            send(again);
            return;
        }
        renewSession(std::move(again));
        return;
    }
    // Recorded before the notifications below, so a screen that reacts to one already finds this
    // answer in outcome().
    settle(sent, ret, ret == 0 ? "" : desc);
    if (ret != 0) {
        eng::logInfo("HttpNet::response(). error ret=%d", ret);
        onError(tag, ret, desc);
        return;
    }
    onSuccess(tag, eng::Json::get(root, "data"));
}

void HttpNet::renewSession(Sent sent) {
    // Added before the check, so expired requests share one login: of three, the first starts it
    // and the other two only wait.
    held.push_back(std::move(sent));
    if (renewing) return;
    GameGlobal* g = GameGlobal::getInstance();
    User* u = g->user;
    std::string path;
    // Such a user logs in with getJdUID() and the platform password; everyone else needs both a
    // saved user and a saved password, or path stays empty.
    if (u && u->getIsShowMore() == 2 && !u->getJdUID().empty()) {
        path = NetRequests::login(u->getJdUID(), platformPassword, g->imei);
    } else {
        const std::string user = UserUtils::getStringKeyForValue(StorageKeys::kUser);
        const std::string password = UserUtils::getStringKeyForValue(StorageKeys::kPassword);
        if (!user.empty() && !password.empty()) path = NetRequests::login(user, password, g->imei);
    }
    if (path.empty()) {
        eng::logWarning("HttpNet: the session expired and no account is saved to log in again");
        // This also empties held, so the request just added gets its ret 2 instead of waiting for
        // a login that was not sent.
        onRenewFailed();
        return;
    }
    eng::logInfo("HttpNet: the session expired; logging in again");
    renewing = true;
    Sent login{path, Endpoint::kLogin};
    // Routes the reply to onRenewed() or onRenewFailed() instead of the normal login handling.
    login.relogin = true;
    send(login);
}

void HttpNet::onRenewed(const eng::Json::Value& data) {
    renewing = false;
    // The new uid and key must be in the profile before the loop below, which writes them into
    // each held path.
    NetReplies::applyRenewedSession(data);
    User* u = GameGlobal::getInstance()->user;
    std::vector<Sent> again;
    // Leaves held empty before sending, so a request held later belongs to the next login and
    // cannot disturb the loop.
    again.swap(held);
    for (Sent& s : again) {
        s.path = NetRequests::renewSession(s.path, u->getUid(), u->getSkey());
        // The renewal uses up the one repeat: another loss or ret 2 is final for this request.
        s.attempt = 1;
        send(s);
    }
}

// Reached when the login was lost, refused or impossible. Each held request ends with code 2 and
// the text of its own refusal, not with the login's error.
void HttpNet::onRenewFailed() {
    renewing = false;
    std::vector<Sent> failed;
    failed.swap(held);
    for (const Sent& s : failed) {
        settle(s, kSessionExpired, s.expiredText);
        onError(s.tag, kSessionExpired, s.expiredText);
    }
}

void HttpNet::resumeSession() {
    User* u = GameGlobal::getInstance()->user;
    // Without a uid and key there is no session to check. Otherwise the heartbeat goes through
    // request() with its path, which is what lets a ret 2 lead to renewSession().
    if (!u || u->getUid() <= 0 || u->getSkey().empty()) return;
    request(NetRequests::heartBeat(u->getUid(), u->getSkey(), RoleInfo::getCurrentRole(),
                                   PetInfo::getSelectPet(), u->getMeat()),
            Endpoint::kHeartBeat);
}

// The loss is already recorded by settle(); this releases whatever waits for the reply. Tags
// outside the chain post nothing here and show the loss only through outcome() and finished().
void HttpNet::onTransportFailure(const std::string& tag) {
    GameGlobal* g = GameGlobal::getInstance();
    if (tag == Endpoint::kLogin || tag == Endpoint::kAutoRegister || tag == Endpoint::kRegister) {
        g->serverCode = 200;
        post(NetNotify::kLoginError);
    } else if (tag == Endpoint::kBuyPet) {
        g->serverCode = 200;
        post(NetNotify::kReloadPet);
    } else if (tag == Endpoint::kStartRun) {
        RunTicket::current().lost();
        post(NetNotify::kRunStart);
    } else if (tag == Endpoint::kRevive) {
        post(NetNotify::kRevive);
    } else if (tag == Endpoint::kDailyChallengeUpload) {
        ReplayUpload::answered(false);
    } else if (tag == Endpoint::kDailyChallengeReplay) {
        DailyChallenge::current().replayFailed();
    } else if (tag == Endpoint::kDailyChallenge) {
        post(DailyNotify::kChallenge);
    } else if (tag == Endpoint::kDailyChallengeRank) {
        post(DailyNotify::kRank);
    }
}

void HttpNet::onError(const std::string& tag, int ret, const std::string& desc) {
    struct ErrorRoute {
        const char* tag;
        bool keepsCode;
        const char* notification;
    };
    static constexpr ErrorRoute kRoutes[] = {
        {Endpoint::kModifyInfo, true, NetNotify::kChangeSettingsErr},
        {Endpoint::kRoleUpgrade, true, NetNotify::kUpgradeErr},
        {Endpoint::kPetUpgrade, true, NetNotify::kPetUpgradeErr},
        {Endpoint::kLoginReward, true, NetNotify::kDayShopErr},
        {Endpoint::kRank, true, NetNotify::kGetRank},
        {Endpoint::kLogin, true, NetNotify::kLoginError},
        {Endpoint::kBuyPet, true, NetNotify::kReloadPet},
        {Endpoint::kUnlockCheckpoint, false, NetNotify::kUnlockErrMessage},
        // Refused registrations reach the screens too (their text under "提示").
        {Endpoint::kAutoRegister, true, NetNotify::kLoginError},
        {Endpoint::kRegister, true, NetNotify::kLoginError},
        {Endpoint::kStartRun, false, NetNotify::kRunStart},
        {Endpoint::kRevive, false, NetNotify::kRevive},
        {Endpoint::kGameOver, false, NetNotify::kRunReported},
        {Endpoint::kCheckpointOver, false, NetNotify::kRunReported},
        {Endpoint::kDailyChallenge, false, DailyNotify::kChallenge},
        {Endpoint::kDailyChallengeRank, false, DailyNotify::kRank},
    };
    // The ticket is updated before the table is searched, so a screen reacting to the StartRun
    // notification sees its new state. The upload and replay tags have no row below;
    // replayFailed() posts its own notification.
    if (tag == Endpoint::kStartRun) RunTicket::current().failed();
    if (tag == Endpoint::kDailyChallengeUpload) ReplayUpload::answered(false);
    if (tag == Endpoint::kDailyChallengeReplay) DailyChallenge::current().replayFailed();
    for (const ErrorRoute& route : kRoutes) {
        if (tag != route.tag) continue;
        // Rows with false leave serverCode and serverMessage at their earlier values, so for those
        // tags the answer has to be read through outcome().
        if (route.keepsCode) {
            GameGlobal* g = GameGlobal::getInstance();
            g->serverCode = ret;
            g->serverMessage = desc;
        }
        post(route.notification);
        return;
    }
}

void HttpNet::onSuccess(const std::string& tag, const eng::Json::Value& data) {
    if (tag == Endpoint::kAutoRegister || tag == Endpoint::kRegister) {
        // The screen that asked tells the player when it could not be saved
        // (AccountSaveNotice).
        saveRegisterInfo(data);
        post(tag == Endpoint::kAutoRegister ? NetNotify::kAutoRegister : NetNotify::kRegister);
        // A registration stops here: it stores the account but does not touch the kept profile or
        // the report queue, which wait for a login.
        return;
    }
    NetReplies::apply(tag, data);
    // Every answer may change the profile: the kept copy follows (written
    // only when it changed).
    LastProfile::save(tag == Endpoint::kLogin ? &data : nullptr);
    // A server account is logged in: its reports are kept until credited.
    if (tag == Endpoint::kLogin) ReportQueue::current().setEnabled(true);
    // Comes after setEnabled(), so the queue is already switched on when the first login sends
    // what it keeps.
    if (tag == Endpoint::kLogin || tag == Endpoint::kHeartBeat) ReportQueue::current().sendAll();
}

// renewSession() reads the user and password back from these same keys for its silent login, so
// the keys must be changed in both places together.
void HttpNet::saveRegisterInfo(const eng::Json::Value& data) {
    UserUtils::setIntKeyForValue(StorageKeys::kUid, eng::Json::getInt(data, "uid"));
    UserUtils::setStringKeyForValue(StorageKeys::kUser, eng::Json::getString(data, "user"));
    UserUtils::setStringKeyForValue(StorageKeys::kPassword, eng::Json::getString(data, "password"));
}
