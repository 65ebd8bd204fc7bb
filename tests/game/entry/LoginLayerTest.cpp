// The login screen against a captured transport: automatic registration on
// the first start, the saved account, platform-account mode, the failures
// and the back key.

#include <fstream>
#include <sstream>

#include "engine/input/EventListener.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AtomicFile.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ProgressTimer.h"
#include "game/core/GameGlobal.h"
#include "game/core/StartNotices.h"
#include "game/data/SecretStore.h"
#include "game/data/StorageKeys.h"
#include "game/data/UserUtils.h"
#include "game/entry/LoadMainLayer.h"
#include "game/entry/LoginLayer.h"
#include "game/entry/RegisterLayer.h"
#include "tests/game/entry/EntryFixture.h"

namespace {

// Drives the login screen by taps and canned replies, then checks the request URLs it sent and the
// calls recorded in platform.calls. A typical test opens the screen, taps start and steps once so
// the request goes out, answers it by endpoint name with reply(), and steps again so the screen
// reacts. With no saved account, start sends AutoRegister and the account in its reply feeds a
// Login; with one, Login goes out directly. The later tests pass through RegisterLayer, where the
// account is typed by hand.
std::string loginReply() {
    std::ifstream in(std::string(LUMBA_TEST_SOURCE_DIR) +
                     "/tests/game/net/fixtures/login_reply.json");
    std::stringstream s;
    // If the fixture file cannot be opened, nothing is inserted and the function returns an empty
    // string rather than failing here.
    s << in.rdbuf();
    return s.str();
}

class LoginLayerTest : public EntryFixture {
protected:
    // Whatever the screen reads while it opens (saved account, platform mode, notices) is set up
    // by the tests before this call. The result is checked for null because the running scene
    // might hold some other layer.
    LoginLayer* start() {
        runScene(LoginLayer::createScene());
        return screen<LoginLayer>();
    }
    // Works only while no request is pending, since the screen disables its touch listener until
    // the reply is handled.
    void pressStart(LoginLayer* login) {
        tap(centreOf(login->getStartButton()));
        step();  // the one-shot send 1/60 s later
    }
    // Writing both keys is what turns the start button from AutoRegister to a direct Login.
    void saveAccount(const std::string& user, const std::string& password) {
        UserUtils::setStringKeyForValue(StorageKeys::kUser, user);
        UserUtils::setStringKeyForValue(StorageKeys::kPassword, password);
    }
};

TEST_F(LoginLayerTest, FirstStartRegistersThenLogsInWithTheNewAccountAndLoads) {
    LoginLayer* login = start();
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(login->getOverlay()->isVisible());
    pressStart(login);
    EXPECT_TRUE(login->getOverlay()->isVisible());
    EXPECT_FALSE(login->getTouchListener()->isEnabled());
    ASSERT_EQ(sentUrls("AutoRegister").size(), 1u);
    // Login has to wait, because the account it needs arrives only in the AutoRegister reply.
    EXPECT_TRUE(sentUrls("Login").empty());

    // The ring turns while the overlay is up.
    const float before = login->getRing()->getPercentage();
    step(30);
    EXPECT_NE(login->getRing()->getPercentage(), before);

    reply("AutoRegister", R"({"ret":0,"data":{"uid":77,"user":"g77","password":"pw-77"}})");
    // One reply has to lead to a further request here, so it gets two steps where a plain reply
    // gets one.
    step(2);
    const std::vector<std::string> logins = sentUrls("Login");
    ASSERT_EQ(logins.size(), 1u);
    // A substring match leaves the server address before it and any parameters after it free to
    // change.
    EXPECT_NE(logins[0].find("Login?user=g77&password=pw-77&imei=device-42"), std::string::npos)
        << logins[0];

    reply("Login", loginReply());
    step();
    EXPECT_NE(screen<LoadMainLayer>(), nullptr);
}

TEST_F(LoginLayerTest, SavedAccountLogsInAtOnce) {
    saveAccount("player1", "secret9");
    LoginLayer* login = start();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->getRegisterButton()->isVisible());
    pressStart(login);
    EXPECT_TRUE(sentUrls("AutoRegister").empty());
    const std::vector<std::string> logins = sentUrls("Login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_NE(logins[0].find("Login?user=player1&password=secret9&imei=device-42"),
              std::string::npos);
}

