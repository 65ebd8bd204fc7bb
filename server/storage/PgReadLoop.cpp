#include "server/storage/PgReadLoop.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <unordered_map>

#include "server/storage/Fiber.h"
#include "server/storage/PgText.h"

namespace lumba::server::storage {

namespace {

constexpr size_t kMaxLive = 512;     // jobs on fibers at once; the others wait in the queue
constexpr int kAbortedRetries = 2;   // a statement aborted by a batch-mate's error is sent again
constexpr int64_t kDownForMs = 500;  // after a failed connect or a lost connection

int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Where a statement's result goes: on the stack of the fiber waiting for it.
struct Slot {
    Fiber* fiber = nullptr;
    PGresult* result = nullptr;
    std::string lost;  // the connection failed before the result came
    bool done = false;
};

// What a connection owes in order: a statement's results (ended by a null), or a sync point.
struct Pending {
    enum class Kind { Statement, Sync } kind = Kind::Statement;
    Slot* slot = nullptr;  // null: a statement nobody waits for (a prepare)
    PGresult* last = nullptr;
    std::string prepares;  // a prepare's statement text, forgotten again when it fails
};

struct Connection {
    PGconn* pg = nullptr;
    std::unordered_map<std::string, std::string> names;  // statement text -> prepared name
    std::deque<Pending> pending;
    bool unsynced = false;   // statements sent since the last sync point
    bool wantWrite = false;  // libpq holds output the socket did not take yet
};

[[noreturn]] void throwFor(PGresult* r) {
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    const std::string code = state ? state : "";
    const std::string message = std::string("postgresql: ") + PQresultErrorMessage(r);
    PQclear(r);
    if (code == "23505") throw DbUniqueViolation(message);
    if (code == "53100") throw DbFull(message);
    throw DbUnavailable(message);
}

}  // namespace

struct PgReadLoop::Impl {
    std::string url;
    int maxConnections;
    size_t maxQueued;
    std::atomic<int64_t>& downUntilMs;
    std::function<bool(Job)> toWriter;

    std::mutex mutex;  // guards queue, sleeping, stopping, unfinished
    std::condition_variable idleCv;
    std::deque<Job> queue;
    size_t unfinished = 0;  // queued or on a fiber
    bool sleeping = false;  // the loop waits in poll() for the wake-up descriptor
    bool stopping = false;
    int wakeFd = -1;

    // The loop thread's own.
    std::vector<Connection> connections;
    std::vector<std::unique_ptr<Fiber>> spare;
    std::vector<Fiber*> runnable;
    std::unordered_map<Fiber*, std::unique_ptr<Fiber>> live;
    std::thread thread;

    Impl(std::string u, int n, size_t q, std::atomic<int64_t>& down, std::function<bool(Job)> w)
        : url(std::move(u)),
          maxConnections(std::max(1, n)),
          maxQueued(q),
          downUntilMs(down),
          toWriter(std::move(w)),
          connections(static_cast<size_t>(maxConnections)) {
        wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (wakeFd < 0) throw std::runtime_error("eventfd failed");
    }
    ~Impl() {
        for (Connection& c : connections) drop(c, "shutting down");
        if (wakeFd >= 0) close(wakeFd);
    }

    void run();
    void startJobs();
    void runRunnable();
    void flushAll();
    void waitForEvents();
    void readResults(Connection& c);
    void drop(Connection& c, const std::string& why);
    void wake() {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeFd, &one, sizeof one);
    }
    void finishJob(Job& job);

    Connection& pick();
    PGresult* execute(const std::string& sql, const std::vector<Value>& params);
};

