// The registration screen: the validation rule, the two states, the messages
// and the requests it sends.

#include "engine/scene/Sprite.h"
#include "engine/ui/EditBox.h"
#include "game/data/StorageKeys.h"
#include "game/data/UserUtils.h"
#include "game/entry/LoginLayer.h"
#include "game/entry/RegisterLayer.h"
#include "tests/game/entry/EntryFixture.h"

namespace {

// Checks the input rule directly through the static checkInput, then drives the registration
// screen by taps and replies. The screen opens on the saved account, whose login button sends
// Login with the contents of the boxes. The new-account button empties the boxes and swaps in the
// confirm button, which validates, sends Register and, once that is accepted, leads to a Login.
// The tests read the requests from sentUrls and the messages from platform.calls, both of which
// accumulate within a test.
TEST(RegisterCheck, LengthsAreCountedInBytes) {
    using C = RegisterLayer::Check;
    struct Case {
        const char* user;
        const char* password;
        C expected;
    };
    // Both fields need at least 6 bytes, and in UTF-8 年 takes 3, so it is too short alone while 年兽
    // just passes. An empty field is reported as Empty, not TooShort, even when the other field is
    // valid.
    const Case cases[] = {
        {"abcdef", "123456", C::Send},
        {"年兽", "123456", C::Send},  // two Chinese characters are six bytes
        {"abcde", "123456", C::TooShort},
        {"abcdef", "12345", C::TooShort},
        {"年", "123456", C::TooShort},
        {"", "123456", C::Empty},
        {"abcdef", "", C::Empty},
        {"", "", C::Empty},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegisterLayer::checkInput(c.user, c.password), c.expected)
            << c.user << " / " << c.password;
}

class RegisterLayerTest : public EntryFixture {
protected:
    // The account is saved before the scene is created because the screen fills its boxes from
    // these keys.
    RegisterLayer* start() {
        UserUtils::setStringKeyForValue(StorageKeys::kUser, "saved1");
        UserUtils::setStringKeyForValue(StorageKeys::kPassword, "savedpw");
        runScene(RegisterLayer::createScene());
        return screen<RegisterLayer>();
    }
    // Needs the new-account state first, since the confirm button is hidden until then. The step
    // at the end lets the request go out before the caller looks at sentUrls.
    void confirmWith(RegisterLayer* reg, const std::string& user, const std::string& password) {
        reg->getAccountBox()->setText(user);
        reg->getPasswordBox()->setText(password);
        tap(centreOf(reg->getConfirmButton()));
        step();
    }
};

TEST_F(RegisterLayerTest, ShowsTheSavedAccountMaskedAndLogsInWithIt) {
    RegisterLayer* reg = start();
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->getAccountBox()->getText(), "saved1");
    EXPECT_EQ(reg->getPasswordBox()->getText(), "savedpw");
    // getText returns the real password for the request, while getDisplayText is what is drawn and
    // must not contain it.
    EXPECT_EQ(reg->getPasswordBox()->getDisplayText().find("savedpw"), std::string::npos);
    EXPECT_EQ(reg->getAccountBox()->getMaxLength(), RegisterLayer::kMaxLength);
    EXPECT_FALSE(reg->getConfirmButton()->isVisible());
    tap(centreOf(reg->getSavedLoginButton()));
    step();
    const std::vector<std::string> logins = sentUrls("Login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_NE(logins[0].find("Login?user=saved1&password=savedpw"), std::string::npos);
    // Unlike the login screen's Login, this one carries no imei parameter.
    EXPECT_EQ(logins[0].find("imei"), std::string::npos);
}

TEST_F(RegisterLayerTest, NewAccountValidatesOnTheSecondTryThenRegistersAndLogsIn) {
    RegisterLayer* reg = start();
    ASSERT_NE(reg, nullptr);
    tap(centreOf(reg->getNewAccountButton()));
    EXPECT_EQ(reg->getAccountBox()->getText(), "");
    EXPECT_EQ(reg->getPasswordBox()->getText(), "");
    EXPECT_EQ(reg->getAccountBox()->getPlaceHolder(), "输入用户名");
    EXPECT_EQ(reg->getPasswordBox()->getPlaceHolder(), "输入密码");
    EXPECT_FALSE(reg->getSavedLoginButton()->isVisible());
    EXPECT_FALSE(reg->getNewAccountButton()->isVisible());
    EXPECT_TRUE(reg->getConfirmButton()->isVisible());

    confirmWith(reg, "abcde", "123456");  // first refusal: armed, silent
    EXPECT_TRUE(platform.calls.empty());
    EXPECT_TRUE(reg->getMessagesArmed());
    confirmWith(reg, "abcde", "123456");
    confirmWith(reg, "", "123456");
    // Three refused tries give only two messages: the first merely arms them, the second reports
    // the length and the third the empty name.
    EXPECT_EQ(platform.calls,
              (std::vector<std::string>{"messageBox 温馨提示 帐号或密码的长度小于6位",
                                        "messageBox 温馨提示 帐号或密码不能为空"}));
    EXPECT_TRUE(sentUrls("Register").empty());

    // Unencoded, the & would end the password after its first letter and turn the rest into
    // another parameter; as %26 and %3D both signs stay part of the value.
    confirmWith(reg, "newbie", "p&ss=word");
    const std::vector<std::string> regs = sentUrls("Register");
    ASSERT_EQ(regs.size(), 1u);
    // Typed text is encoded so it cannot change the query.
    EXPECT_NE(regs[0].find("Register?user=newbie&password=p%26ss%3Dword"), std::string::npos)
        << regs[0];

    reply("Register", R"({"ret":0,"data":{"uid":9,"user":"newbie","password":"p&ss=word"}})");
    step(2);
    const std::vector<std::string> logins = sentUrls("Login");
    ASSERT_EQ(logins.size(), 1u);
    // The follow-up Login has to encode the password again, because the reply carries it in plain
    // form.
    EXPECT_NE(logins[0].find("Login?user=newbie&password=p%26ss%3Dword"), std::string::npos);
}

TEST_F(RegisterLayerTest, NetworkFailureIsShownAndTheCloseButtonReturnsToLogin) {
    RegisterLayer* reg = start();
    ASSERT_NE(reg, nullptr);
    tap(centreOf(reg->getSavedLoginButton()));
    step();
    reply("Login", "", 502);
    step();
    EXPECT_EQ(platform.calls, std::vector<std::string>{"messageBox 温馨提示 网络不稳定"});
    platform.calls.clear();
    // No tap comes between the two replies, so this one shows that a network failure does not stop
    // the screen from reporting a later refusal.
    reply("Login", R"({"ret":101,"desc":"账号或密码错误","data":{}})");
    step();
    EXPECT_EQ(platform.calls, std::vector<std::string>{"messageBox 提示 账号或密码错误"})
        << "a refused login says why";
    // This is the point (1242, 682) on a 1280 by 720 screen; y grows upwards, so a large y is near
    // the top.
    tap({1280 - 38, 720 - 38});  // the close button in the top-right corner
    EXPECT_NE(screen<LoginLayer>(), nullptr);
}

TEST_F(RegisterLayerTest, RefusalsAreHeardAndTheScreenStaysUsable) {
    RegisterLayer* reg = start();
    ASSERT_NE(reg, nullptr);
    tap(centreOf(reg->getNewAccountButton()));
    confirmWith(reg, "taken1", "secret1");
    ASSERT_EQ(sentUrls("Register").size(), 1u);
    reply("Register", R"({"ret":102,"desc":"该账号已被注册","data":{}})");
    step();
    EXPECT_EQ(platform.calls, std::vector<std::string>{"messageBox 提示 该账号已被注册"});
    // The player can try another name at once.
    platform.calls.clear();
    confirmWith(reg, "fresh12", "secret1");
    // The refused request is still counted, so 2 means exactly one new Register went out.
    EXPECT_EQ(sentUrls("Register").size(), 2u);

    // Logging in with the saved account when none is saved: said so, nothing sent.
    UserUtils::setStringKeyForValue(StorageKeys::kUser, "");
    UserUtils::setStringKeyForValue(StorageKeys::kPassword, "");
    // The scene is created directly because start() would save an account again. The old pointer
    // belongs to the replaced scene, so reg is fetched anew.
    runScene(RegisterLayer::createScene());
    reg = screen<RegisterLayer>();
    ASSERT_NE(reg, nullptr);
    platform.calls.clear();
    tap(centreOf(reg->getSavedLoginButton()));
    step(2);
    EXPECT_EQ(platform.calls, std::vector<std::string>{"messageBox 提示 没有保存的账号,请先注册"});
    // The list covers the whole test, so this also shows that the refused registration led to no
    // Login.
    EXPECT_TRUE(sentUrls("Login").empty());
}

}  // namespace
