// Request workers at shutdown: the engine's shutdown waits for a worker that
// is still handing its request over, and takes no new one meanwhile.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "engine/app/Application.h"
#include "engine/base/WorkerThreads.h"
#include "game/net/RequestWorker.h"
#include "tests/game/net/NetTestSupport.h"

namespace {

class RequestWorkerTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // The first request stops in the transport until the gate opens.
        g->net->setTransport([this](const std::string& url, const std::string& tag) {
            if (!entered.exchange(true)) {
                inTransport.set_value();
                gate.wait();
                handedOver = true;
            }
            std::lock_guard<std::mutex> lock(sentMutex);
            sent.push_back({url, tag});
        });
    }

    std::promise<void> inTransport;
    std::promise<void> opener;
    std::shared_future<void> gate = opener.get_future().share();
    std::atomic<bool> entered{false};
    std::atomic<bool> handedOver{false};
};

TEST_F(RequestWorkerTest, ShutdownWaitsForAWorkerStillSendingAndTakesNoNewOne) {
    u->setUid(3);
    u->setSkey("z");
    g->update_beat(10.f);  // HeartBeat from a worker
    inTransport.get_future().wait();

    std::thread platform([this] {
        // Once the shutdown waits, a late request (a purchase callback, a
        // timer) must not start a worker any more.
        while (!eng::WorkerThreads::shared().stopRequested()) std::this_thread::yield();
        RequestWorker::start([this] { g->rank_thread(); });
        opener.set_value();
    });
    eng::Application::shutdownEngine();
    EXPECT_TRUE(handedOver) << "the shutdown returned while a worker was still sending";
    platform.join();
    eng::WorkerThreads::shared().joinAll();
    ASSERT_EQ(sentCount(), 1u) << "the request started during the shutdown was dropped";
    EXPECT_EQ(sentCopy()[0].tag, "HeartBeat");
}

}  // namespace
