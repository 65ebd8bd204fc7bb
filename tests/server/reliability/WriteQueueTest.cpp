// A server whose writer cannot write (another process holds the SQLite file's write lock) goes
// on answering reads, answers writes beyond its queue "busy" at once, and once the lock is gone
// carries out every write it queued (and none it refused).
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "server/core/Errors.h"
#include "tests/server/support/ServerHarness.h"

namespace lumba::server::test {
namespace {

TEST(WriteQueue, AFullQueueAnswersBusyAtOnceWhileReadsGoOn) {
    ServerHarness server(Backend::Sqlite, [](ServerOptions& o) { o.dbQueue = 2; });
    const Player p = server.newPlayer();
    const int64_t runsBefore = server.scalar("SELECT COUNT(*) FROM runs");

    // Another process's write transaction, held until released.
    auto other = storage::openDatabase(server.databaseUrl(), 1);
    std::promise<void> holding, release;
    std::thread holder([&] {
        other->transact(storage::Database::Mode::Write, [&](storage::Tx& tx) {
            tx.exec("UPDATE users SET sex = sex WHERE uid = ?", {p.uid});
            holding.set_value();
            release.get_future().wait();
        });
    });
    holding.get_future().wait();

    // One write waits in the writer, two in its queue; the next one is refused. A client
    // that stops waiting leaves its request with the server, which still carries it out.
    int accepted = 0;
    HttpResult refused;
    for (int i = 0; i < 6 && refused.status == 0; ++i) {
        HttpResult r =
            httpGet(server.port(), "StartRun?" + p.auth(), std::chrono::milliseconds(1500));
        if (r.status != 0)
            refused = r;
        else
            ++accepted;
    }
    EXPECT_EQ(refused.ret(), ret::kBusy);
    EXPECT_EQ(accepted, 3);
    // Reads do not wait behind the stuck writer.
    EXPECT_EQ(server.get("HeartBeat?" + p.auth() + "&now_use_role=1&now_use_pet=1").ret(), 0);
    EXPECT_EQ(server.get("Countdown?" + p.auth()).ret(), 0);

    release.set_value();
    holder.join();
    // A later write queues behind the accepted ones (as a client does, it tries again while
    // the queue is still full), so its reply means they are done.
    HttpResult later;
    for (int i = 0; i < 200; ++i) {
        later = server.get("StartRun?" + p.auth());
        if (later.ret() != ret::kBusy) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(later.ret(), 0);
    EXPECT_EQ(server.scalar("SELECT COUNT(*) FROM runs"), runsBefore + accepted + 1);
}

}  // namespace
}  // namespace lumba::server::test
