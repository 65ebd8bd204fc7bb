// The desktop platform and its payment sandbox without a server: modes, exit,
// dialogs, the purchase question and the signed confirmation; the session's
// start-up failures.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "desktop/platform/DesktopPlatform.h"
#include "desktop/platform/DesktopSession.h"
#include "desktop/platform/PaymentSandbox.h"
#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/ModalDialog.h"
#include "server/game/PaymentSignature.h"

namespace fs = std::filesystem;

namespace {

// One recorded dialog. For a question the kind also holds both button labels, as in "confirm
// 确定/取消", so a single comparison checks the type and the buttons.
struct Asked {
    std::string kind, title, text;
};

// Dialogs that record what was asked and answer with `answer`.
desktop::DesktopDialogs recordingDialogs(std::vector<Asked>& asked, bool answer) {
    // The list is captured by reference and must outlive the returned dialogs and whatever keeps
    // them. The answer is copied and fixed at this point.
    desktop::DesktopDialogs d;
    d.messageBox = [&asked](const std::string& title, const std::string& text) {
        asked.push_back({"box", title, text});
    };
    d.confirm = [&asked, answer](const std::string& title, const std::string& text,
                                 const std::string& ok, const std::string& cancel,
                                 desktop::DesktopDialogs::Choice choice) {
        asked.push_back({"confirm " + ok + "/" + cancel, title, text});
        // Answers before returning, so a test can check the outcome straight after the call
        // without stepping frames.
        choice(answer);
    };
    return d;
}

class DesktopPlatformTest : public ::testing::Test {
protected:
    // The director is shared by the whole process. Dropping it here keeps a scene or an ended
    // state from reaching the next test.
    void TearDown() override { eng::Director::destroyInstance(); }
};

TEST_F(DesktopPlatformTest, NoPlatformAccountsAndADeviceIdOfItsOwn) {
    std::vector<Asked> asked;
    // The platform and the sandbox record into the same list, so the final check covers dialogs
    // from both.
    desktop::PaymentSandbox sandbox("http://127.0.0.1:1/", "k", recordingDialogs(asked, false));
    desktop::DesktopPlatform p("0123", sandbox, recordingDialogs(asked, false));
    EXPECT_NE(p.showMore(), Platform::kPlatformAccountMode);
    EXPECT_EQ(p.showMore(), 0) << "no more-games button either";
    EXPECT_EQ(p.getUID(), "");
    EXPECT_EQ(p.getIMEI(), "0123");
    p.moreGame();
    p.fenxiang("x", 1, 2);
    // Neither of the two calls above may open a dialog.
    EXPECT_TRUE(asked.empty());
}

TEST_F(DesktopPlatformTest, ExitDialogEndsTheGameOnlyWhenConfirmed) {
    // Covers both answers: a refusal must leave the director running and a confirmation must end
    // it.
    for (bool answer : {false, true}) {
        std::vector<Asked> asked;
        desktop::PaymentSandbox sandbox("http://127.0.0.1:1/", "k",
                                        recordingDialogs(asked, answer));
        desktop::DesktopPlatform p("id", sandbox, recordingDialogs(asked, answer));
        p.exitDialog("你确定要退出吗?", "温馨提示");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].kind, "confirm 确定/取消");
        EXPECT_EQ(asked[0].title, "温馨提示");
        EXPECT_EQ(asked[0].text, "你确定要退出吗?");
        EXPECT_EQ(eng::Director::getInstance()->isEnded(), answer);
        // Shown after the exit question has been answered, so it is the last entry in the list.
        p.messageBox("网络不稳定", "温馨提示");
        EXPECT_EQ(asked.back().kind, "box");
        EXPECT_EQ(asked.back().title, "温馨提示");
        EXPECT_EQ(asked.back().text, "网络不稳定");
        // Each answer needs a fresh director, because the ended state checked above belongs to the
        // shared instance.
        eng::Director::destroyInstance();
    }
}