class PgLoopTx final : public Tx {
public:
    explicit PgLoopTx(PgReadLoop::Impl& loop) : loop_(loop) {}
    int64_t exec(const std::string& sql, const std::vector<Value>& params) override {
        PGresult* r = loop_.execute(sql, params);
        const char* n = PQcmdTuples(r);
        const int64_t changed = (n && *n) ? std::atoll(n) : 0;
        PQclear(r);
        return changed;
    }
    std::vector<Row> query(const std::string& sql, const std::vector<Value>& params) override {
        PGresult* r = loop_.execute(sql, params);
        const int rows = PQntuples(r), cols = PQnfields(r);
        std::vector<Row> out(static_cast<size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            out[i].cols.reserve(static_cast<size_t>(cols));
            for (int c = 0; c < cols; ++c) {
                if (PQgetisnull(r, i, c))
                    out[i].cols.emplace_back(nullptr);
                else
                    out[i].cols.emplace_back(std::string(
                        PQgetvalue(r, i, c), static_cast<size_t>(PQgetlength(r, i, c))));
            }
        }
        PQclear(r);
        return out;
    }

private:
    PgReadLoop::Impl& loop_;
};

namespace {
thread_local PgReadLoop::Impl* tlLoop = nullptr;  // the loop whose thread this is
}  // namespace

// A connection for the next statement: the open one with the least outstanding, or a new one
// while every open one is busy and there is room.
Connection& PgReadLoop::Impl::pick() {
    Connection* best = nullptr;
    Connection* closed = nullptr;
    for (Connection& c : connections) {
        if (!c.pg) {
            if (!closed) closed = &c;
            continue;
        }
        if (!best || c.pending.size() < best->pending.size()) best = &c;
    }
    if (best && (best->pending.empty() || !closed)) return *best;
    if (closed && nowMs() >= downUntilMs.load()) {
        PGconn* pg = PQconnectdb(url.c_str());
        if (pg && PQstatus(pg) == CONNECTION_OK && PQsetnonblocking(pg, 1) == 0 &&
            PQenterPipelineMode(pg) == 1) {
            quietNotices(pg);
            closed->pg = pg;
            return *closed;
        }
        const std::string why = pg ? PQerrorMessage(pg) : "out of memory";
        if (pg) PQfinish(pg);
        downUntilMs = nowMs() + kDownForMs;
        if (!best) throw DbUnavailable("postgresql: " + why);
    }
    if (best) return *best;
    throw DbUnavailable("postgresql unreachable (retrying shortly)");
}

// Sends one statement (preparing it on this connection first when new) and suspends the
// fiber until its result is in. Returns a result that succeeded; throws for any other.
PGresult* PgReadLoop::Impl::execute(const std::string& sql, const std::vector<Value>& params) {
    const PgParams values(params);
    for (int attempt = 0;; ++attempt) {
        Connection& c = pick();
        auto it = c.names.find(sql);
        if (it == c.names.end()) {
            std::string name = "p" + std::to_string(c.names.size());
            if (!PQsendPrepare(c.pg, name.c_str(), toPostgres(sql).c_str(), 0, nullptr)) {
                const std::string why = PQerrorMessage(c.pg);
                drop(c, why);
                throw DbUnavailable("postgresql: " + why);
            }
            c.pending.push_back({Pending::Kind::Statement, nullptr, nullptr, sql});
            it = c.names.emplace(sql, std::move(name)).first;
        }
        if (!PQsendQueryPrepared(c.pg, it->second.c_str(), static_cast<int>(values.values.size()),
                                 values.values.data(), nullptr, nullptr, 0)) {
            const std::string why = PQerrorMessage(c.pg);
            drop(c, why);
            throw DbUnavailable("postgresql: " + why);
        }
        Slot slot;
        slot.fiber = Fiber::current();
        c.pending.push_back({Pending::Kind::Statement, &slot, nullptr, {}});
        c.unsynced = true;
        if (attempt > 0) {
            // Sent again, it closes its batch at once: only its own error can fail it now.
            c.unsynced = false;
            if (!PQpipelineSync(c.pg)) {
                const std::string why = PQerrorMessage(c.pg);
                drop(c, why);
            } else {
                c.pending.push_back({Pending::Kind::Sync, nullptr, nullptr, {}});
            }
        }
        while (!slot.done) Fiber::suspend();
        if (!slot.lost.empty()) throw DbUnavailable("postgresql connection lost: " + slot.lost);
        const ExecStatusType status = PQresultStatus(slot.result);
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) return slot.result;
        if (status == PGRES_PIPELINE_ABORTED && attempt < kAbortedRetries) {
            PQclear(slot.result);
            continue;  // a statement sent in the same batch failed; this one never ran
        }
        throwFor(slot.result);
    }
}

