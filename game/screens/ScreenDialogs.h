#pragma once
// The menu screens' messages: fixed texts in the platform's message box under
// "温馨提示", the server's error text under "提示". (The back key's exit flow is
// game/services/BackKey.h.) Main thread.

namespace ScreenDialogs {

/// A fixed message under "温馨提示".
void notice(const char* message);
/// The server's last error text (GameGlobal::serverMessage) under "提示".
void serverError();

}  // namespace ScreenDialogs
