#pragma once
// The platform's message box and exit dialog, as the screens use them. With no
// platform installed the message is written to the log instead. Main thread.

#include <string>

namespace PlatformDialogs {
/// Title of the game's fixed messages ("网络不稳定", "账号密码错误", ...).
inline constexpr const char* kTitleNotice = "温馨提示";
/// Title of the server's error texts.
inline constexpr const char* kTitleServer = "提示";

/// One-button message box with `message` under `title`.
void messageBox(const std::string& message, const std::string& title);
/// The back key's "quit?" question; the platform quits when it is confirmed.
void exitDialog(const std::string& message, const std::string& title);

}  // namespace PlatformDialogs
