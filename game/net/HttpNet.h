#pragma once
// The one client of the game server: turns an endpoint path with its query
// into an HTTP GET on the engine's HTTP client, and handles every reply
// (`response`) on the main thread: checks it, writes what it carries into the
// profile and GameGlobal's lists, and posts the notification the waiting
// screen answers (names in NetNames.h).
//
// Threads: `request` may be called from any thread (it keeps no state between
// calls and builds its own request object); the replies, and so `response`,
// run on the main thread.
//
// Logging: request URLs and reply bodies are logged with the session key, any
// password and the device id masked (see `redact`).
//
// Sessions. A reply with ret 2 (the key expired or a newer login replaced it)
// to any request that carries a session is not shown: the client logs in
// again with the saved account (or the platform account) and sends that
// request once more under the new key. This is safe for every request: the
// server refuses a stale key before it changes anything. Only when the new
// login fails do the held requests get their ret 2 after all. Returning from
// the background (`resumeSession`) sends a heartbeat at once, which renews an
// expired session the same way.
//
// Lost requests (no reply, or not a reply of ours) are sent once more only
// when repeating them cannot pay twice: the reads (HeartBeat, Countdown,
// Rank), the deliveries of confirmed payments (BuyCoin, GiftPacks: each
// payment is delivered once, a repeat finds the next one or none), the run
// reports (one credit per run id, a repeat gets the first answer), Revive
// (numbered per run) and StartRun (it carries the id of the run's report, so
// a repeat is answered with the same run). Purchases and claims are not repeated: their screens
// report the failure instead.
//
// Offline. A request lost for good (no reply even when sent once more) puts
// the client offline; any reply of ours puts it back online (each change
// posts "connectionchanged"). While offline, every request that needs the
// server to act for the player (purchases, upgrades, claims, ranking, the
// run's id, ...) fails at once as lost, without waiting for a connection
// that is not there: the screens say "网络不稳定" straight away. Logins,
// registrations, HeartBeat (which finds the server again) and the run
// reports (kept in the ReportQueue) still go out.
//
// Run reports. The answer to a report of the ReportQueue goes back to it;
// after every successful Login and HeartBeat the queue sends what it keeps,
// and the last known profile is saved (LastProfile.h).
//
// Outcomes. Each endpoint's last outcome (`outcome`) is kept apart, so a
// screen decides from the answer to its own request; `GameGlobal::serverCode`
// is still written where the screens of old read it.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/services/Json.h"

namespace eng {
class HttpClient;
class HttpResponse;
}  // namespace eng

class HttpNet : public eng::Ref {
public:
    /// Settings with their defaults (the deployment overrides them).
    static constexpr const char* kDefaultBaseUrl = "http://127.0.0.1:8080/";
    static constexpr const char* kDefaultPlatformPassword = "731946";
    static constexpr int kConnectTimeoutSeconds = 10;

    /// How a request ended: 0 success, 200 lost (no reply or not ours), else
    /// the server's ret with its text.
    struct Outcome {
        int code = 0;
        std::string message;
    };
    static constexpr int kLost = 200;
    static constexpr int kSessionExpired = 2;

    HttpNet();
    ~HttpNet() override;

    /// The server's base URL, an HTTP URL ending in "/".
    void setBaseUrl(std::string url) { baseUrl = std::move(url); }
    std::string getBaseUrl() const { return baseUrl; }
    /// Password of platform-account logins (six digits).
    void setPlatformPassword(std::string p) { platformPassword = std::move(p); }
    std::string getPlatformPassword() const { return platformPassword; }

    /// Replaces the engine's HTTP client as the way requests leave (tests
    /// record them). Set it before any request is made; null = the client.
    using Transport = std::function<void(const std::string& url, const std::string& tag)>;
    void setTransport(Transport t) { transport = std::move(t); }

    /// The base URL followed by `path`.
    std::string getURL(const std::string& path) const;

    /// Sends GET <base><path> with the tag `tag` (the endpoint name); the reply
    /// comes back to `response` on the main thread. Returns at once. Any thread.
    void request(const std::string& path, const std::string& tag);

    /// The reply callback of every request. Null `reply` is logged and ignored.
    void response(eng::HttpClient* client, const eng::HttpResponse* reply);
    /// The reply handling itself, by tag, HTTP status and body (main thread).
    /// Without the request's path nothing can be sent again.
    void handleReply(const std::string& tag, long status, const std::string& body);

    /// The last outcome of a request with this tag (main thread).
    Outcome outcome(const std::string& tag) const;
    /// How many requests with this tag have been answered or given up.
    int finished(const std::string& tag) const;

    /// The last request was lost for good and no reply came since.
    bool isOffline() const { return offline.load(); }
    /// Sets the state (tests; the login screen when it starts offline).
    void setOffline(bool on);

    /// Back from the background: a heartbeat now (renewing an expired
    /// session, resynchronising balances and countdowns). Main thread.
    void resumeSession();

    /// Stores the account the server created ("uid", "user", "password").
    void saveRegisterInfo(const eng::Json::Value& data);

    /// `text` (a URL or a JSON body) with the values of skey and password (and
    /// the query's imei) replaced by "***"; linear in time, constant in stack
    /// (SecretMask.h).
    static std::string redact(const std::string& text);

private:
    /// One request as sent: repeated at most once (`attempt` 1).
    struct Sent {
        std::string path;
        std::string tag;
        int attempt = 0;
        bool relogin = false;     ///< the silent login that renews the session
        std::string expiredText;  ///< the ret 2 text, for a held request
    };
    void send(const Sent& sent);
    void handle(const Sent& sent, long status, const std::string& body);
    void finish(const std::string& tag, int code, const std::string& message);
    /// `finish` plus what follows it for everyone: the report queue hears its
    /// report's answer, a loss puts the client offline.
    void settle(const Sent& sent, int code, const std::string& message);
    /// Holds `sent` and logs in again (once for all held requests).
    void renewSession(Sent sent);
    void onRenewed(const eng::Json::Value& data);
    void onRenewFailed();

    void onTransportFailure(const std::string& tag);
    void onError(const std::string& tag, int ret, const std::string& desc);
    void onSuccess(const std::string& tag, const eng::Json::Value& data);

    std::string baseUrl = kDefaultBaseUrl;
    std::string platformPassword = kDefaultPlatformPassword;
    Transport transport;
    std::map<std::string, Outcome> outcomes;
    std::map<std::string, int> finishedCount;
    std::vector<Sent> held;  ///< waiting for the new session
    bool renewing = false;
    std::atomic<bool> offline{false};
    /// Cleared by the destructor, so a reply that arrives after this client
    /// is gone is dropped instead of reaching a dead object.
    std::shared_ptr<HttpNet*> alive;
};
