#pragma once
// The registration screen: shows the saved account in two edit boxes with a
// button that logs in with it ("vd_05.png") and one that starts a new
// registration ("vd_03.png"). Starting one empties both boxes and shows the
// confirm button ("ag_11.png"); confirming sends Register with the typed name
// and password when each is longer than 5 bytes (two Chinese characters
// pass). The first refused confirm after starting shows nothing and arms the
// messages; later ones show "帐号或密码的长度小于6位" (both filled, one too
// short) or "帐号或密码不能为空" (one empty) under "温馨提示".
//
// The log-in button sends the two boxes' texts when both are filled (they
// start as the saved account), else logs in with the saved account. When that login
// succeeds while no account is saved on the device (a new device, or a
// damaged account file kept aside), the typed account is saved; a saved
// account is never replaced this way.
//
// "register" (the server created the account, already saved) → Login with
// the saved account; "loginsuccess" → the main-menu loading screen;
// "loginerror" with server code 200 → "网络不稳定". The close button goes back
// to the login screen. The password box is masked; typed texts are never
// logged.

#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EditBox.h"

namespace eng {
class Sprite;
class Touch;
}  // namespace eng

class RegisterLayer : public eng::Layer, public eng::EditBoxDelegate {
public:
    static constexpr float kEditWidth = 285.f;
    static constexpr float kEditHeight = 41.f;
    static constexpr int kMaxLength = 30;            ///< characters per box
    static constexpr size_t kMinBytesExclusive = 5;  ///< a text must be longer
    static constexpr float kSendDelay = 1.f / 60.f;

    /// What confirming the typed texts leads to.
    enum class Check { Send, TooShort, Empty };
    /// Both non-empty and each longer than 5 bytes: Send; both filled but one
    /// too short: TooShort; otherwise Empty.
    static Check checkInput(const std::string& user, const std::string& password);

    static RegisterLayer* create();
    static eng::Scene* createScene();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    /// Sends Register with the two typed texts.
    void sendRegister(float dt);
    /// Sends Login with the saved account (no device id).
    void login(float dt);
    /// Sends Login with the two boxes' texts (no device id).
    void loginTyped(float dt);

    bool onTouchBegan(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);

    // EditBoxDelegate
    void editBoxReturn(eng::EditBox* box) override;

    eng::EditBox* getAccountBox() const { return accountBox; }
    eng::EditBox* getPasswordBox() const { return passwordBox; }
    eng::Sprite* getSavedLoginButton() const { return savedLoginButton; }
    eng::Sprite* getNewAccountButton() const { return newAccountButton; }
    eng::Sprite* getConfirmButton() const { return confirmButton; }
    bool getMessagesArmed() const { return messagesArmed; }

    /// Shown when the player logs in with the saved account and none is saved.
    static constexpr const char* kNoSavedAccount = "没有保存的账号,请先注册";

private:
    void startNewAccount();
    void confirm();
    void onRegister();
    /// The endpoint of the request this screen sent last ("" before any).
    const char* sentTag = "";
    void onLoginSuccess();
    void onLoginError();

    eng::Sprite* savedLoginButton = nullptr;  // children
    eng::Sprite* newAccountButton = nullptr;
    eng::Sprite* confirmButton = nullptr;
    eng::Rect savedLoginRect, newAccountRect, confirmRect;  ///< world space
    eng::EditBox* accountBox = nullptr;
    eng::EditBox* passwordBox = nullptr;
    eng::Vec2 touchBegan;
    bool messagesArmed = false;
    /// The account of a typed login waiting for its reply (empty: none).
    std::string typedUser, typedPassword;
};
