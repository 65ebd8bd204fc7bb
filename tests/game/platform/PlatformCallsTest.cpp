// GameGlobal's calls into the platform layer: what each passes and stores,
// and that nothing happens without a platform.

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Log.h"
#include "game/core/GameGlobal.h"
#include "game/data/User.h"
#include "game/platform/Platform.h"
#include "game/platform/PlatformDialogs.h"

namespace {

// Stands in for the device: actions are written to `calls` as text in the order they arrive, and
// queries answer from fields that a test can change between calls.
class RecordingPlatform : public Platform {
public:
    std::string uid = "jd-7";
    std::string deviceId = "dev-1";
    int mode = 1;
    std::vector<std::string> calls;

    std::string getUID() override { return uid; }
    std::string getIMEI() override { return deviceId; }
    int showMore() override { return mode; }
    void moreGame() override { calls.push_back("moreGame"); }
    void exit() override { calls.push_back("exit"); }
    void buy(int u, int good, const std::string& skey, int price, int number) override {
        calls.push_back("buy " + std::to_string(u) + " " + std::to_string(good) + " " + skey + " " +
                        std::to_string(price) + " " + std::to_string(number));
    }
    void fenxiang(const std::string& text, int a, int b) override {
        calls.push_back("fenxiang " + text + " " + std::to_string(a) + " " + std::to_string(b));
    }
    void messageBox(const std::string& message, const std::string& title) override {
        // The title is recorded before the message, the reverse of the parameter order, so
        // expected lines read title first.
        calls.push_back("messageBox " + title + " " + message);
    }
    void exitDialog(const std::string& message, const std::string& title) override {
        calls.push_back("exitDialog " + title + " " + message);
    }
};

class PlatformCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g = GameGlobal::getInstance();
        // `GameGlobal` is shared by the tests, so the profile and the imei are reset to keep one
        // test's values out of the next.
        g->user->init();
        g->imei.clear();
    }
    // The installed platform is a local of the test body, so its pointer must not stay installed
    // after the test.
    void TearDown() override { Platform::install(nullptr); }
    GameGlobal* g = nullptr;
};

TEST_F(PlatformCallsTest, CallsReachTheInstalledPlatformWithTheProfilesValues) {
    RecordingPlatform p;
    Platform::install(&p);
    g->user->setUid(12);
    g->user->setSkey("abc");
    // The order changes on the way: good 21, number 220, price 1800 here reach the platform as
    // good, skey, price, number, hence "buy 12 21 abc 1800 220".
    g->buy(21, 220, 1800);
    g->showMoreGame();
    g->getJD_exit();
    g->fengxiang("hi", 1, 2);
    PlatformDialogs::messageBox("网络不稳定", PlatformDialogs::kTitleNotice);
    PlatformDialogs::exitDialog("你确定要退出吗?", PlatformDialogs::kTitleNotice);
    EXPECT_EQ(p.calls,
              (std::vector<std::string>{"buy 12 21 abc 1800 220", "moreGame", "exit",
                                        "fenxiang hi 1 2", "messageBox 温馨提示 网络不稳定",
                                        "exitDialog 温馨提示 你确定要退出吗?"}));

    g->getIMEI_Android();
    EXPECT_EQ(g->imei, "dev-1");
    p.mode = Platform::kPlatformAccountMode;
    g->IsShowMoreGame();
    EXPECT_EQ(g->user->getIsShowMore(), 2);
    g->getJD_UID();
    EXPECT_EQ(g->user->getJdUID(), "jd-7");
    // The id is emptied only after "jd-7" was stored, so a second call that wrote the empty id
    // would be noticed.
    p.uid.clear();
    g->getJD_UID();
    EXPECT_EQ(g->user->getJdUID(), "jd-7") << "an empty platform id leaves jdUID alone";
}

TEST_F(PlatformCallsTest, WithoutAPlatformNothingChangesAndMessagesGoToTheLog) {
    Platform::install(nullptr);
    // These recognisable values are set first so that a write by any of the calls below would
    // show.
    g->user->setJdUID("kept");
    g->user->setIsShowMore(1);
    g->imei = "old";
    g->getJD_UID();
    g->getIMEI_Android();
    g->IsShowMoreGame();
    g->showMoreGame();
    g->getJD_exit();
    g->buy(3, 1, 10);
    g->fengxiang("x", 0, 0);
    EXPECT_EQ(g->user->getJdUID(), "kept");
    EXPECT_EQ(g->user->getIsShowMore(), 1);
    EXPECT_EQ(g->imei, "old");

    std::vector<std::string> lines;
    eng::LogSink previous = eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
    PlatformDialogs::messageBox("账号密码错误", PlatformDialogs::kTitleNotice);
    // The old sink returns before the checks: a failed `ASSERT_EQ` leaves the test at once, and
    // the sink refers to the local `lines`.
    eng::setLogSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    // Searches within the line, so other text around the message does not matter.
    EXPECT_NE(lines[0].find("账号密码错误"), std::string::npos);
}

}  // namespace
