/*
 * Holds compile-time names and sizes for the widget helpers and atlas loaders; it contains no
 * logic. Picture names suit ScreenWidgets::image, which tries the sprite-frame cache before the
 * file system, so a frame's atlas has to be loaded before its name is used. Names containing %d
 * are patterns that need one number filled in first. The constants are inline, so all source files
 * that include the header share one definition of each.
 */
#pragma once
// Every picture, atlas, font and armature the menu screens name. Plain names
// are sprite frames of the atlases listed first in each block (a name that is
// no frame is tried as a picture file); names with a folder are files.

namespace ScreenAssets {

// --- shared ---
inline constexpr const char* kReadyAtlas1 = "ui/ready/ready1.plist";
inline constexpr const char* kReadyAtlas2 = "ui/ready/ready2.plist";
// Both atlas loaders in ScreenExits load this one, as they do the two ready atlases, so the main
// menu and the ready screen can share its frames.
inline constexpr const char* kPublicAtlas = "ui/ui_public.plist";
// ScreenWidgets::fontLabel looks for font files on disk, not in the frame cache, so no atlas has
// to be loaded first.
inline constexpr const char* kNumberFont = "fonts/number.fnt";
inline constexpr const char* kMyFont = "fonts/myfont.fnt";
inline constexpr const char* kGold = "glod.png";
// The prompt's icon list repeats this name at index 1, so renaming the picture means changing both
// places.
inline constexpr const char* kDiamond = "zs.png";
inline constexpr const char* kClose = "guangbi.png";
inline constexpr const char* kClosePressed = "guangbi1.png";
inline constexpr const char* kRmb = "ui/rmb.png";

// --- main menu (atlases loaded by the main-menu loading screen) ---
inline constexpr const char* kMainAtlases[] = {"ui/main/bookfd.plist", "ui/main/chuansongmen.plist",
                                               "ui/main/mainmenu.plist", "ui/main/texiao2.plist"};
inline constexpr const char* kMainBackground = "ui/main/bg.jpg";
// The zeros are literal text and only %d is replaced: 3 gives door_0003.png, while 10 would give
// door_00010.png with an extra digit.
inline constexpr const char* kDoorFrame = "door_000%d.png";  ///< 1 to 5
// Numbering starts at 1, so this is both the frame count and the last number.
// ScreenWidgets::loopFrames skips numbers that have no loaded frame.
inline constexpr int kDoorFrames = 5;
inline constexpr const char* kDoorSign = "wu_03-15.png";
inline constexpr const char* kBoard = "top.png";
inline constexpr const char* kBoardSign = "tu_03.png";
inline constexpr const char* kCoinFrame = "gold_000%d.png";  ///< 1 to 7
inline constexpr int kCoinFrames = 7;
inline constexpr const char* kBookStandFrame = "book_000%d.png";  ///< 1 to 6
inline constexpr int kBookStandFrames = 6;
inline constexpr const char* kBook = "book.png";
inline constexpr const char* kBookSign = "tu-10.png";
inline constexpr const char* kNest = "dan.png";
inline constexpr const char* kEggFrame = "egg_000%d.png";  ///< 1 to 6
inline constexpr int kEggFrames = 6;
inline constexpr const char* kEggSign = "tu-15.png";
inline constexpr const char* kMoreButton = "ui/main/more_btn.png";
inline constexpr const char* kMoreButtonPressed = "ui/main/more_btn2.png";
inline constexpr const char* kTaskButton = "tr_06.png";
inline constexpr const char* kTaskButtonPressed = "tr_06-1.png";
inline constexpr const char* kSettingsButton = "tr_12.png";
// The space before the dash is part of the name. Lookups use the string as it stands, so removing
// it would ask for a different picture.
inline constexpr const char* kSettingsButtonPressed = "tr_12 -1.png";
inline constexpr const char* kGiftButton = "tr_23.png";
inline constexpr const char* kGiftButtonLit = "tr_23-1.png";
inline constexpr const char* kTaskBadge = "ui/gt.png";
inline constexpr const char* kGiftGlow = "libaog.png";

// --- top bar ---
inline constexpr const char* kAvatarFrame = "zx_03.png";
inline constexpr const char* kAvatar = "td%d.png";  ///< the profile's icon number
inline constexpr const char* kGoldBar = "t_banji3.png";
inline constexpr const char* kDiamondBar = "t_banji1.png";
inline constexpr const char* kMeatBar = "t_banji.png";
inline constexpr const char* kPlus = "hh_03.png";

// --- ready screen ---
inline constexpr const char* kShopFontAtlas = "ui/ready/shopfont.plist";
inline constexpr const char* kPropAtlas = "gamelayer/daoju.plist";
inline constexpr const char* kReadyBackground = "ui/bg.jpg";
inline constexpr const char* kRoleStand = "gf_11.png";
inline constexpr const char* kSlot = "rdv.png";
inline constexpr const char* kSlotPressed = "rdv1.png";
inline constexpr const char* kPetButton = "rchongwu.png";
inline constexpr const char* kPetButtonPressed = "rchongwu-1.png";
inline constexpr const char* kRoleButton = "rrenwu.png";
inline constexpr const char* kRoleButtonPressed = "rrenwu-1.png";
inline constexpr const char* kLevelBadge = "lv.png";
inline constexpr const char* kPropPanel = "yi_03.png";
inline constexpr const char* kStartButton = "rstartbtn1.png";
inline constexpr const char* kBackButton = "bzback1.png";
inline constexpr const char* kBackButtonPressed = "bzback2.png";
inline constexpr const char* kRankBadge = "dangqian.png";
inline constexpr const char* kRankFont = "fonts/dayw.png";  ///< 15 x 20 cells from '0'
// Cell width and height must match the picture's grid, because an atlas label cuts out glyphs by
// cell size; a wrong value would show slices of neighbouring digits.
inline constexpr int kRankFontW = 15;
inline constexpr int kRankFontH = 20;
inline constexpr const char* kCellBackground = "rdfd1.png";
inline constexpr const char* kCellIconBackground = "rdfd.png";
// Good index 0 gives wenzi_1.png; filling in the index without adding 1 would pick the previous
// good's picture.
inline constexpr const char* kGoodName = "wenzi_%d.png";  ///< good index + 1
inline constexpr const char* kLotteryHighlight = "ui/ready/tmxk.png";
inline constexpr const char* kMoneyName = "ui/ready/yimao.png";  ///< frame (0, 0, 120, 19)
inline constexpr const char* kBuyButton = "rbuybtn2.png";
inline constexpr const char* kBuyButtonPressed = "rbuybtn1.png";
inline constexpr const char* kCountBadge = "rds.png";
inline constexpr const char* kCountFont = "fonts/f.png";  ///< 13 x 15 cells from '0'
inline constexpr int kCountFontW = 13;
inline constexpr int kCountFontH = 15;
inline constexpr const char* kNianFile = "animation/nian1/nian1.ExportJson";
inline constexpr const char* kChaZiMoFile = "animation/chazimo/chazimo.ExportJson";
inline constexpr const char* kDouBiFile = "animation/doubi/doubi.ExportJson";
// The armature name is a separate string from the export file's path, so changing one does not
// change the other.
inline constexpr const char* kNianArmature = "nian1";
inline constexpr const char* kChaZiMoArmature = "chazimo";
inline constexpr const char* kDouBiArmature = "doubi";
inline constexpr const char* kRun = "run";
inline constexpr const char* kFly = "fei";

// --- the not-enough-currency prompt ---
inline constexpr const char* kToastAtlas = "ui/toast/toask.plist";
inline constexpr const char* kToastPanel = "ui/GK/gkmain/unlock/unbgkang.png";
inline constexpr const char* kToastTitle = "toasttitle.png";
inline constexpr const char* kToastLine = "toasttishi.png";
inline constexpr const char* kToastCancel = "ui/GK/gkmain/unlock/no1.png";
inline constexpr const char* kToastCancelPressed = "ui/GK/gkmain/unlock/no2.png";
inline constexpr const char* kToastGo = "ui/GK/gkmain/unlock/get1.png";
inline constexpr const char* kToastGoPressed = "ui/GK/gkmain/unlock/get2.png";
/// Icon and message picture by style (0 gold, 1 diamonds, 2 meat).
inline constexpr const char* kToastIcons[] = {"glod1.png", "zs.png", "siwu.png"};
// Indexed by the same style number as the icons, so both arrays must keep the same order and
// length: style 2 pairs siwu.png with swbz.png.
inline constexpr const char* kToastMessages[] = {"jbbz.png", "zsbz.png", "swbz.png"};

}  // namespace ScreenAssets
