#pragma once
// The delegate the program runs in the window when the session cannot start
// (the data folder cannot be written, the database cannot be opened): a
// plain scene with a message box that says what happened and where; closing
// it ends the program. So the player sees the reason, not only the terminal.

#include <memory>
#include <string>

#include "engine/app/Application.h"

namespace desktop {

inline constexpr const char* kStartFailureTitle = "无法启动";

std::unique_ptr<eng::AppDelegate> createStartFailureDelegate(const std::string& message);

}  // namespace desktop
