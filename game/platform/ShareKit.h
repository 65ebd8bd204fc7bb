#pragma once
// The share kit's start-up. The desktop has no share kit: opening it and
// initFenxiang do nothing but say so once in the log. Its settings are kept
// so a platform with a share kit finds them in one place.

#include <string>

/// Configuration of the share kit (set by the program before start-up; empty by default).
struct ShareSettings {
    std::string appKey;       ///< the share kit's application key
    std::string weChatAppId;  ///< "app_id" of the platform configuration
};

/// The settings in use (main thread).
ShareSettings& shareSettings();

/// Configures the share kit's platforms with the WeChat application id. On
/// the desktop: one log line the first time, nothing else. Start-up calls it.
void initFenxiang();
