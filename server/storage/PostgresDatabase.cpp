#include "server/storage/PostgresDatabase.h"

#include <chrono>
#include <pqxx/pqxx>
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

class PgConnection final : public Tx {
public:
    explicit PgConnection(const std::string& url) : conn_(url) {}

    /// Reads run without BEGIN/COMMIT (two round trips fewer); they need no snapshot because
    /// every value they return is read once.
    void begin(bool readOnly) {
        if (readOnly)
            work_ = std::make_unique<pqxx::nontransaction>(conn_);
        else
            work_ = std::make_unique<pqxx::work>(conn_);
    }
    void commit() {
        work_->commit();
        work_.reset();
    }
    void abort() {
        try {
            if (work_) work_->abort();
        } catch (...) {
        }
        work_.reset();
    }
    bool isOpen() const { return conn_.is_open(); }
    pqxx::connection& conn() { return conn_; }

    int64_t exec(const std::string& sql, const std::vector<Value>& params) override {
        return static_cast<int64_t>(run(sql, params).affected_rows());
    }

    std::vector<Row> query(const std::string& sql, const std::vector<Value>& params) override {
        pqxx::result res = run(sql, params);
        std::vector<Row> rows;
        rows.reserve(res.size());
        for (const auto& r : res) {
            Row row;
            row.cols.reserve(r.size());
            for (const auto& f : r) {
                if (f.is_null())
                    row.cols.emplace_back(nullptr);
                else
                    row.cols.emplace_back(std::string(f.c_str(), f.size()));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

private:
    pqxx::result run(const std::string& sql, const std::vector<Value>& params) {
        auto it = names_.find(sql);
        if (it == names_.end()) {
            std::string name = "s" + std::to_string(names_.size());
            conn_.prepare(name, toPostgres(sql));
            it = names_.emplace(sql, name).first;
        }
        const PgParams values(params);
        return work_->exec_prepared(it->second, pqxx::prepare::make_dynamic_params(values.values));
    }

    pqxx::connection conn_;
    std::unique_ptr<pqxx::transaction_base> work_;
    std::unordered_map<std::string, std::string> names_;  // looked up by text only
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
    } catch (const pqxx::failure& e) {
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
        try {
            c->begin(mode == Mode::Read);
            body(*c);
            c->commit();
            giveBack(std::move(c));
            return;
        } catch (const pqxx::broken_connection& e) {
            c->abort();
            c.reset();  // dropped: a new one is opened next time
            giveBack(nullptr);
            downUntilMs_ = nowMs() + 500;
            throw DbUnavailable(std::string("postgresql connection lost: ") + e.what());
        } catch (const pqxx::serialization_failure& e) {
            c->abort();
            giveBack(std::move(c));
            if (attempt >= 8) throw DbUnavailable(e.what());
        } catch (const pqxx::deadlock_detected& e) {
            c->abort();
            giveBack(std::move(c));
            if (attempt >= 8) throw DbUnavailable(e.what());
        } catch (const pqxx::unique_violation& e) {
            c->abort();
            giveBack(std::move(c));
            throw DbUniqueViolation(e.what());
        } catch (const pqxx::in_doubt_error& e) {
            c.reset();
            giveBack(nullptr);
            throw DbUnavailable(std::string("postgresql commit in doubt: ") + e.what());
        } catch (const pqxx::failure& e) {
            c->abort();
            bool open = c->isOpen();
            giveBack(open ? std::move(c) : nullptr);
            throw DbUnavailable(std::string("postgresql: ") + e.what());
        } catch (...) {
            c->abort();
            giveBack(std::move(c));
            throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1 << attempt));
    }
}

}  // namespace lumba::server::storage
