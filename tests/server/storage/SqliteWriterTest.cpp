// The SQLite writer: write jobs wait in a bounded queue (a full one refuses at once), the jobs
// waiting together run in one transaction and finish only after its commit, and a job
// submitted as a read that has to write is moved to the writer; the log is copied back into
// the file often enough that it stays bounded however long writes go on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "server/storage/SqliteDatabase.h"

namespace lumba::server::storage {
namespace {

class SqliteWriter : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("lumba-writer-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path() const { return (dir_ / "lumba.db").string(); }

    static int64_t claims(Database& db) {
        int64_t n = -1;
        db.transact(Database::Mode::Read,
                    [&](Tx& tx) { n = tx.queryOne("SELECT COUNT(*) FROM rank_claims")->i(0); });
        return n;
    }

    /// A job inserting claim (uid, 1) whose outcome lands in `outcome`.
    static Job claim(Database& db, int64_t uid, std::promise<std::exception_ptr>& outcome) {
        return Job{[&db, uid] {
                       db.transact(Database::Mode::Write, [&](Tx& tx) {
                           tx.exec("INSERT INTO rank_claims (uid, period) VALUES (?, 1)", {uid});
                       });
                   },
                   [&outcome](std::exception_ptr f) { outcome.set_value(f); }};
    }

    std::filesystem::path dir_;
};

TEST_F(SqliteWriter, AFullQueueRefusesAtOnceAndTheQueuedJobsStillRun) {
    SqliteDatabase db(path(), 2, 2);
    std::promise<void> started, release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<std::exception_ptr> first;
    ASSERT_TRUE(
        db.submit(Database::Mode::Write, Job{[&] {
                                                 started.set_value();
                                                 released.wait();  // holds the writer
                                             },
                                             [&](std::exception_ptr f) { first.set_value(f); }}));
    started.get_future().wait();
    std::promise<std::exception_ptr> a, b, refusedOutcome;
    EXPECT_TRUE(db.submit(Database::Mode::Write, claim(db, 1, a)));
    EXPECT_TRUE(db.submit(Database::Mode::Write, claim(db, 2, b)));
    bool refusedRan = false;
    EXPECT_FALSE(
        db.submit(Database::Mode::Write,
                  Job{[&] { refusedRan = true; }, [&](std::exception_ptr) { refusedRan = true; }}));
    release.set_value();
    EXPECT_EQ(first.get_future().get(), nullptr);
    EXPECT_EQ(a.get_future().get(), nullptr);
    EXPECT_EQ(b.get_future().get(), nullptr);
    db.drain();
    EXPECT_FALSE(refusedRan);
    EXPECT_EQ(claims(db), 2);
    // With room again, the queue takes jobs.
    std::promise<std::exception_ptr> c;
    EXPECT_TRUE(db.submit(Database::Mode::Write, claim(db, 3, c)));
    EXPECT_EQ(c.get_future().get(), nullptr);
}

TEST_F(SqliteWriter, JobsWaitingTogetherShareOneCommit) {
    SqliteDatabase db(path(), 2);
    std::promise<void> started, release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<std::exception_ptr> holder;
    ASSERT_TRUE(
        db.submit(Database::Mode::Write, Job{[&] {
                                                 started.set_value();
                                                 released.wait();
                                             },
                                             [&](std::exception_ptr f) { holder.set_value(f); }}));
    started.get_future().wait();
    // Queued behind the held batch: these two run in the next one, the second while the
    // first's row is written but not committed (a reader of its own does not see it yet).
    std::promise<std::exception_ptr> a, b;
    ASSERT_TRUE(db.submit(Database::Mode::Write, claim(db, 1, a)));
    int64_t inBatch = -1, committed = -1;
    std::atomic<bool> aFinishedBeforeB{false};
    auto aDone = a.get_future().share();
    ASSERT_TRUE(
        db.submit(Database::Mode::Write,
                  Job{[&] {
                          aFinishedBeforeB =
                              aDone.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
                          db.transact(Database::Mode::Write, [&](Tx& tx) {
                              inBatch = tx.queryOne("SELECT COUNT(*) FROM rank_claims")->i(0);
                              tx.exec("INSERT INTO rank_claims (uid, period) VALUES (2, 1)");
                          });
                          std::thread other([&] { committed = claims(db); });
                          other.join();
                      },
                      [&](std::exception_ptr f) { b.set_value(f); }}));
    release.set_value();
    EXPECT_EQ(holder.get_future().get(), nullptr);
    EXPECT_EQ(aDone.get(), nullptr);
    EXPECT_EQ(b.get_future().get(), nullptr);
    EXPECT_FALSE(aFinishedBeforeB);  // nobody is told before the commit holding their rows
    EXPECT_EQ(inBatch, 1);
    EXPECT_EQ(committed, 0);
    EXPECT_EQ(claims(db), 2);
}

TEST_F(SqliteWriter, AReadThatHasToWriteMovesToTheWriter) {
    SqliteDatabase db(path(), 2);
    std::vector<std::thread::id> ranOn;
    std::promise<std::exception_ptr> outcome;
    ASSERT_TRUE(
        db.submit(Database::Mode::Read,
                  Job{[&] {
                          ranOn.push_back(std::this_thread::get_id());
                          int64_t before = -1;
                          db.transact(Database::Mode::Read, [&](Tx& tx) {
                              before = tx.queryOne("SELECT COUNT(*) FROM rank_claims")->i(0);
                          });
                          if (before == 0)
                              db.transact(Database::Mode::Write, [&](Tx& tx) {
                                  tx.exec("INSERT INTO rank_claims (uid, period) VALUES (7, 1)");
                              });
                      },
                      [&](std::exception_ptr f) { outcome.set_value(f); }}));
    EXPECT_EQ(outcome.get_future().get(), nullptr);
    ASSERT_EQ(ranOn.size(), 2u);
    EXPECT_EQ(ranOn[0], std::this_thread::get_id());  // the read ran in place first
    EXPECT_NE(ranOn[1], std::this_thread::get_id());
    EXPECT_EQ(claims(db), 1);
}

TEST_F(SqliteWriter, TheLogStaysBoundedUnderSustainedWrites) {
    SqliteDatabase db(path(), 2);
    // 64 rows of a page each, rewritten by one wave of jobs after another: each wave's commit
    // adds about 64 pages to the log, 200 waves about three times what calls for a checkpoint.
    constexpr int kRows = 64, kWaves = 200;
    const std::string filler(3000, 'x');
    auto writeWave = [&](int wave) {
        std::vector<std::promise<std::exception_ptr>> outcomes(kRows);
        for (int row = 0; row < kRows; ++row)
            ASSERT_TRUE(db.submit(
                Database::Mode::Write,
                Job{[&db, &filler, row, wave] {
                        db.transact(Database::Mode::Write, [&](Tx& tx) {
                            tx.exec(
                                "INSERT INTO server_values (name, value) VALUES (?, ?) ON "
                                "CONFLICT (name) DO UPDATE SET value = excluded.value",
                                {"row" + std::to_string(row), std::to_string(wave) + filler});
                        });
                    },
                    [&outcomes, row](std::exception_ptr f) { outcomes[row].set_value(f); }}));
        for (auto& o : outcomes) ASSERT_EQ(o.get_future().get(), nullptr);
    };
    for (int wave = 0; wave < kWaves; ++wave) writeWave(wave);
    // The log file keeps the largest size it reached: a checkpoint's worth of pages and a few
    // waves, never the whole history (its frames are a page and a 24-byte header).
    const auto logBytes = std::filesystem::file_size(path() + "-wal");
    EXPECT_LE(logBytes, uintmax_t{SqliteDatabase::kCheckpointPages + 4 * kRows} * (4096 + 24));
    EXPECT_GT(logBytes, 0u);
    int64_t latest = 0;
    db.transact(Database::Mode::Read, [&](Tx& tx) {
        latest = tx.queryOne(
                       "SELECT COUNT(*) FROM server_values WHERE name LIKE 'row%' AND "
                       "value LIKE ? || '%'",
                       {std::to_string(kWaves - 1) + "x"})
                     ->i(0);
    });
    EXPECT_EQ(latest, kRows);  // every row holds its last wave's value
}

}  // namespace
}  // namespace lumba::server::storage