void PgReadLoop::Impl::drop(Connection& c, const std::string& why) {
    for (Pending& p : c.pending) {
        if (p.last) PQclear(p.last);
        if (p.slot) {
            p.slot->lost = why.empty() ? "closed" : why;
            p.slot->done = true;
            runnable.push_back(p.slot->fiber);
        }
    }
    c.pending.clear();
    c.names.clear();
    c.unsynced = c.wantWrite = false;
    if (c.pg) PQfinish(c.pg);
    c.pg = nullptr;
}

void PgReadLoop::Impl::readResults(Connection& c) {
    if (!PQconsumeInput(c.pg)) {
        const std::string why = PQerrorMessage(c.pg);
        downUntilMs = nowMs() + kDownForMs;
        return drop(c, why);
    }
    while (!c.pending.empty() && !PQisBusy(c.pg)) {
        Pending& p = c.pending.front();
        PGresult* r = PQgetResult(c.pg);
        if (p.kind == Pending::Kind::Statement) {
            if (r && PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
                PQclear(r);  // cannot happen before the statement's end; keep going
                continue;
            }
            if (r) {
                if (p.last) PQclear(p.last);
                p.last = r;
                continue;
            }
            // The statement's end.
            if (p.slot) {
                p.slot->result = p.last;
                p.slot->done = true;
                runnable.push_back(p.slot->fiber);
            } else {
                // A prepare that failed: the statement sent after it reports the error, and the
                // next use prepares it again.
                if (!p.last || PQresultStatus(p.last) != PGRES_COMMAND_OK)
                    c.names.erase(p.prepares);
                if (p.last) PQclear(p.last);
            }
            c.pending.pop_front();
            continue;
        }
        if (!r) break;  // nothing more has arrived
        PQclear(r);
        c.pending.pop_front();
    }
}

