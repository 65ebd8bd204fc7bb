#include "server/storage/PostgresDatabase.h"

#include <libpq-fe.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <unordered_map>

#include "server/storage/PgText.h"
#include "server/storage/Schema.h"

namespace lumba::server::storage {

namespace {

int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string withConnectTimeout(const std::string& url) {
    if (url.find("connect_timeout=") != std::string::npos) return url;
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "connect_timeout=2";
}

}  // namespace

// Failures of one connection, as transact() tells them apart.
struct PgBroken : std::runtime_error {  // the connection is gone
    using std::runtime_error::runtime_error;
};
struct PgFailure : std::runtime_error {  // a statement failed; the connection is fine
    PgFailure(const std::string& what, std::string state)
        : std::runtime_error(what), sqlState(std::move(state)) {}
    std::string sqlState;
};

/// One pool connection, in libpq's pipeline mode (blocking): a statement whose result nobody
/// needs now (execLater, and BEGIN) is only sent, and its result read with the next statement
/// that is waited for, so it costs no round trip of its own.
class PgConnection final : public Tx {
public:
    explicit PgConnection(const std::string& url) : pg_(PQconnectdb(url.c_str())) {
        if (!pg_ || PQstatus(pg_) != CONNECTION_OK || PQenterPipelineMode(pg_) != 1) {
            const std::string why = pg_ ? PQerrorMessage(pg_) : "out of memory";
            if (pg_) PQfinish(pg_);
            throw PgBroken(why);
        }
        quietNotices(pg_);
    }
    ~PgConnection() override { PQfinish(pg_); }
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    /// Reads run without BEGIN/COMMIT; they need no snapshot because every value they return
    /// is read once. A write's BEGIN goes out with its first statement.
    void begin(bool readOnly) {
        inTransaction_ = !readOnly;
        if (inTransaction_) sendText("BEGIN");
    }
    void commit() {
        if (inTransaction_) sendText("COMMIT");
        if (pending_ == 0) return;  // a read whose every statement was waited for
        // Until the commit is known to have run the transaction may still be open (a statement
        // sent before it failed, and the server skipped it): abort() then rolls it back.
        if (PGresult* r = collect()) PQclear(r);
        inTransaction_ = false;
    }
    /// Leaves the connection ready for the next transaction; false when it cannot be.
    bool abort() noexcept {
        try {
            if (pending_ > 0) {
                try {
                    if (PGresult* r = collect()) PQclear(r);
                } catch (const PgFailure&) {
                }
            }
            if (inTransaction_) {
                inTransaction_ = false;
                sendText("ROLLBACK");
                if (PGresult* r = collect()) PQclear(r);
            }
            return isOpen();
        } catch (...) {
            return false;
        }
    }
    bool isOpen() const { return PQstatus(pg_) == CONNECTION_OK; }

    int64_t exec(const std::string& sql, const std::vector<Value>& params) override {
        send(sql, params);
        PGresult* r = collect();
        const char* n = PQcmdTuples(r);
        const int64_t changed = (n && *n) ? std::atoll(n) : 0;
        PQclear(r);
        return changed;
    }
    void execLater(const std::string& sql, const std::vector<Value>& params) override {
        send(sql, params);
    }

    std::vector<Row> query(const std::string& sql, const std::vector<Value>& params) override {
        send(sql, params);
        return rowsOf(collect());
    }

    std::vector<std::vector<Row>> queryEach(const std::vector<Statement>& statements) override {
        std::vector<int> places;
        for (const Statement& s : statements) places.push_back(send(s.sql, s.params));
        std::vector<std::vector<Row>> out;
        for (PGresult* r : collect(places)) out.push_back(rowsOf(r));
        return out;
    }

private:
    /// The rows of a result, which it clears.
    static std::vector<Row> rowsOf(PGresult* r) {
        const int rows = PQntuples(r), cols = PQnfields(r);
        std::vector<Row> out(static_cast<size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            out[i].cols.reserve(static_cast<size_t>(cols));
            for (int f = 0; f < cols; ++f) {
                if (PQgetisnull(r, i, f))
                    out[i].cols.emplace_back(nullptr);
                else
                    out[i].cols.emplace_back(std::string(
                        PQgetvalue(r, i, f), static_cast<size_t>(PQgetlength(r, i, f))));
            }
        }
        PQclear(r);
        return out;
    }

    [[noreturn]] void broken() { throw PgBroken(PQerrorMessage(pg_)); }

