#pragma once
// Pictures, atlases, fonts, tags and texts of the pause panel, the revive
// panel and the two results screens. Bare names are atlas frames or resolve
// through the start-up search paths.

namespace ResultsAssets {

// Atlases the results screens show (loaded when a screen is built).
inline constexpr const char* kAtlasEndless = "ui/jiesuan/wuxian/jiesuanwuxian.plist";
inline constexpr const char* kAtlasStage = "ui/jiesuan/gk/jiesuangk.plist";
inline constexpr const char* kAtlasTexts = "ui/jiesuan/jiesuanwenzi.plist";
inline constexpr const char* kAtlasBallFire = "lizi/ballfire.plist";

// Shared by the two overlays.
inline constexpr const char* kDimmer = "img_btnBG.png";  ///< picture file over the run

// Pause panel.
inline constexpr const char* kPausePanel = "pausek.png";
inline constexpr const char* kContinue = "continuebtn1.png";
inline constexpr const char* kContinuePressed = "continuebtn2.png";
inline constexpr const char* kLeave = "startGamebtn1.png";
inline constexpr const char* kLeavePressed = "startGamebtn2.png";

// Revive panel.
inline constexpr const char* kRevivePanel = "img_btn11.png";
inline constexpr const char* kDiamondIcon = "img_progtl-baoshi1.png";
inline constexpr const char* kTimesSign = "xxx.png";
inline constexpr const char* kNumberFont = "fonts/number.fnt";
inline constexpr const char* kGiveUp = "img_btn7.png";  ///< plain: the word is written on it
inline constexpr const char* kGiveUpCaption = "放弃";
inline constexpr const char* kGiveUpPressed = "img_btn8.png";
inline constexpr const char* kRevive = "img_btn9.png";
inline constexpr const char* kRevivePressed = "img_btn10.png";
inline constexpr const char* kNoDiamonds = "亲,您的钻石不足!";

// Endless results.
inline constexpr const char* kEndlessBackground = "ui/bg1.jpg";
inline constexpr const char* kEndlessTitle = "biaoz-1.png";
inline constexpr const char* kEndlessPanel = "kang-rgb1.png";
inline constexpr const char* kLightRing = "yuan.png";
inline constexpr const char* kLightRays = "dv.png";
inline constexpr const char* kBestCaption = "img2_font2.png";
inline constexpr const char* kDistanceCaption = "img2_font3.png";
inline constexpr const char* kRunScoreCaption = "img2_font4.png";
inline constexpr const char* kCoinsCaption = "img2_font5.png";
inline constexpr const char* kSmallDigits = "fonts/img_font10.png";  ///< 22 x 29 cells from '0'
inline constexpr int kSmallDigitW = 22;
inline constexpr int kSmallDigitH = 29;
inline constexpr const char* kBigDigits = "fonts/img2_font1.png";  ///< 41 x 52 cells from '0'
inline constexpr int kBigDigitW = 41;
inline constexpr int kBigDigitH = 52;
inline constexpr const char* kSpark = "2.png";  ///< frame of lizi/ballfire.plist
inline constexpr const char* kBack = "back.png";
inline constexpr const char* kBackPressed = "back2.png";

// Stage results.
inline constexpr const char* kStageShade = "ui/touming.png";
inline constexpr const char* kEmptyStar = "img_xina.png";
inline constexpr const char* kFullStar = "img_xin.png";
inline constexpr const char* kStagePanel = "kangiu.png";
inline constexpr const char* kStageCoinsCaption = "img2_font6.png";
inline constexpr const char* kStageScoreCaption = "img2_font7.png";
inline constexpr const char* kGoldIcon = "glod.png";
inline constexpr const char* kStageBack = "jsgkback1.png";
inline constexpr const char* kStageBackPressed = "jsgkback2.png";
inline constexpr const char* kNext = "jsgnext1.png";
inline constexpr const char* kNextPressed = "jsgnext2.png";
inline constexpr const char* kRetry = "img_btn7.png";  ///< the give-up picture, a plain button
inline constexpr const char* kRetryCaption = "重玩";
inline constexpr const char* kRetryPressed = "img_btn8.png";
inline constexpr const char* kWinRays = "xuanzhuan.png";
inline constexpr const char* kWinBanner = "yes.png";
inline constexpr const char* kLoseBanner = "lose.png";
inline constexpr const char* kNeedStarsChapter2 = "需要满星才能解锁第二关卡";
inline constexpr const char* kNeedStarsChapter3 = "需要满星才能解锁第三关卡";
inline constexpr const char* kNextLocked = "下一关未开启";
/// The results screens' button that plays the run just finished again: the
/// plain button picture with its word written on it.
inline constexpr const char* kWatchText = "回放";
inline constexpr const char* kWatch = "img_btn7.png";
inline constexpr const char* kWatchPressed = "img_btn8.png";

}  // namespace ResultsAssets