// All the cases run on one screen without reopening it, so each pressStart also proves that the
// failure before it left the button working.
TEST_F(LoginLayerTest, FailuresReopenTheScreenWithTheirMessage) {
    struct Case {
        const char* name;
        long status;
        const char* body;
        const char* message;
    };
    // Code 101 is shown in the client's own words, while another refusal such as 104 shows the
    // server's desc under a different title. A 500 status and a 200 whose body is not JSON both
    // end in the same network message.
    const Case cases[] = {
        {"wrong password", 200, R"({"ret":101,"desc":"账号或密码错误","data":{}})",
         "messageBox 温馨提示 账号密码错误"},
        {"refused otherwise", 200, R"({"ret":104,"desc":"操作过于频繁,请稍后再试","data":{}})",
         "messageBox 提示 操作过于频繁,请稍后再试"},
        {"no reply", 500, "", "messageBox 温馨提示 网络不稳定"},
        {"not a reply of ours", 200, "<html>busy</html>", "messageBox 温馨提示 网络不稳定"},
    };
    saveAccount("player1", "secret9");
    LoginLayer* login = start();
    ASSERT_NE(login, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded calls pile up, and the check below compares the whole list, so a leftover
        // message from the previous case would fail it.
        platform.calls.clear();
        pressStart(login);
        ASSERT_TRUE(login->getOverlay()->isVisible());
        reply("Login", c.body, c.status);
        step();
        EXPECT_FALSE(login->getOverlay()->isVisible());
        EXPECT_TRUE(login->getTouchListener()->isEnabled());
        EXPECT_EQ(platform.calls, std::vector<std::string>{c.message});
        EXPECT_NE(GameGlobal::getInstance()->serverCode, 200);  // a failure is reported once
        EXPECT_EQ(screen<LoginLayer>(), login);
    }
}

TEST_F(LoginLayerTest, RefusedAutoRegisterSaysWhyAndLeavesTheScreenUsable) {
    LoginLayer* login = start();
    pressStart(login);
    reply("AutoRegister", R"({"ret":104,"desc":"操作过于频繁,请稍后再试","data":{}})");
    step();
    EXPECT_FALSE(login->getOverlay()->isVisible());
    EXPECT_TRUE(login->getTouchListener()->isEnabled());
    EXPECT_TRUE(sentUrls("Login").empty());
    EXPECT_EQ(platform.calls, std::vector<std::string>{"messageBox 提示 操作过于频繁,请稍后再试"});
    // Pressing start again tries again.
    pressStart(login);
    // sentUrls keeps requests that were already answered, so the retry shows as a count of 2, not
    // 1.
    EXPECT_EQ(sentUrls("AutoRegister").size(), 2u);
}

