// Owned worker threads: joined when asked, refused while the group stops,
// and finished ones do not pile up over a long session.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "engine/base/WorkerThreads.h"

namespace eng {
namespace {

TEST(WorkerThreads, JoinAllWaitsForEveryWorker) {
    WorkerThreads group;
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    std::atomic<int> finished{0};
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(group.start([open, &finished] {
            open.wait();
            std::this_thread::yield();
            ++finished;
        }));
    gate.set_value();
    group.joinAll();
    EXPECT_EQ(finished.load(), 8);
    EXPECT_EQ(group.running(), 0u);
    EXPECT_TRUE(group.start([&finished] { ++finished; })) << "a join does not stop the group";
    group.joinAll();
    EXPECT_EQ(finished.load(), 9);
}

TEST(WorkerThreads, StoppingRefusesNewWorkThenTakesWorkAgain) {
    WorkerThreads group;
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    std::promise<void> began;
    std::atomic<bool> firstDone{false};
    ASSERT_TRUE(group.start([open, &began, &firstDone] {
        began.set_value();
        open.wait();
        firstDone = true;
    }));
    began.get_future().wait();  // work that has not begun would be dropped
    std::thread stopper([&] { group.stopAndJoin(); });
    while (!group.stopRequested()) std::this_thread::yield();
    std::atomic<bool> refusedRan{false};
    EXPECT_FALSE(group.start([&refusedRan] { refusedRan = true; }));
    gate.set_value();
    stopper.join();
    EXPECT_TRUE(firstDone) << "running work is waited for, not abandoned";
    EXPECT_FALSE(group.stopRequested());
    std::atomic<bool> laterRan{false};
    EXPECT_TRUE(group.start([&laterRan] { laterRan = true; }));
    group.joinAll();
    EXPECT_TRUE(laterRan);
    EXPECT_FALSE(refusedRan);
}

TEST(WorkerThreads, FinishedWorkersAreJoinedByLaterStarts) {
    // A heartbeat every ten seconds for hours: the group must not keep every
    // thread it ever started.
    WorkerThreads group;
    for (int i = 0; i < 300; ++i) {
        std::promise<void> ran;
        std::future<void> done = ran.get_future();
        ASSERT_TRUE(group.start([&ran] { ran.set_value(); }));
        done.wait();
    }
    EXPECT_LT(group.running(), 150u);
    group.joinAll();
    EXPECT_EQ(group.running(), 0u);
}

}  // namespace
}  // namespace eng
