// PostgreSQL read jobs share pipelined connections on one thread: each job still gets its own
// result, a statement that fails fails its own job only (batch-mates it aborted are sent again),
// and a read job that has to write moves to the pool and its write is kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <pqxx/pqxx>
#include <string>
#include <vector>

#include "server/storage/Database.h"
#include "server/storage/PostgresDatabase.h"

namespace lumba::server::storage {
namespace {

/// A fresh schema of the cluster named by LUMBA_TEST_PG, dropped at the end.
class PgSchema {
public:
    PgSchema() {
        const char* v = std::getenv("LUMBA_TEST_PG");
        base_ = v ? v : "";
        if (base_.empty()) return;
        name_ = "readloop_" + std::to_string(::getpid());
        pqxx::connection c(base_);
        pqxx::work w(c);
        w.exec("DROP SCHEMA IF EXISTS " + name_ + " CASCADE");
        w.exec("CREATE SCHEMA " + name_);
        w.commit();
    }
    ~PgSchema() {
        if (name_.empty()) return;
        try {
            pqxx::connection c(base_);
            pqxx::work w(c);
            w.exec("DROP SCHEMA " + name_ + " CASCADE");
            w.commit();
        } catch (const std::exception&) {
        }
    }
    bool available() const { return !base_.empty(); }
    std::string url() const {
        return base_ + (base_.find('?') == std::string::npos ? "?" : "&") +
               "options=-csearch_path%3D" + name_;
    }

private:
    std::string base_, name_;
};

/// Counts finished jobs so a test can wait for all it submitted.
struct Finished {
    std::mutex mutex;
    std::condition_variable cv;
    int count = 0;
    void one() {
        std::lock_guard<std::mutex> lock(mutex);
        ++count;
        cv.notify_all();
    }
    void waitFor(int n) {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [&] { return count >= n; });
    }
};

TEST(PostgresReadLoop, EachJobGetsItsOwnResultAndFailuresStayWithTheirJob) {
    PgSchema schema;
    if (!schema.available()) GTEST_SKIP() << "LUMBA_TEST_PG is not set";
    enablePostgres();
    auto db = openDatabase(schema.url(), 4);
    constexpr int kJobs = 600;  // enough to share connections and batches
    std::vector<int64_t> got(kJobs, -1);
    std::vector<std::string> errors(kJobs);
    std::vector<int> failedAtFinish(kJobs, 0);
    Finished finished;
    for (int i = 0; i < kJobs; ++i) {
        Job job{[&, i] {
                    try {
                        db->transact(Database::Mode::Read, [&](Tx& tx) {
                            // Every seventh job divides by zero: an error in its batch.
                            const int64_t d = i % 7 == 0 ? 0 : 1;
                            got[i] =
                                tx.queryOne("SELECT (?::bigint * 3) / ?::bigint", {int64_t{i}, d})
                                    ->i(0);
                            got[i] += tx.queryOne("SELECT ?::bigint", {int64_t{1}})->i(0);
                        });
                    } catch (const DbUnavailable& e) {
                        errors[i] = e.what();
                    }
                },
                [&, i](std::exception_ptr failure) {
                    failedAtFinish[i] = failure ? 1 : 0;
                    finished.one();
                }};
        ASSERT_TRUE(db->submit(Database::Mode::Read, std::move(job)));
    }
    finished.waitFor(kJobs);
    for (int i = 0; i < kJobs; ++i) {
        EXPECT_EQ(failedAtFinish[i], 0) << i;
        if (i % 7 == 0) {
            EXPECT_EQ(got[i], -1) << i;
            EXPECT_NE(errors[i].find("division by zero"), std::string::npos) << i << errors[i];
        } else {
            EXPECT_EQ(got[i], 3 * i + 1) << i;
            EXPECT_TRUE(errors[i].empty()) << i << ": " << errors[i];
        }
    }
}

TEST(PostgresReadLoop, AReadJobThatWritesMovesToThePoolAndItsWriteIsKept) {
    PgSchema schema;
    if (!schema.available()) GTEST_SKIP() << "LUMBA_TEST_PG is not set";
    enablePostgres();
    auto db = openDatabase(schema.url(), 4);
    constexpr int kJobs = 40;
    std::atomic<int> runs{0};
    std::vector<int> failed(kJobs, -1);
    Finished finished;
    for (int i = 0; i < kJobs; ++i) {
        Job job{[&, i] {
                    ++runs;
                    int64_t seen = 0;
                    db->transact(Database::Mode::Read, [&](Tx& tx) {
                        seen = tx.queryOne("SELECT COUNT(*) FROM rank_claims WHERE uid = ?",
                                           {int64_t{i}})
                                   ->i(0);
                    });
                    if (seen == 0 && i % 2 == 0)
                        db->transact(Database::Mode::Write, [&](Tx& tx) {
                            tx.exec("INSERT INTO rank_claims (uid, period) VALUES (?, 1)",
                                    {int64_t{i}});
                        });
                },
                [&, i](std::exception_ptr failure) {
                    failed[i] = failure ? 1 : 0;
                    finished.one();
                }};
        ASSERT_TRUE(db->submit(Database::Mode::Read, std::move(job)));
    }
    finished.waitFor(kJobs);
    db->drain();
    for (int i = 0; i < kJobs; ++i) EXPECT_EQ(failed[i], 0) << i;
    // The writing half ran twice (first on the loop, then on the pool), the others once.
    EXPECT_EQ(runs.load(), kJobs + kJobs / 2);
    int64_t rows = 0, odd = 0;
    db->transact(Database::Mode::Read, [&](Tx& tx) {
        rows = tx.queryOne("SELECT COUNT(*) FROM rank_claims")->i(0);
        odd = tx.queryOne("SELECT COUNT(*) FROM rank_claims WHERE uid % 2 = 1")->i(0);
    });
    EXPECT_EQ(rows, kJobs / 2);
    EXPECT_EQ(odd, 0);
}

}  // namespace
}  // namespace lumba::server::storage
