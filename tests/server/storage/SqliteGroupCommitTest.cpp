// SQLite group commit: concurrent writes share commits, yet each keeps its own outcome: a write
// that throws leaves nothing behind and gets its own exception back, the others are kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "server/storage/Database.h"

namespace lumba::server::storage {
namespace {

TEST(SqliteGroupCommit, EachWriteKeepsItsOwnOutcome) {
    const auto path =
        std::filesystem::temp_directory_path() / ("lumba-gc-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(path);
    {
        auto db = openDatabase("sqlite:" + path.string(), 2);
        std::atomic<int> refused{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 64; ++i)
            threads.emplace_back([&, i] {
                try {
                    db->transact(Database::Mode::Write, [&](Tx& tx) {
                        tx.exec("INSERT INTO rank_claims (uid, period) VALUES (?, ?)",
                                {int64_t{i}, int64_t{1}});
                        if (i % 2) throw std::runtime_error("refused " + std::to_string(i));
                    });
                } catch (const std::runtime_error& e) {
                    EXPECT_EQ(std::string(e.what()), "refused " + std::to_string(i));
                    refused++;
                }
            });
        for (auto& t : threads) t.join();
        EXPECT_EQ(refused.load(), 32);
        int64_t kept = 0, odd = 0;
        db->transact(Database::Mode::Read, [&](Tx& tx) {
            kept = tx.queryOne("SELECT COUNT(*) FROM rank_claims")->i(0);
            odd = tx.queryOne("SELECT COUNT(*) FROM rank_claims WHERE uid % 2 = 1")->i(0);
        });
        EXPECT_EQ(kept, 32);
        EXPECT_EQ(odd, 0);
        // A unique violation is reported to its own writer only.
        EXPECT_THROW(
            db->transact(
                Database::Mode::Write,
                [&](Tx& tx) { tx.exec("INSERT INTO rank_claims (uid, period) VALUES (0, 1)"); }),
            DbUniqueViolation);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
}

}  // namespace
}  // namespace lumba::server::storage