void PgReadLoop::Impl::finishJob(Job& job) {
    std::exception_ptr failure;
    bool toWrite = false;
    try {
        job.run();
    } catch (const WriterNeeded&) {
        toWrite = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (toWrite) {
        if (toWriter(std::move(job))) return;
        failure = std::make_exception_ptr(std::runtime_error("the write queue is full"));
    }
    job.finish(failure);
}

void PgReadLoop::Impl::startJobs() {
    std::deque<Job> fresh;
    {
        std::lock_guard<std::mutex> lock(mutex);
        while (!queue.empty() && live.size() + fresh.size() < kMaxLive) {
            fresh.push_back(std::move(queue.front()));
            queue.pop_front();
        }
    }
    for (Job& job : fresh) {
        std::unique_ptr<Fiber> f;
        if (!spare.empty()) {
            f = std::move(spare.back());
            spare.pop_back();
        } else {
            f = std::make_unique<Fiber>();
        }
        f->start([this, job = std::move(job)]() mutable { finishJob(job); });
        Fiber* raw = f.get();
        live.emplace(raw, std::move(f));
        runnable.push_back(raw);
    }
}

void PgReadLoop::Impl::runRunnable() {
    while (!runnable.empty()) {
        std::vector<Fiber*> now;
        now.swap(runnable);
        for (Fiber* f : now) {
            // A fiber may be listed twice (woken by a connection it dropped itself): only live
            // ones run, and a waiting one that is woken early waits again.
            auto it = live.find(f);
            if (it == live.end()) continue;
            f->resume();
            if (!f->finished()) continue;
            spare.push_back(std::move(it->second));
            live.erase(it);
            std::lock_guard<std::mutex> lock(mutex);
            if (--unfinished == 0) idleCv.notify_all();
        }
    }
    while (spare.size() > 64) spare.pop_back();
}

// One sync point and one write per connection for everything the pass sent.
void PgReadLoop::Impl::flushAll() {
    for (Connection& c : connections) {
        if (!c.pg) continue;
        if (c.unsynced) {
            c.unsynced = false;
            if (!PQpipelineSync(c.pg)) {
                drop(c, PQerrorMessage(c.pg));
                continue;
            }
            c.pending.push_back({Pending::Kind::Sync, nullptr, nullptr, {}});
        }
        const int left = PQflush(c.pg);
        if (left < 0) {
            drop(c, PQerrorMessage(c.pg));
            continue;
        }
        c.wantWrite = left == 1;
    }
}

void PgReadLoop::Impl::waitForEvents() {
    std::vector<pollfd> fds;
    std::vector<Connection*> of;
    fds.push_back({wakeFd, POLLIN, 0});
    of.push_back(nullptr);
    for (Connection& c : connections) {
        if (!c.pg || (c.pending.empty() && !c.wantWrite)) continue;
        short events = POLLIN;
        if (c.wantWrite) events |= POLLOUT;
        fds.push_back({PQsocket(c.pg), events, 0});
        of.push_back(&c);
    }
    int timeout = 0;
    if (runnable.empty()) {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping && live.empty()) return;
        // New jobs wake the loop only while it waits here, and only when it can take them;
        // with jobs waiting it only looks at what has arrived.
        sleeping = queue.empty() || live.size() >= kMaxLive;
        if (sleeping) timeout = -1;
    }
    poll(fds.data(), fds.size(), timeout);
    {
        std::lock_guard<std::mutex> lock(mutex);
        sleeping = false;
    }
    if (fds[0].revents & POLLIN) {
        uint64_t n;
        [[maybe_unused]] ssize_t got = ::read(wakeFd, &n, sizeof n);
    }
    for (size_t i = 1; i < fds.size(); ++i) {
        Connection& c = *of[i];
        if (!c.pg || fds[i].revents == 0) continue;
        if (fds[i].revents & POLLOUT) {
            const int left = PQflush(c.pg);
            if (left < 0) {
                drop(c, PQerrorMessage(c.pg));
                continue;
            }
            c.wantWrite = left == 1;
        }
        if (fds[i].revents & (POLLIN | POLLERR | POLLHUP)) readResults(c);
    }
}

void PgReadLoop::Impl::run() {
    tlLoop = this;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping && live.empty()) break;
        }
        startJobs();
        runRunnable();
        flushAll();
        waitForEvents();
    }
    tlLoop = nullptr;
}

PgReadLoop::PgReadLoop(std::string url, int connections, size_t maxQueued,
                       std::atomic<int64_t>& downUntilMs, std::function<bool(Job)> toWriter)
    : impl_(std::make_unique<Impl>(std::move(url), connections, maxQueued, downUntilMs,
                                   std::move(toWriter))) {
    impl_->thread = std::thread([this] { impl_->run(); });
}

PgReadLoop::~PgReadLoop() {
    stop();
}

bool PgReadLoop::tryPost(Job job) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (impl_->stopping || impl_->queue.size() >= impl_->maxQueued) return false;
        impl_->queue.push_back(std::move(job));
        ++impl_->unfinished;
        wake = impl_->sleeping;
        impl_->sleeping = false;
    }
    if (wake) impl_->wake();
    return true;
}

void PgReadLoop::waitIdle() {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    impl_->idleCv.wait(lock, [&] { return impl_->unfinished == 0 || impl_->stopping; });
}

void PgReadLoop::stop() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (impl_->stopping && !impl_->thread.joinable()) return;
        impl_->stopping = true;
        impl_->unfinished -= impl_->queue.size();
        impl_->queue.clear();
    }
    impl_->idleCv.notify_all();
    impl_->wake();
    if (impl_->thread.joinable()) impl_->thread.join();
}

bool PgReadLoop::onLoop() const {
    return tlLoop == impl_.get() && Fiber::current() != nullptr;
}

void PgReadLoop::read(const std::function<void(Tx&)>& body) {
    PgLoopTx tx(*impl_);
    body(tx);
}

}  // namespace lumba::server::storage
