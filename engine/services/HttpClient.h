#pragma once
// HttpClient: HTTP GET requests on the engine's own network thread, replies
// delivered on the main thread.
//
// Threads: `send` may be called from any thread (the game's request workers
// call it). Requests are queued and performed one after another, in order, on
// one network thread. The callback runs on the main thread through the
// director's Scheduler::performFunctionInMainThread: the client binds to the
// director's scheduler when it is created (getInstance), so the Director must
// exist by then and the client must be destroyed before the Director. A reply
// is seen at the start of the next frame stepped after it arrived.
// Only http:// and https:// URLs are fetched; redirects are not followed.
//
// Status: `getResponseCode()` is the HTTP status when the server answered
// (200, 404, 500 ...). Transport failures (connection refused, connect or read
// timeout, unknown host, malformed URL) give code -1 with curl's error text in
// `getErrorBuffer()` and `isSucceed()` false; callers check for 200.
//
// Shutdown: `destroyInstance()` (or the destructor) stops the thread: the
// running transfer is aborted, queued requests are dropped without callbacks,
// and replies not yet delivered are never delivered (the callbacks are
// cancelled, so nothing runs after the client is gone).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/BackgroundWork.h"

namespace eng {

/// One request; a plain value, copied into the queue (safe to build on any thread).
class HttpRequest {
public:
    enum class Type : uint8_t { GET };

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    /// The caller's name for the request (the game uses the endpoint name).
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    void setRequestType(Type t) { type_ = t; }
    Type getRequestType() const { return type_; }
    /// Seconds to wait for the connection; 0 = the client's default.
    void setConnectTimeout(int seconds) { connectTimeout_ = seconds; }
    int getConnectTimeout() const { return connectTimeout_; }
    /// Seconds for the whole transfer; 0 = the client's default.
    void setReadTimeout(int seconds) { readTimeout_ = seconds; }
    int getReadTimeout() const { return readTimeout_; }
    /// Opaque pointer handed back with the response (not owned, not touched).
    void setUserData(void* p) { userData_ = p; }
    void* getUserData() const { return userData_; }

private:
    std::string url_;
    std::string tag_;
    Type type_ = Type::GET;
    int connectTimeout_ = 0;
    int readTimeout_ = 0;
    void* userData_ = nullptr;
};

class HttpResponse {
public:
    const HttpRequest& getHttpRequest() const { return request_; }
    /// HTTP status, or -1 when no reply was received (see the header comment).
    long getResponseCode() const { return code_; }
    /// True when a reply was received (any HTTP status).
    bool isSucceed() const { return succeed_; }
    const std::string& getResponseData() const { return body_; }
    const std::string& getErrorBuffer() const { return error_; }

private:
    friend class HttpClient;
    HttpRequest request_;
    long code_ = -1;
    bool succeed_ = false;
    std::string body_;
    std::string error_;
};

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    static HttpClient* getInstance();
    /// Stops the network thread (see Shutdown above). Main thread.
    static void destroyInstance();

    /// Queues `request`; `callback` runs on the main thread with its reply.
    void send(const HttpRequest& request, Callback callback);

    /// Defaults for requests that set none, seconds (connect 10, read 30).
    void setTimeoutForConnect(int seconds);
    void setTimeoutForRead(int seconds);
    /// Replies larger than this are cut off with an error (default 8 MiB).
    void setMaxResponseBytes(size_t bytes);

    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    struct Job {
        HttpRequest request;
        Callback callback;
        BackgroundWork::Token work;  ///< ends once the reply is queued for the main thread
    };
    struct Shared;
    HttpClient();
    void run();
    HttpResponse perform(const HttpRequest& request);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace eng
