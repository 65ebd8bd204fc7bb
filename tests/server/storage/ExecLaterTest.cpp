// Statements sent with execLater (PostgreSQL sends them with the next statement instead of
// waiting) or together with queryEach: later statements see their effect, and one that fails
// fails its whole transaction, keeps nothing of it and leaves the connection fit for the next
// one. On both backends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <pqxx/pqxx>
#include <string>
#include <vector>

#include "server/storage/Database.h"
#include "server/storage/PostgresDatabase.h"

namespace lumba::server::storage {
namespace {

enum class Backend { Sqlite, Postgres };

class ExecLater : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        const std::string tag = std::to_string(::getpid());
        if (GetParam() == Backend::Sqlite) {
            file_ = std::filesystem::temp_directory_path() / ("lumba-later-" + tag + ".db");
            std::filesystem::remove(file_);
            db_ = openDatabase("sqlite:" + file_.string(), 2);
            return;
        }
        const char* v = std::getenv("LUMBA_TEST_PG");
        if (!v || !*v) GTEST_SKIP() << "LUMBA_TEST_PG is not set";
        enablePostgres();
        base_ = v;
        schema_ = "later_" + tag;
        pqxx::connection c(base_);
        pqxx::work w(c);
        w.exec("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
        w.exec("CREATE SCHEMA " + schema_);
        w.commit();
        // One pool connection: every transaction below reuses the one before it.
        db_ = openDatabase(base_ + (base_.find('?') == std::string::npos ? "?" : "&") +
                               "options=-csearch_path%3D" + schema_,
                           1);
    }
    void TearDown() override {
        db_.reset();
        if (!file_.empty())
            for (const char* suffix : {"", "-wal", "-shm"})
                std::filesystem::remove(file_.string() + suffix);
        if (!schema_.empty()) {
            pqxx::connection c(base_);
            pqxx::work w(c);
            w.exec("DROP SCHEMA " + schema_ + " CASCADE");
            w.commit();
        }
    }
    int64_t claims() {
        int64_t n = -1;
        db_->transact(Database::Mode::Read,
                      [&](Tx& tx) { n = tx.queryOne("SELECT COUNT(*) FROM rank_claims")->i(0); });
        return n;
    }

    std::unique_ptr<Database> db_;
    std::filesystem::path file_;
    std::string base_, schema_;
};

TEST_P(ExecLater, LaterStatementsSeeItAndAFailureUndoesTheWholeTransaction) {
    int64_t seen = -1;
    db_->transact(Database::Mode::Write, [&](Tx& tx) {
        tx.execLater("INSERT INTO rank_claims (uid, period) VALUES (1, 1)");
        tx.execLater("INSERT INTO rank_claims (uid, period) VALUES (2, 1)");
        seen = tx.queryOne("SELECT COUNT(*) FROM rank_claims")->i(0);
    });
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(claims(), 2);

    // The duplicate fails at the next statement or at the commit: either way as a unique
    // violation, with the row sent before it gone too.
    for (bool queryAfter : {true, false}) {
        SCOPED_TRACE(queryAfter ? "failure met by a query" : "failure met by the commit");
        EXPECT_THROW(
            db_->transact(Database::Mode::Write,
                          [&](Tx& tx) {
                              tx.execLater("INSERT INTO rank_claims (uid, period) VALUES (3, 1)");
                              tx.execLater("INSERT INTO rank_claims (uid, period) VALUES (1, 1)");
                              if (queryAfter) tx.queryOne("SELECT 1");
                          }),
            DbUniqueViolation);
        EXPECT_EQ(claims(), 2);
    }

    // A body that gives up with statements still unsent keeps none of them, and the
    // connection serves the next transaction.
    EXPECT_THROW(
        db_->transact(Database::Mode::Write,
                      [&](Tx& tx) {
                          tx.execLater("INSERT INTO rank_claims (uid, period) VALUES (4, 1)");
                          throw std::runtime_error("refused");
                      }),
        std::runtime_error);
    db_->transact(Database::Mode::Write, [&](Tx& tx) {
        tx.execLater("INSERT INTO rank_claims (uid, period) VALUES (5, 1)");
    });
    EXPECT_EQ(claims(), 3);
}

TEST_P(ExecLater, StatementsSentTogetherRunInOrderAndEachGivesItsRows) {
    std::vector<std::vector<Row>> got;
    db_->transact(Database::Mode::Write, [&](Tx& tx) {
        got = tx.queryEach(
            {{"INSERT INTO rank_claims (uid, period) VALUES (?, 1) RETURNING uid", {int64_t{7}}},
             {"SELECT COUNT(*) FROM rank_claims WHERE uid = ?", {int64_t{7}}},
             {"SELECT uid FROM rank_claims WHERE uid = ?", {int64_t{8}}}});
    });
    ASSERT_EQ(got.size(), 3u);
    ASSERT_EQ(got[0].size(), 1u);
    EXPECT_EQ(got[0][0].i(0), 7);
    EXPECT_EQ(got[1][0].i(0), 1);  // the insert before it is seen
    EXPECT_TRUE(got[2].empty());
    // One failing among them fails the transaction, and what the others did is undone.
    EXPECT_THROW(
        db_->transact(Database::Mode::Write,
                      [&](Tx& tx) {
                          tx.queryEach({{"INSERT INTO rank_claims (uid, period) VALUES (9, 1)"
                                         " RETURNING uid",
                                         {}},
                                        {"INSERT INTO rank_claims (uid, period) VALUES (7, 1)"
                                         " RETURNING uid",
                                         {}},
                                        {"SELECT 1", {}}});
                      }),
        DbUniqueViolation);
    EXPECT_EQ(claims(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, ExecLater, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const ::testing::TestParamInfo<Backend>& p) {
                             return p.param == Backend::Sqlite ? "SQLite" : "PostgreSQL";
                         });

}  // namespace
}  // namespace lumba::server::storage
