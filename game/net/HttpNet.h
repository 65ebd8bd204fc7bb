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

#include <functional>
#include <memory>
#include <string>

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
    void handleReply(const std::string& tag, long status, const std::string& body);

    /// Stores the account the server created ("uid", "user", "password").
    void saveRegisterInfo(const eng::Json::Value& data);

    /// `text` (a URL or a JSON body) with the values of skey and password (and
    /// the query's imei) replaced by "***"; linear in time, constant in stack
    /// (SecretMask.h).
    static std::string redact(const std::string& text);

private:
    void onTransportFailure(const std::string& tag);
    void onError(const std::string& tag, int ret, const std::string& desc);
    void onSuccess(const std::string& tag, const eng::Json::Value& data);

    std::string baseUrl = kDefaultBaseUrl;
    std::string platformPassword = kDefaultPlatformPassword;
    Transport transport;
    /// Cleared by the destructor, so a reply that arrives after this client
    /// is gone is dropped instead of reaching a dead object.
    std::shared_ptr<HttpNet*> alive;
};