TEST_F(LoginLayerTest, PlatformAccountModeUsesThePlatformIdAndPasswordAndExitsOnBack) {
    platform.mode = Platform::kPlatformAccountMode;
    platform.uid = "jd-5";
    // Saved on purpose to be ignored: the Login below must carry the platform's uid, with neither
    // part of this account in it.
    saveAccount("player1", "secret9");
    LoginLayer* login = start();
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(login->getRegisterButton()->isVisible());
    pressStart(login);
    const std::vector<std::string> logins = sentUrls("Login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_NE(logins[0].find("Login?user=jd-5&password=731946&imei=device-42"), std::string::npos);
    // The hidden register button does nothing.
    tap(centreOf(login->getRegisterButton()));
    EXPECT_EQ(screen<LoginLayer>(), login);
    pressBackKey();
    // Here back exits without the exitDialog of the ordinary mode. Comparing the whole list also
    // shows that neither the login nor the tap on the hidden button made a platform call.
    EXPECT_EQ(platform.calls, std::vector<std::string>{"exit"});
}

TEST_F(LoginLayerTest, BackKeyAsksBeforeQuittingAndRegisterOpensTheRegistration) {
    LoginLayer* login = start();
    ASSERT_NE(login, nullptr);
    pressBackKey();
    EXPECT_EQ(platform.calls, std::vector<std::string>{"exitDialog 温馨提示 你确定要退出吗?"});
    tap({5, 5});  // off both buttons: nothing
    EXPECT_EQ(screen<LoginLayer>(), login);
    tap(centreOf(login->getRegisterButton()));
    EXPECT_NE(screen<RegisterLayer>(), nullptr);
}

TEST_F(LoginLayerTest, DamagedAccountFileIsReportedAndTheAccountIsTypedNotReplaced) {
    const std::string accountFile = (root / "account.json").string();
    // The JSON breaks off inside the user value, so it cannot be parsed although the password is
    // still readable in it.
    const std::string damaged = R"({"password":"pw-77","user":"g7)";
    ASSERT_TRUE(eng::writeFileAtomically(accountFile, damaged, nullptr, 0600));
    SecretStore::getInstance()->setPath(accountFile);  // the next start finds it

    LoginLayer* login = start();
    ASSERT_NE(login, nullptr);
    step(2);
    ASSERT_EQ(platform.calls.size(), 1u);
    EXPECT_NE(platform.calls[0].find("messageBox 温馨提示 保存的账号文件已损坏"),
              std::string::npos);
    EXPECT_NE(platform.calls[0].find(accountFile + ".damaged"), std::string::npos);

    // Start no longer makes a new account over the lost one.
    tap(centreOf(login->getStartButton()));
    // With the account file damaged, start opens the registration screen instead of sending
    // AutoRegister, which would put a fresh account in place of one the player may still remember.
    step(2);
    EXPECT_TRUE(sentUrls("AutoRegister").empty());
    RegisterLayer* reg = screen<RegisterLayer>();
    ASSERT_NE(reg, nullptr);

    platform.calls.clear();
    reg->getAccountBox()->setText("g77");
    reg->getPasswordBox()->setText("wrong pw");
    tap(centreOf(reg->getSavedLoginButton()));
    step();
    ASSERT_EQ(sentUrls("Login").size(), 1u);
    // The space in the typed password travels as %20.
    EXPECT_NE(sentUrls("Login")[0].find("Login?user=g77&password=wrong%20pw"), std::string::npos);
    reply("Login", R"({"ret":101,"desc":"账号或密码错误","data":{}})");
    step();
    // The registration screen shows the server's own text for code 101, unlike the login screen,
    // which replaces it with its own wording.
    EXPECT_EQ(platform.calls, std::vector<std::string>{"messageBox 提示 账号或密码错误"});

    // Only the password is typed again; the account box still holds g77 after the refusal.
    reg->getPasswordBox()->setText("pw-77");
    tap(centreOf(reg->getSavedLoginButton()));
    step();
    reply("Login", loginReply());
    step();
    EXPECT_NE(screen<LoadMainLayer>(), nullptr);
    // The typed account is stored because the damaged file left none to protect.
    // ATypedLoginNeverReplacesTheSavedAccount covers the opposite case.
    EXPECT_EQ(UserUtils::getStringKeyForValue(StorageKeys::kUser), "g77");
    EXPECT_EQ(UserUtils::getStringKeyForValue(StorageKeys::kPassword), "pw-77");
    std::string kept;
    // The copy must still hold the original bytes after the new account has been saved, so the
    // player can recover from it by hand.
    ASSERT_TRUE(eng::readWholeFile(accountFile + ".damaged", kept));
    EXPECT_EQ(kept, damaged);
}

TEST_F(LoginLayerTest, StartNoticesAndAFullDiskAreShownOnTheScreen) {
    // Added before the screen exists, as a problem found during startup would be; the screen picks
    // it up once it runs.
    StartNotices::add("存档数据库已损坏");
    saveAccount("player1", "secret9");
    LoginLayer* login = start();
    ASSERT_NE(login, nullptr);
    step(2);
    EXPECT_EQ(platform.calls, std::vector<std::string>{"messageBox 温馨提示 存档数据库已损坏"});
    EXPECT_TRUE(StartNotices::take().empty());  // shown once

    platform.calls.clear();
    pressStart(login);
    // This refusal has no data object, and its desc must still reach the player.
    reply("Login", R"({"ret":507,"desc":"存储空间已满,数据无法保存,请清理磁盘后再试"})");
    step();
    EXPECT_EQ(platform.calls, std::vector<std::string>{
                                  "messageBox 提示 存储空间已满,数据无法保存,请清理磁盘后再试"});
}

TEST_F(LoginLayerTest, ATypedLoginNeverReplacesTheSavedAccount) {
    saveAccount("player1", "secret9");
    runScene(RegisterLayer::createScene());
    RegisterLayer* reg = screen<RegisterLayer>();
    ASSERT_NE(reg, nullptr);
    // setText replaces the saved name the screen filled in, so the login goes out with an account
    // other than the stored one.
    reg->getAccountBox()->setText("other22");
    reg->getPasswordBox()->setText("otherpw");
    tap(centreOf(reg->getSavedLoginButton()));
    step();
    ASSERT_EQ(sentUrls("Login").size(), 1u);
    EXPECT_NE(sentUrls("Login")[0].find("user=other22&password=otherpw"), std::string::npos);
    reply("Login", loginReply());
    step();
    // The login succeeded, yet both keys keep their old values: logging in as someone else must
    // not cost the player the stored account.
    EXPECT_EQ(UserUtils::getStringKeyForValue(StorageKeys::kUser), "player1");
    EXPECT_EQ(UserUtils::getStringKeyForValue(StorageKeys::kPassword), "secret9");
}

}  // namespace