    void sendText(const char* sql) {
        if (!PQsendQueryParams(pg_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0)) broken();
        ++pending_;
    }

    /// Sends a statement (preparing it first on this connection when new); returns its place
    /// among the results of the batch.
    int send(const std::string& sql, const std::vector<Value>& params) {
        auto it = names_.find(sql);
        if (it == names_.end()) {
            std::string name = "s" + std::to_string(names_.size());
            if (!PQsendPrepare(pg_, name.c_str(), toPostgres(sql).c_str(), 0, nullptr)) broken();
            preparing_.emplace_back(pending_++, sql);
            it = names_.emplace(sql, std::move(name)).first;
        }
        const PgParams values(params);
        if (!PQsendQueryPrepared(pg_, it->second.c_str(), static_cast<int>(values.values.size()),
                                 values.values.data(), nullptr, nullptr, 0))
            broken();
        return pending_++;
    }

    /// Ends the batch sent so far and reads every result in it; returns the last statement's
    /// (the caller clears it), throws for the first that failed.
    PGresult* collect() {
        if (pending_ == 0) return nullptr;
        std::vector<PGresult*> out = collect({pending_ - 1});
        return out.front();
    }

    /// The same, returning the results at the places `wanted` (ascending) names.
    std::vector<PGresult*> collect(const std::vector<int>& wanted) {
        if (!PQpipelineSync(pg_)) broken();
        std::vector<PGresult*> kept;
        kept.reserve(wanted.size());
        size_t nextWanted = 0;
        PGresult* failed = nullptr;
        size_t nextPrepare = 0;
        for (int i = 0; i < pending_; ++i) {
            const bool prepare =
                nextPrepare < preparing_.size() && preparing_[nextPrepare].first == i;
            if (prepare) ++nextPrepare;
            PGresult* keep = nullptr;
            while (PGresult* r = PQgetResult(pg_)) {
                if (keep) PQclear(keep);
                keep = r;
            }
            const ExecStatusType status = keep ? PQresultStatus(keep) : PGRES_FATAL_ERROR;
            const bool isWanted = nextWanted < wanted.size() && wanted[nextWanted] == i;
            if (isWanted) ++nextWanted;
            if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
                if (isWanted)
                    kept.push_back(keep);
                else
                    PQclear(keep);
            } else {
                // A prepare that failed or was skipped left nothing on the server: the next use
                // prepares it again.
                if (prepare) names_.erase(preparing_[nextPrepare - 1].second);
                if (!failed && status != PGRES_PIPELINE_ABORTED)
                    failed = keep;
                else if (keep)
                    PQclear(keep);
            }
        }
        pending_ = 0;
        preparing_.clear();
        PGresult* sync = PQgetResult(pg_);
        const bool synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
        if (sync) PQclear(sync);
        if (!synced || !isOpen() || (!failed && kept.size() != wanted.size())) {
            for (PGresult* r : kept) PQclear(r);
            if (failed) PQclear(failed);
            broken();
        }
        if (failed) {
            for (PGresult* r : kept) PQclear(r);
            const char* state = PQresultErrorField(failed, PG_DIAG_SQLSTATE);
            PgFailure error(std::string("postgresql: ") + PQresultErrorMessage(failed),
                            state ? state : "");
            PQclear(failed);
            throw error;
        }
        return kept;
    }

    PGconn* pg_;
    std::unordered_map<std::string, std::string> names_;  // looked up by text only
    int pending_ = 0;  // statements sent whose results are not read yet
    std::vector<std::pair<int, std::string>> preparing_;  // prepares among them, by position
    bool inTransaction_ = false;                          // a BEGIN went out
};

PostgresDatabase::PostgresDatabase(const std::string& url, int poolSize, size_t maxQueued)
    : url_(withConnectTimeout(url)),
      poolSize_(poolConnections(poolSize > 0 ? poolSize : kDefaultPoolSize)),
      jobs_(poolSize_, maxQueued) {
    migrate();
    readLoop_ = std::make_unique<PgReadLoop>(
        url_, readConnections(poolSize > 0 ? poolSize : kDefaultPoolSize), maxQueued, downUntilMs_,
        [this](Job job) { return post(std::move(job)); });
}

PostgresDatabase::~PostgresDatabase() {
    readLoop_.reset();  // may still hand jobs to the pool
    jobs_.stop();
}

bool PostgresDatabase::submit(Mode mode, Job job) {
    if (mode == Mode::Read) return readLoop_->tryPost(std::move(job));
    return post(std::move(job));
}

