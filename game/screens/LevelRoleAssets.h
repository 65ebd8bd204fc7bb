/*
 * Keeps resource names and digit sizes in one place as compile-time constants, so screens share a
 * single spelling of each. Being inline, they can be included by many source files without
 * clashing definitions. Names containing %d are patterns to be formatted with a number from 1
 * before use. Digit pictures come with a cell width and height, and armatures with a data file and
 * a name, and such groups have to be changed together.
 */
#pragma once
// Every picture, atlas, font and armature the level select, the unlock and
// chapter-prize pop-ups and the two role pop-ups name. Plain names are sprite
// frames of the atlases listed first in each block (a name that is no frame
// is tried as a picture file through the search paths); names with a folder
// are files.

namespace LevelRoleAssets {

// --- level select ---
inline constexpr const char* kGkAtlas = "ui/GK/gkmain/gk.plist";
// GKPrizeLayer loads this atlas itself before making its pictures, so it does not depend on its
// owner having done so.
inline constexpr const char* kPublicAtlas = "ui/ui_public.plist";
inline constexpr const char* kBackground = "ui/bg.jpg";
inline constexpr const char* kFrame = "bg51.png";
// Cards 0 to 3 give "gs1.png" to "gs4.png", so the lock's "gs6.png" below does not collide with a
// card.
inline constexpr const char* kCard = "gs%d.png";  ///< card index + 1
inline constexpr const char* kCardLock = "gs6.png";
inline constexpr const char* kTitleCards = "rtb01.png";
inline constexpr const char* kTitleStages = "rtb.png";
inline constexpr const char* kIndicator = "er1.png";
inline constexpr const char* kIndicatorFont = "fonts/erwen1.png";  ///< 23 x 28 cells from '0'
// Width and height describe the cells of the indicator digits only; the stage and price digits
// have their own sizes. A size that doesn't match its picture would cut the digits in the wrong
// places.
inline constexpr int kIndicatorFontW = 23;
inline constexpr int kIndicatorFontH = 28;
// In ASCII the slash comes just before '0', so digits whose cells start at '0' have no cell for it
// and it needs a picture of its own.
inline constexpr const char* kSlash = "fonts/1.png";
inline constexpr const char* kStar = "gkxing.png";
inline constexpr const char* kCorner = "ik.png";
inline constexpr const char* kSmallStar = "uixing.png";
inline constexpr const char* kMoon = "yue.png";
inline constexpr const char* kTree = "shu.png";
inline constexpr const char* kBack = "bzback1.png";
inline constexpr const char* kBackPressed = "bzback2.png";
inline constexpr const char* kStageButton = "fd.png";
inline constexpr const char* kStageLock = "fd12.png";
inline constexpr const char* kStageFont = "fonts/dv.png";  ///< 46 x 60 cells from '0'
inline constexpr int kStageFontW = 46;
inline constexpr int kStageFontH = 60;

// --- unlock pop-up and chapter prize ---
inline constexpr const char* kUnlockPanel = "ui/GK/gkmain/unlock/unbgkang.png";
inline constexpr const char* kUnlockPrompt = "ui/fonttishi/yt_21.png";
inline constexpr const char* kClose = "guangbi.png";
inline constexpr const char* kClosePressed = "guangbi1.png";
inline constexpr const char* kCancel = "ui/GK/gkmain/unlock/no1.png";
inline constexpr const char* kCancelPressed = "ui/GK/gkmain/unlock/no2.png";
inline constexpr const char* kUnlock = "ui/GK/gkmain/unlock/get1.png";
inline constexpr const char* kUnlockPressed = "ui/GK/gkmain/unlock/get2.png";
inline constexpr const char* kNeedCaption = "ui/GK/gkmain/unlock/xuyao.png";
inline constexpr const char* kPriceBox = "ui/GK/gkmain/unlock/xyk.png";
inline constexpr const char* kDiamond = "zs.png";
inline constexpr const char* kGold = "glod.png";
// GKPrizeLayer turns this picture by 45 degrees, so a replacement must look right after that turn.
inline constexpr const char* kTimes = "xxx.png";
inline constexpr const char* kPriceFont = "fonts/wzt.png";  ///< 41 x 53 cells from '0'
inline constexpr int kPriceFontW = 41;
inline constexpr int kPriceFontH = 53;
// GKPrizeLayer centres this in the window and sets no scale on it, so the picture's own size
// decides how much of the screen is dimmed.
inline constexpr const char* kDim = "img_btnBG.png";
inline constexpr const char* kPrizePanel = "ui/gkjl.png";
inline constexpr const char* kPrizeHeadline = "ui/GK/gkmain/gk_gx.png";
inline constexpr const char* kPrizeUnlockLine = "ui/GK/gkmain/gk_gx_unlock.png";
inline constexpr const char* kOk = "queding1.png";
// GKPrizeLayer passes this for the button's last two pictures, so both of those states look the
// same.
inline constexpr const char* kOkPressed = "queding2.png";

// --- roles ---
inline constexpr const char* kRoleAtlas = "ui/upgrade/upgrade.plist";
inline constexpr const char* kRoleUpgradeAtlas = "ui/upgrade/role/urole.plist";
inline constexpr const char* kListPanel = "ui/bgkang.png";
inline constexpr const char* kListTitle = "rswz.png";
inline constexpr const char* kRoleCard = "bv2.png";
inline constexpr const char* kRoleHighlight = "bv.png";
inline constexpr const char* kRoleLock = "ui/lock.png";
inline constexpr const char* kUpgradeButton = "shengji.png";
inline constexpr const char* kUpgradeButtonPressed = "shengji1.png";
inline constexpr const char* kRoleFrame = "rolek.png";
inline constexpr const char* kLevelBadge = "lv.png";
// A .fnt file describes its own glyphs, so unlike the digit pictures above it needs no cell size
// here.
inline constexpr const char* kNumberFont = "fonts/number.fnt";
inline constexpr const char* kBuyLevel = "sjbtn1.png";
inline constexpr const char* kBuyLevelPressed = "sjbtn2.png";
inline constexpr const char* kCurrentCaption = "urcurrrentlevl.png";
inline constexpr const char* kNextCaption = "urnextlevl.png";
inline constexpr const char* kSkillPlate = "urpropertyk.png";
// Icon and name are numbered alike: row 0 takes "urjn1.png" and "urwz1.png". A new row needs both
// pictures.
inline constexpr const char* kSkillIcon = "urjn%d.png";  ///< row + 1
inline constexpr const char* kSkillName = "urwz%d.png";  ///< row + 1

// --- hero armatures (data file, armature name) and their animations ---
inline constexpr const char* kNianFile = "animation/nian1/nian1.ExportJson";
inline constexpr const char* kChaZiMoFile = "animation/chazimo/chazimo.ExportJson";
inline constexpr const char* kDouBiFile = "animation/doubi/doubi.ExportJson";
// GKPrizeLayer::heroFor() returns these names as well, so changing one also changes what its
// callers receive.
inline constexpr const char* kNian = "nian1";
inline constexpr const char* kChaZiMo = "chazimo";
inline constexpr const char* kDouBi = "doubi";
inline constexpr const char* kRun = "run";
// The prize pop-up plays this on whichever of the three heroes it shows, so each of their
// armatures needs an animation with this name.
inline constexpr const char* kFly = "fei";

}  // namespace LevelRoleAssets
