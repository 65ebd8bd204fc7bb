#pragma once
// Pictures, frames, tags and texts of the login and registration screens.
// Both screens are built after the start-up search paths exist, so bare
// picture names resolve there or are frames of the loaded atlases.

namespace LoginAssets {

// Login screen.
inline constexpr const char* kLoginAtlas = "ui/login/login.plist";
inline constexpr const char* kBackground = "ui/login/loading.jpg";
inline constexpr const char* kOverlay = "img_btnBG.png";  ///< blocks input while logging in
inline constexpr const char* kRing = "loadbar.png";       ///< radial progress ring on it
inline constexpr const char* kStartButton = "age_03.png";
inline constexpr const char* kRegisterButton = "age_07.png";
inline constexpr int kOverlayTag = 123456;
inline constexpr int kOverlayOrder = 10000;
inline constexpr int kButtonOrder = 100;
inline constexpr int kBackgroundOrder = -2;

// Registration screen.
inline constexpr const char* kPublicAtlas = "ui/ui_public.plist";
inline constexpr const char* kPanel = "xcs_01.png";
inline constexpr const char* kEditBackground = "xcs_02.png";
inline constexpr const char* kSavedLoginButton = "vd_05.png";  ///< log in with the saved account
inline constexpr const char* kNewAccountButton = "vd_03.png";  ///< start a new registration
inline constexpr const char* kConfirmButton = "ag_11.png";     ///< confirm the registration
inline constexpr const char* kClose = "guangbi.png";
inline constexpr const char* kClosePressed = "guangbi1.png";

// Texts.
inline constexpr const char* kPlaceholderAccount = "输入帐号";
inline constexpr const char* kPlaceholderUserName = "输入用户名";
inline constexpr const char* kPlaceholderPassword = "输入密码";
inline constexpr const char* kNetworkUnstable = "网络不稳定";
inline constexpr const char* kWrongPassword = "账号密码错误";
inline constexpr const char* kTooShort = "帐号或密码的长度小于6位";
inline constexpr const char* kEmpty = "帐号或密码不能为空";
inline constexpr const char* kQuitQuestion = "你确定要退出吗?";
/// The saved account file was damaged and moved aside: the text around the
/// kept file's path.
inline constexpr const char* kAccountFileDamaged = "保存的账号文件已损坏,原文件已另存为 ";
inline constexpr const char* kAccountFileDamagedHint =
    "。请点“注册”用帐号和密码登录,或注册新帐号。";

}  // namespace LoginAssets
