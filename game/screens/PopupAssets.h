#pragma once
// Pictures, atlases, fonts and word lists of the account pop-ups: daily
// reward, gift pack, tasks, ranking, settings and avatars. Plain names are
// sprite frames of the atlas listed first in each block (a name that is no
// frame is tried as a picture file); names with a folder are files. Shared
// names (close button, gold and diamond icons, fonts) are in ScreenAssets.h.

namespace PopupAssets {

// --- daily reward (DayShopLayer) ---
inline constexpr const char* kDayAtlas = "ui/day/day.plist";
inline constexpr const char* kDayPanel = "ui/toast.png";
inline constexpr const char* kDayTitle = "daytitle.png";
inline constexpr const char* kDayCardTaken = "dayk1.png";  ///< a day already collected
inline constexpr const char* kDayCard = "dayk2.png";
inline constexpr const char* kDayMark = "days.png";
inline constexpr const char* kDayCaption = "day%d.png";    ///< day number 1 to 7
inline constexpr const char* kDayFont = "fonts/dayw.png";  ///< 15 x 20 cells from '0'
inline constexpr int kDayFontW = 15;
inline constexpr int kDayFontH = 20;
inline constexpr const char* kCollect = "lingqu1.png";
inline constexpr const char* kCollectPressed = "lingqu2.png";

// --- gift pack (DaLiBaoLayer) ---
inline constexpr const char* kGiftAtlas = "ui/dalibao/dlb.plist";
inline constexpr const char* kGiftPanel = "dlbk.png";
inline constexpr const char* kGiftBuy = "kli.png";
inline constexpr const char* kGiftBuyPressed = "kli1.png";

// --- tasks (TaskLayer) ---
inline constexpr const char* kTaskAtlas = "ui/task/task.plist";
inline constexpr const char* kTaskPanel = "ui/taskbg.png";
inline constexpr const char* kTaskTitle = "tasktitle.png";
inline constexpr const char* kTaskRow = "taskk.png";
inline constexpr const char* kTaskPlate = "taskm.png";
inline constexpr const char* kTaskTrack = "tjindu1.png";
inline constexpr const char* kTaskFill = "tjindu2.png";
inline constexpr const char* kTaskThumb = "collider.png";           ///< transparent
inline constexpr const char* kTaskPercentFont = "ui/task/gvd.png";  ///< 15 x 19 cells from '0'
inline constexpr int kTaskPercentFontW = 15;
inline constexpr int kTaskPercentFontH = 19;
inline constexpr const char* kTaskPercentSign = "taskbf.png";
inline constexpr const char* kTaskDone = "taskok.png";           ///< reward waiting
inline constexpr const char* kTaskTaken = "ui/task/hui_ok.png";  ///< reward collected

// --- ranking (RankLayer, RankPrizeLayer) ---
inline constexpr const char* kRankAtlas = "ui/rank/rank.plist";
inline constexpr const char* kRankBackground = "bg51.png";
inline constexpr const char* kRankPanel = "ui/toast.png";
inline constexpr const char* kRankTitle = "ranktitle.png";
inline constexpr const char* kRankRow = "rank_k.png";
inline constexpr const char* kRankScore = "defen.png";
inline constexpr const char* kRankScoreFont = "fonts/wzt.png";  ///< 41 x 53 cells from '0'
inline constexpr int kRankScoreFontW = 41;
inline constexpr int kRankScoreFontH = 53;
inline constexpr const char* kRankMedal = "no%d.png";                  ///< place 1 to 3
inline constexpr const char* kRankPlaceFont = "ui/rank/rank_num.png";  ///< 32 x 39 cells
inline constexpr int kRankPlaceFontW = 32;
inline constexpr int kRankPlaceFontH = 39;
inline constexpr const char* kPrizeDim = "bg_andi.png";
inline constexpr const char* kPrizeBox = "dayk2.png";  ///< of the daily reward's atlas
inline constexpr const char* kPrizeGold = "glod1.png";
inline constexpr const char* kPrizeTimes = "xxx.png";
inline constexpr const char* kPrizeOk = "queding1.png";
inline constexpr const char* kPrizeOkPressed = "queding2.png";
inline constexpr const char* kPrizeLine1 = "jlwz1.png";
inline constexpr const char* kPrizeLine2 = "jlwz2.png";
inline constexpr const char* kPrizePlaceFont = "ui/rank/jlwz.png";  ///< 41 x 52 cells
inline constexpr int kPrizePlaceFontW = 41;
inline constexpr int kPrizePlaceFontH = 52;
inline constexpr const char* kPrizeStamp = "szzg.png";

// --- settings and avatars (SettingsLayer, IconLayer) ---
inline constexpr const char* kSettingsAtlas = "ui/settings/settings.plist";
inline constexpr const char* kSettingsPanel = "ui/settings/settingsbg.png";
inline constexpr const char* kSettingsTitle = "settingtitle.png";
inline constexpr const char* kRandomName = "randombtn1.png";
inline constexpr const char* kRandomNamePressed = "randombtn2.png";
inline constexpr const char* kConfirm = "gxbtn1.png";
inline constexpr const char* kConfirmPressed = "gxbtn2.png";
inline constexpr const char* kNickInput = "nickinput.png";
inline constexpr const char* kSwitchTrack = "settingsno.png";
inline constexpr const char* kSwitchOverlay = "settingsoff.png";
inline constexpr const char* kSwitchKnob = "sound.png";
inline constexpr const char* kIconPanel = "fdkii.png";
inline constexpr const char* kIconFrame = "txk.png";
inline constexpr const char* kIconPressed = "txbtn2.png";
inline constexpr const char* kIconNormal = "collider.png";  ///< transparent
/// Nickname word lists: first parts, second parts.
inline constexpr const char* kNickFirst = "nick1.xml";
inline constexpr const char* kNickSecond = "nick2.xml";

}  // namespace PopupAssets