bool PostgresDatabase::post(Job job) {
    return jobs_.tryPost([job = std::move(job)] {
        try {
            job.run();
        } catch (...) {
            job.finish(std::current_exception());
            return;
        }
        job.finish(nullptr);
    });
}

void PostgresDatabase::drain() {
    readLoop_->waitIdle();
    jobs_.waitIdle();
}

void PostgresDatabase::migrate() {
    try {
        PgConnection c(url_);
        c.begin(false);
        // Several processes may start at once: one migrates, the others wait for it.
        c.exec("SELECT pg_advisory_xact_lock(7315001)", {});
        c.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", {});
        auto row = c.queryOne("SELECT COALESCE(MAX(version), 0) FROM schema_version", {});
        int64_t have = row ? row->i(0) : 0;
        auto all = migrations("postgresql");
        if (have > static_cast<int64_t>(all.size()))
            throw std::runtime_error("database schema version " + std::to_string(have) +
                                     " is newer than this server knows");
        for (size_t v = static_cast<size_t>(have); v < all.size(); ++v) {
            for (const auto& stmt : all[v]) c.exec(stmt, {});
            c.exec("INSERT INTO schema_version (version) VALUES (?)", {int64_t(v + 1)});
        }
        c.commit();
    } catch (const PgBroken& e) {
        throw std::runtime_error(std::string("cannot prepare the PostgreSQL database: ") +
                                 e.what());
    } catch (const PgFailure& e) {
        throw std::runtime_error(std::string("cannot prepare the PostgreSQL database: ") +
                                 e.what());
    }
}

std::unique_ptr<PgConnection> PostgresDatabase::take() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [&] { return !idle_.empty() || open_ < poolSize_; });
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
        ++open_;
    }
    if (nowMs() < downUntilMs_.load()) {
        std::lock_guard<std::mutex> lock(mutex_);
        --open_;
        cv_.notify_one();
        throw DbUnavailable("postgresql unreachable (retrying shortly)");
    }
    try {
        return std::make_unique<PgConnection>(url_);
    } catch (const std::exception& e) {
        downUntilMs_ = nowMs() + 500;
        std::lock_guard<std::mutex> lock(mutex_);
        --open_;
        cv_.notify_one();
        throw DbUnavailable(std::string("postgresql: ") + e.what());
    }
}

void PostgresDatabase::giveBack(std::unique_ptr<PgConnection> c) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (c && c->isOpen())
        idle_.push_back(std::move(c));
    else
        --open_;
    cv_.notify_one();
}

void PostgresDatabase::transact(Mode mode, const std::function<void(Tx&)>& body) {
    if (readLoop_ && readLoop_->onLoop()) {
        // A read job's fiber: its statements go through the loop; a write waits for a commit,
        // which the loop's thread must not, so the job moves to the pool.
        if (mode == Mode::Write) throw WriterNeeded{};
        return readLoop_->read(body);
    }
    for (int attempt = 0;; ++attempt) {
        std::unique_ptr<PgConnection> c = take();
        bool committing = false;
        try {
            c->begin(mode == Mode::Read);
            body(*c);
            committing = true;
            c->commit();
            giveBack(std::move(c));
            return;
        } catch (const PgBroken& e) {
            c.reset();  // dropped: a new one is opened next time
            giveBack(nullptr);
            downUntilMs_ = nowMs() + 500;
            if (committing && mode == Mode::Write)
                throw DbUnavailable(std::string("postgresql commit in doubt: ") + e.what());
            throw DbUnavailable(std::string("postgresql connection lost: ") + e.what());
        } catch (const PgFailure& e) {
            const bool reusable = c->abort();
            giveBack(reusable ? std::move(c) : nullptr);
            // A lost race (serialization failure, deadlock) is run again.
            const bool conflict = e.sqlState == "40001" || e.sqlState == "40P01";
            if (e.sqlState == "23505") throw DbUniqueViolation(e.what());
            if (!conflict || attempt >= 8) throw DbUnavailable(e.what());
        } catch (...) {
            const bool reusable = c->abort();
            giveBack(reusable ? std::move(c) : nullptr);
            throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1 << attempt));
    }
}

void enablePostgres() {
    setPostgresOpener(
        [](const std::string& url, int poolSize, size_t maxQueued) -> std::unique_ptr<Database> {
            return std::make_unique<PostgresDatabase>(
                url, poolSize, maxQueued > 0 ? maxQueued : PostgresDatabase::kDefaultMaxQueued);
        });
}

}  // namespace lumba::server::storage
