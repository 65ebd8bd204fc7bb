// A full disk under the SQLite database: the write that cannot be stored is
// refused with the disk-full code and text, not as a database outage, and
// nothing of it is kept. The disk is filled by capping the writer's pages
// (SQLite answers a write beyond the cap exactly as it answers a full disk).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "server/core/Clock.h"
#include "server/core/Errors.h"
#include "server/economy/Economy.h"
#include "server/game/GameService.h"
#include "server/storage/Database.h"

namespace lumba::server {
namespace {

TEST(DiskFull, AWriteThatCannotBeStoredSaysTheDiskIsFull) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("lumba-diskfull-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        auto db = storage::openDatabase("sqlite:" + (dir / "lumba.db").string(), 1);
        SystemClock clock;
        GameService game(*db, loadEconomy(""), clock, Settings{});
        db->transact(storage::Database::Mode::Write, [](storage::Tx& tx) {
            const int64_t pages = tx.queryOne("PRAGMA page_count")->i(0);
            tx.queryOne("PRAGMA max_page_count = " + std::to_string(pages));
        });
        Request autoRegister;
        autoRegister.endpoint = "AutoRegister";
        autoRegister.ip = "127.0.0.1";
        int accounts = 0;
        Reply reply;
        for (int i = 0; i < 200; ++i) {
            reply = game.handle(autoRegister);
            if (reply.ret != ret::kOk) break;
            ++accounts;
        }
        EXPECT_EQ(reply.ret, ret::kDiskFull);
        EXPECT_EQ(reply.desc, desc::kDiskFull);
        int64_t stored = -1;
        db->transact(storage::Database::Mode::Read, [&](storage::Tx& tx) {
            stored = tx.queryOne("SELECT COUNT(*) FROM users")->i(0);
        });
        EXPECT_EQ(stored, accounts);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace lumba::server
