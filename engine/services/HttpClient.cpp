/*
 * Runs queued GET requests one at a time on a worker thread and posts each reply to the scheduler
 * for the main thread. send adds a job and wakes run, which calls perform and wraps the callback
 * with its response. The queue, limits and stop flags live in a Shared block owned jointly by the
 * client and the posted replies, so a reply that runs after the client is deleted can still find
 * out that it was cancelled.
 */
#include "engine/services/HttpClient.h"

#include <curl/curl.h>

#include <atomic>

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Log.h"

namespace eng {

// The mutex guards the queue, `stopping` and the limits. The two atomics are read without it, from
// curl's callback and from posted replies.
struct HttpClient::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    bool stopping = false;
    std::atomic<bool> abortTransfer{false};
    /// Cleared at shutdown; replies still queued on the main thread check it.
    std::atomic<bool> alive{true};
    int connectTimeout = 10;
    int readTimeout = 30;
    size_t maxBytes = 8u << 20;
    Scheduler* scheduler = nullptr;
};

namespace {

std::mutex gInstanceMutex;
HttpClient* gInstance = nullptr;

struct Transfer {
    std::string* body;
    size_t maxBytes;
    bool tooLarge = false;
    const std::atomic<bool>* abort;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Checked before appending, so the body never exceeds the limit. With a limit of 100 and 90
    // bytes held, a chunk of 10 is accepted and one of 11 fails the transfer.
    if (t->body->size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // makes curl fail the transfer
    }
    t->body->append(data, n);
    return n;
}

// libcurl calls this repeatedly during a transfer, even when no data arrives, so a stalled request
// can still be aborted.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->abort->load() ? 1 : 0;  // non-zero aborts
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    std::lock_guard<std::mutex> lock(gInstanceMutex);
    if (!gInstance) gInstance = new HttpClient();
    return gInstance;
}

void HttpClient::destroyInstance() {
    HttpClient* c = nullptr;
    {
        // Only the pointer is detached under the lock. The delete joins the network thread, and
        // doing that outside the lock keeps getInstance callers from waiting on it. A later
        // getInstance creates a fresh client.
        std::lock_guard<std::mutex> lock(gInstanceMutex);
        c = gInstance;
        gInstance = nullptr;
    }
    delete c;
}

HttpClient::HttpClient() : shared_(std::make_shared<Shared>()) {
    // curl's global setup runs once per process, even if the client is destroyed and created
    // again.
    static std::once_flag curlInit;
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    shared_->scheduler = Director::getInstance()->getScheduler();
    // Started last, because run() uses the shared block and its scheduler.
    thread_ = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        // Set under the mutex so that the worker cannot check its wait condition, miss the
        // notification and then sleep through the shutdown.
        shared_->stopping = true;
        shared_->queue.clear();
    }
    // Must precede the join, which would otherwise wait for the running transfer to complete or
    // time out.
    shared_->abortTransfer = true;
    shared_->alive = false;
    shared_->wake.notify_all();
    if (thread_.joinable()) thread_.join();
}

void HttpClient::send(const HttpRequest& request, Callback callback) {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        // Once shutdown has begun the request is dropped and its callback is never called.
        if (shared_->stopping) return;
        shared_->queue.push_back(
            Job{request, std::move(callback), BackgroundWork::Token::started()});
    }
    shared_->wake.notify_one();
}

void HttpClient::setTimeoutForConnect(int seconds) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->connectTimeout = seconds;
}

void HttpClient::setTimeoutForRead(int seconds) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->readTimeout = seconds;
}

void HttpClient::setMaxResponseBytes(size_t bytes) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->maxBytes = bytes;
}

void HttpClient::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(shared_->mutex);
            shared_->wake.wait(lock, [&] { return shared_->stopping || !shared_->queue.empty(); });
            // Tested before the queue is used, so stopping wins over waiting jobs.
            if (shared_->stopping) return;
            job = std::move(shared_->queue.front());
            shared_->queue.pop_front();
        }
        // Runs without the mutex, so send and the setters do not block during a transfer.
        HttpResponse response = perform(job.request);
        if (!shared_->alive) return;
        std::shared_ptr<Shared> shared = shared_;
        Callback cb = std::move(job.callback);
        shared_->scheduler->performFunctionInMainThread(
            [shared, cb = std::move(cb), response = std::move(response)] {
                // Checked again on the main thread, since the client may have been destroyed after
                // this reply was posted. The lambda captures the shared block, not `this`, for the
                // same reason.
                if (shared->alive && cb) cb(response);
            });
        // Released after the reply is posted, so the work still counts as running until the
        // scheduler has it.
        job.work.release();
    }
}

HttpResponse HttpClient::perform(const HttpRequest& request) {
    HttpResponse r;
    r.request_ = request;
    int connectTimeout, readTimeout;
    size_t maxBytes;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        // A positive value in the request wins; zero or a negative one takes the client's default.
        // The values are copied under the lock, so a setter called during a transfer affects the
        // next one.
        connectTimeout =
            request.getConnectTimeout() > 0 ? request.getConnectTimeout() : shared_->connectTimeout;
        readTimeout =
            request.getReadTimeout() > 0 ? request.getReadTimeout() : shared_->readTimeout;
        maxBytes = shared_->maxBytes;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error_ = "cannot start a transfer";
        return r;
    }
    char errorText[CURL_ERROR_SIZE] = {0};
    // curl keeps raw pointers to this struct and to errorText, so both must stay in scope until
    // the transfer ends.
    Transfer t{&r.body_, maxBytes, false, &shared_->abortTransfer};
    curl_easy_setopt(curl, CURLOPT_URL, request.getUrl().c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // Stops libcurl from using signals for timeouts, which is unsuitable off the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout));
    // This limit covers the whole transfer, connecting included: with 30 seconds, a connection
    // that takes 4 leaves 26 for the rest.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(readTimeout));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // Progress callbacks are off by default; without this line onProgress would never run and
    // shutdown could not interrupt a transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode code = curl_easy_perform(curl);
    // An HTTP error status such as 404 also lands here, because curl is not told to treat it as a
    // failure.
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        r.code_ = status;
        r.succeed_ = true;
    } else {
        r.code_ = -1;
        // Drops any partial body, so a failed response never carries truncated data.
        r.body_.clear();
        // The size limit is tested first because curl would report it merely as a write error. The
        // fallback text covers failures that leave errorText empty.
        r.error_ = t.tooLarge ? "reply larger than the limit"
                              : (errorText[0] ? errorText : curl_easy_strerror(code));
        // The query holds the session key: never log it.
        const std::string& url = request.getUrl();
        // Without a '?', find returns npos and substr keeps the whole URL.
        const std::string where = url.substr(0, url.find('?'));
        logWarning("HttpClient: %s (tag %s): %s", where.c_str(), request.getTag().c_str(),
                   r.error_.c_str());
    }
    curl_easy_cleanup(curl);
    return r;
}

}  // namespace eng
