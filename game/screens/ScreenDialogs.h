#pragma once
// The menu screens' messages: fixed texts in the platform's message box under
// "温馨提示", the server's error text under "提示", and the back key's exit
// flow. Main thread.

namespace eng {
class EventListener;
}

namespace ScreenDialogs {

/// A fixed message under "温馨提示".
void notice(const char* message);
/// The server's last error text (GameGlobal::serverMessage) under "提示".
void serverError();

/// The failure of this screen's own request with this tag, if it failed
/// (RequestMessages::showFailure).
void requestFailed(const char* tag);
inline constexpr const char* kNetworkUnstable = "网络不稳定";

/// While the server cannot be reached (HttpNet::isOffline): says
/// "网络不稳定" at once and returns true, so the screen sends nothing and
/// spends nothing; false (and silent) while online.
bool refusedOffline();

/// The back key's question.
inline constexpr const char* kExitQuestion = "你确定要退出吗?";
/// The back key (released) on the main menu and the ready screen: the
/// platform's own exit in platform-account mode (the profile's isShowMore is
/// 2), else the platform's two-button question "你确定要退出吗?".
void exitFlow();
/// A new keyboard listener that runs exitFlow() when the back key is released
/// (other keys are ignored); the screen registers it while on the stage.
eng::EventListener* createBackKeyListener();

}  // namespace ScreenDialogs
