// The game's own server traffic against a real embedded server on an
// ephemeral loopback port, through the desktop session: AutoRegister and
// Login fill the profile; a confirmed sandbox purchase of diamonds is credited
// by the server exactly once, and a cancelled one not at all.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "desktop/platform/DesktopSession.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "game/core/GameGlobal.h"
#include "game/data/SecretStore.h"
#include "game/data/StorageKeys.h"
#include "game/data/User.h"
#include "game/data/UserUtils.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/PurchaseSenders.h"
#include "game/platform/Platform.h"
#include "game/platform/PlatformNames.h"

namespace fs = std::filesystem;

namespace {

// Runs the game's network code against a server started inside the test. Replies are handled only
// while a test steps the scheduler, so the usual pattern is to send a request, wait with runUntil
// and then check the recorded notifications and the user's values.
class EmbeddedServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Log lines may arrive from threads other than the test's, hence the lock. The former sink
        // is kept so that TearDown can put it back.
        previousSink = eng::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex);
            logLines.push_back(line);
        });
        dir = fs::temp_directory_path() /
              (std::string("lumba_embedded_") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // The kept profile and the report queue go to the data folder too.
        eng::FileUtils::getInstance()->setWritablePath(dir.string());
        // The storage paths are moved before the user is initialised and the session starts, so
        // what these read and write stays in the test's folder.
        eng::UserDefault::getInstance()->setPath((dir / "UserDefault.json").string());
        SecretStore::getInstance()->setPath((dir / "account.json").string());
        g = GameGlobal::getInstance();
        u = g->user;
        u->init();
        g->imei.clear();
        for (const char* name : {NetNotify::kAutoRegister, NetNotify::kLoginSuccess,
                                 NetNotify::kLoginError, NetNotify::kChangeToPlayer,
                                 PlatformNotify::kCallbackAddRou, PlatformNotify::kGameoverBuyZs}) {
            // The name is copied into the observer, which records it when the notification is
            // posted. Tests then count names instead of looking at the objects sent along.
            const std::string n = name;
            eng::NotificationCenter::getInstance()->addObserver(
                this, [this, n](eng::Ref*) { posted.push_back(n); }, n);
        }
        desktop::DesktopDialogs dialogs;
        dialogs.messageBox = [this](const std::string& title, const std::string& text) {
            messages.push_back(title + ": " + text);
        };
        dialogs.confirm = [this](const std::string&, const std::string& text, const std::string&,
                                 const std::string&, desktop::DesktopDialogs::Choice choice) {
            questions.push_back(text);
            // Answers at once and reads the flag at the time of the question, so a test can switch
            // from accepting to refusing halfway through.
            choice(confirmPayments);
        };
        session = std::make_unique<desktop::DesktopSession>(dialogs);
        std::string error;
        // An empty server address asks for the embedded server, which the next check confirms.
        ASSERT_TRUE(session->start(dir.string(), "", error)) << error;
        ASSERT_TRUE(session->hasEmbeddedServer());
        session->attachToGame();
    }

    void TearDown() override {
        // The timers could still send requests, so they stop before the client and the server are
        // taken down.
        g->stopBeat();
        g->closeTime();
        g->stopRank();
        // The observers captured this fixture and must be gone before it is destroyed.
        eng::NotificationCenter::getInstance()->removeAllObservers(this);
        // The client goes before the session, so it is not left sending to a server that has
        // already stopped.
        eng::HttpClient::destroyInstance();
        eng::Director::destroyInstance();
        session.reset();
        // The game's global object outlives the test and would otherwise keep the address of the
        // stopped server.
        g->net->setBaseUrl(HttpNet::kDefaultBaseUrl);
        eng::UserDefault::destroyInstance();
        SecretStore::destroyInstance();
        fs::remove_all(dir);
        // Restored last, so lines logged during the shutdown still reach a list that exists. The
        // sink must not outlive the fixture whose members it writes to.
        eng::setLogSink(previousSink);
    }
    /// Whether any log line so far contains `text`.
    bool logged(const std::string& text) {
        // The server may be logging while the test searches, so the list is read under the same
        // lock the sink takes.
        std::lock_guard<std::mutex> lock(logMutex);
        for (const auto& l : logLines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    /// Steps frames until `done` holds (replies arrive at a frame's start); false after 20 s.
    bool runUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            // One update stands for a sixtieth of a second of game time, whatever time has really
            // passed. The condition is tested after the update, so a reply handled in it is seen
            // at once.
            eng::Director::getInstance()->getScheduler()->update(1.f / 60.f);
            if (done()) return true;
            // Gives the client's and the server's threads time to work between two frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    size_t count(const std::string& name) const {
        size_t n = 0;
        // The comparison counts as 1 or 0, so this adds up the matching names since the test
        // began.
        for (const auto& p : posted) n += p == name;
        return n;
    }
    /// Asks the server for the balances (HeartBeat) and waits for the reply.
    void refreshFromServer() {
        // Notifications pile up over the test, so the wait is for one more than before and not for
        // a fixed number.
        const size_t before = count(NetNotify::kChangeToPlayer);
        GameGlobal::thread_beat();
        ASSERT_TRUE(runUntil([&] { return count(NetNotify::kChangeToPlayer) > before; }));
    }
    void registerAndLogIn() {
        g->net->request(NetRequests::autoRegister(), Endpoint::kAutoRegister);
        // Expects exactly one notification in total, so this helper can be used once per test.
        ASSERT_TRUE(runUntil([&] { return count(NetNotify::kAutoRegister) == 1; }));
        const std::string user = UserUtils::getStringKeyForValue(StorageKeys::kUser);
        const std::string password = UserUtils::getStringKeyForValue(StorageKeys::kPassword);
        ASSERT_FALSE(user.empty());
        ASSERT_FALSE(password.empty());
        // Fills in the device id, which SetUp cleared, before it is sent along with the login.
        g->getIMEI_Android();
        g->net->request(NetRequests::login(user, password, g->imei), Endpoint::kLogin);
        // Waits for success or failure, so a refused login ends the wait early and is reported
        // with the server's message instead of running into the time limit.
        ASSERT_TRUE(runUntil(
            [&] { return count(NetNotify::kLoginSuccess) + count(NetNotify::kLoginError) > 0; }));
        ASSERT_EQ(count(NetNotify::kLoginSuccess), 1u) << g->serverMessage;
        // The login started the background timers; the test sends what it
        // needs itself, so their requests would only disturb what it counts.
        g->stopBeat();
        g->closeTime();
        g->stopRank();
    }

    fs::path dir;
    GameGlobal* g = nullptr;
    User* u = nullptr;
    std::unique_ptr<desktop::DesktopSession> session;
    std::vector<std::string> posted, messages, questions;
    // Decides how the payment question is answered. Tests start with acceptance.
    bool confirmPayments = true;
    eng::LogSink previousSink;
    // Guards the log lines below. The other records are filled by callbacks that take no lock.
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

TEST_F(EmbeddedServerTest, AutoRegisterAndLoginFillTheProfile) {
    registerAndLogIn();
    EXPECT_GT(u->getUid(), 0);
    EXPECT_FALSE(u->getSkey().empty());
    EXPECT_EQ(g->imei, session->deviceId()) << "Login carried the install's device id";
    // Finding the request in the log first gives the next two checks their meaning: logging was
    // on, and the values were still left out.
    EXPECT_TRUE(logged("Login?")) << "the request was logged";
    EXPECT_FALSE(logged(session->deviceId())) << "but never the device id";
    EXPECT_FALSE(logged(u->getSkey()));
    EXPECT_EQ(u->goodsList.size(), 11u);
    EXPECT_EQ(u->roleList.size(), 3u);
}

TEST_F(EmbeddedServerTest, ConfirmedDiamondPurchaseIsCreditedOnceCancelledOneNever) {
    registerAndLogIn();
    // Balances are compared with this starting value, so the test does not depend on how many
    // coins a new account gets.
    const int start = u->getCoin();

    // The order here is good, number, price, while the sandbox's own buy takes the price before
    // the number.
    g->buy(21, 220, 1800);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("220 钻石"), std::string::npos) << questions[0];
    // The purchase is confirmed through the server, so the notification comes only after some
    // frames. On a timeout the last message shown to the player, if there is one, is added to the
    // report.
    ASSERT_TRUE(runUntil([&] { return count(PlatformNotify::kGameoverBuyZs) == 1; }))
        << (messages.empty() ? "" : messages.back());
    EXPECT_EQ(count(PlatformNotify::kCallbackAddRou), 1u);
    EXPECT_EQ(u->getCoin(), start + 220) << "credited locally at once";
    EXPECT_EQ(u->getBuyCoin(), 220);
    // BuyCoin's reply, then the server's own balance.
    ASSERT_TRUE(runUntil([&] { return count(NetNotify::kChangeToPlayer) >= 1; }));
    // Asks the server for its own balance. A purchase credited twice would show as start + 440
    // after this.
    refreshFromServer();
    EXPECT_EQ(u->getCoin(), start + 220);

    // Asking for the delivery again finds nothing to deliver.
    sendBuyCoin(21);
    // Asks twice, once for the good just bought and once with 0. The refresh afterwards shows
    // whether the server added anything.
    sendBuyCoin(0);
    refreshFromServer();
    EXPECT_EQ(u->getCoin(), start + 220);

    // From here on the payment question is answered with no. The question itself is still
    // expected, which makes two in all.
    confirmPayments = false;
    g->buy(20, 66, 600);
    EXPECT_EQ(questions.size(), 2u);
    sendBuyCoin(0);
    refreshFromServer();
    EXPECT_EQ(u->getCoin(), start + 220) << "a cancelled payment is never credited";
    // Still the one notification from the first purchase.
    EXPECT_EQ(count(PlatformNotify::kGameoverBuyZs), 1u);
    EXPECT_TRUE(messages.empty()) << messages.front();

    std::string secret;
    std::ifstream(dir / "payment-secret") >> secret;
    // The length check also guards the search below: an empty text would be found in any log line.
    ASSERT_EQ(secret.size(), 64u);
    // Shows that the sandbox did write to the log, so the missing secret is not just a missing
    // log.
    EXPECT_TRUE(logged("PaymentSandbox"));
    EXPECT_FALSE(logged(secret)) << "the payment secret is never logged";
}

}  // namespace
