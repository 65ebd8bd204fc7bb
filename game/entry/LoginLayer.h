#pragma once
// The login screen, after the intro: a start button that logs in with the
// account saved on the device (or creates one first when none is saved), and
// a register button that opens the registration screen. In platform-account
// mode (the profile's isShowMore is 2) the start button logs in with the
// platform's user id and the platform-account password, and there is no
// register button.
//
// Requests go out as one-shot calls 1/60 s after the touch or notification
// that asks for them. From the start button until "loginsuccess" or
// "loginerror" a blocking overlay with a spinning ring hides the screen and
// its touches are off. "loginsuccess" replaces the scene with the main-menu
// loading screen; "loginerror" shows "网络不稳定" (the request failed, server
// code 200, which is then cleared) or "账号密码错误" under "温馨提示". A refused
// AutoRegister posts nothing: the overlay stays.
//
// When the saved account file was found damaged (kept aside, SecretStore.h)
// and no account is saved since, the screen says so on entering, and the
// start button opens the registration screen instead of creating a new
// account: the player logs in there by name and password, or registers.
//
// Observes "autoregister", "loginsuccess" and "loginerror" while on the stage.

#include "engine/base/Types.h"
#include "engine/scene/Scene.h"

namespace eng {
class EventListenerTouchOneByOne;
class ProgressTimer;
class Sprite;
class Touch;
}  // namespace eng

class LoginLayer : public eng::Layer {
public:
    static constexpr float kPressScale = 1.2f;
    static constexpr float kPressSeconds = 0.1f;
    static constexpr float kRingSeconds = 2.f;  ///< one turn of the ring
    static constexpr float kSendDelay = 1.f / 60.f;

    static LoginLayer* create();
    /// A scene holding a new login layer.
    static eng::Scene* createScene();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    /// Sends AutoRegister.
    void regUser(float dt);
    /// Sends Login: in platform-account mode with the platform user id and the
    /// platform-account password, else with the saved account; both with the
    /// device id.
    void login(float dt);

    bool onTouchBegan(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);

    eng::Sprite* getStartButton() const { return startButton; }
    eng::Sprite* getRegisterButton() const { return registerButton; }
    eng::ProgressTimer* getRing() const { return ring; }
    eng::Node* getOverlay() const;
    eng::EventListenerTouchOneByOne* getTouchListener() const { return listener; }

    /// The server's refusal of a login for a wrong name or password.
    static constexpr int kWrongLoginCode = 101;

private:
    bool platformAccountMode() const;
    /// The saved account file was damaged and nothing has been saved since.
    bool accountFileLost() const;
    void showOverlay(bool on);
    void openRegistration();
    void onAutoRegister();
    /// The endpoint of the request this screen sent last.
    const char* sentTag = "";
    void onLoginSuccess();
    void onLoginError();

    eng::Sprite* startButton = nullptr;     // child
    eng::Sprite* registerButton = nullptr;  // child
    eng::ProgressTimer* ring = nullptr;     // child of the overlay
    eng::Vec2 touchBegan;
    eng::EventListenerTouchOneByOne* listener = nullptr;  // held by the dispatcher
};