TEST_F(DesktopPlatformTest, EngineDialogsShowTheGamesTextsOverTheRunningScene) {
    // The engine's dialogs appear over the running scene, so a scene is started and one frame
    // stepped before the first of them is opened.
    eng::Director::getInstance()->runWithScene(eng::Scene::create());
    eng::Director::getInstance()->stepFrame();
    desktop::PaymentSandbox sandbox("http://127.0.0.1:1/", "k", desktop::DesktopDialogs::engine());
    desktop::DesktopPlatform p("id", sandbox, desktop::DesktopDialogs::engine());

    p.messageBox("账号密码错误", "温馨提示");
    std::vector<eng::ModalDialog*> shown = eng::getShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->getTitle(), "温馨提示");
    EXPECT_EQ(shown[0]->getText(), "账号密码错误");
    EXPECT_FALSE(shown[0]->hasCancelButton());
    // Answering closes the dialog. The later checks for exactly one shown dialog depend on this.
    shown[0]->choose(true);

    sandbox.buy(1, 21, 1800, 220);  // declined: nothing is recorded
    // The vector is a copy from the moment of the call, so it has to be read again after each new
    // dialog.
    shown = eng::getShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->getTitle(), "提示");
    EXPECT_EQ(shown[0]->getOkText(), "确定");
    EXPECT_EQ(shown[0]->getCancelText(), "取消");
    shown[0]->choose(false);

    p.exitDialog("你确定要退出吗?", "温馨提示");
    shown = eng::getShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->getText(), "你确定要退出吗?");
    EXPECT_FALSE(eng::Director::getInstance()->isEnded());
    shown[0]->choose(true);
    EXPECT_TRUE(eng::Director::getInstance()->isEnded());
    // The director goes before the font cache is purged. TearDown destroys it again, so it must
    // bear a second call.
    eng::Director::destroyInstance();
    eng::purgeTtfFontCache();
}

TEST_F(DesktopPlatformTest, PurchaseQuestionNamesTheGoodAndThePrice) {
    struct Case {
        int good, price, number;
        std::vector<std::string> parts;
    };
    // The price is in hundredths of a yuan: 1800 reads as 18.00 and 10 as 0.10. The number shows
    // up in the text for diamonds and for the bucket, while the gift pack is checked by name and
    // price only.
    const Case cases[] = {
        {21, 1800, 220, {"220 钻石", "18.00 元"}},
        {20, 600, 66, {"66 钻石", "6.00 元"}},
        {99, 2800, 0, {"超值礼包", "28.00 元"}},
        {3, 10, 1, {"水桶 x 1", "0.10 元"}},
    };
    for (const Case& c : cases) {
        const std::string q = desktop::PaymentSandbox::describe(c.good, c.price, c.number);
        for (const std::string& part : c.parts)
            EXPECT_NE(q.find(part), std::string::npos) << c.good << ": " << q;
        EXPECT_NE(q.find("测试支付"), std::string::npos);
    }
    // An empty text marks a good the sandbox does not sell.
    EXPECT_EQ(desktop::PaymentSandbox::describe(7, 100, 1), "");
}

TEST_F(DesktopPlatformTest, GoodsTheSandboxDoesNotSellAreRefusedWithoutAsking) {
    std::vector<Asked> asked;
    desktop::PaymentSandbox sandbox("http://127.0.0.1:1/", "k", recordingDialogs(asked, true));
    // The dialogs would answer yes, so a purchase question asked by mistake would be accepted. The
    // single recorded entry must be a plain message.
    sandbox.buy(1, 7, 100, 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, "box");
    EXPECT_EQ(asked[0].title, "提示");
}

TEST_F(DesktopPlatformTest, ConfirmationIsSignedAsTheServerChecksIt) {
    const std::string path = desktop::PaymentSandbox::confirmPath("secret", 42, 21, 1, "t-1");
    // The expected signature is computed with the server's own function over the same five values,
    // so a change of their order or format on one side shows up here.
    EXPECT_EQ(path, "PayConfirm?uid=42&good_id=21&number=1&txn=t-1&sig=" +
                        lumba::server::paymentSignature("secret", 42, 21, 1, "t-1"));
    EXPECT_EQ(path.find("secret"), std::string::npos) << "the secret itself never travels";
}

TEST_F(DesktopPlatformTest, SessionStartFailuresAreReportedNotThrown) {
    const fs::path dir = fs::temp_directory_path() / "lumba_session_failures";
    fs::remove_all(dir);
    // A folder where the database file belongs stops the embedded server from opening it.
    fs::create_directories(dir / "data" / desktop::DesktopSession::kDatabaseFile);  // a folder
    // A plain file where a parent folder is needed makes creating the data folder fail.
    std::ofstream(dir / "file") << "x";
    struct Case {
        fs::path dataDir;
        std::string server;
        std::string says;
    };
    const Case cases[] = {
        {dir / "file" / "data", "", "data folder"},
        {dir / "data", "", "game server could not start"},
        {dir / "ok", "ftp://host/", "http://"},
    };
    // Each case gets a new session, so one failed start cannot influence the next.
    for (const Case& c : cases) {
        desktop::DesktopSession session;
        std::string error;
        EXPECT_FALSE(session.start(c.dataDir.string(), c.server, error)) << c.dataDir;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    desktop::DesktopSession remote;
    std::string error;
    ASSERT_TRUE(remote.start((dir / "ok").string(), "http://game.example:8080", error)) << error;
    EXPECT_FALSE(remote.hasEmbeddedServer());
    // The address was given without a slash at the end and comes back with one, so that request
    // paths can be appended directly.
    EXPECT_EQ(remote.serverBaseUrl(), "http://game.example:8080/");
    fs::remove_all(dir);
}

}  // namespace
