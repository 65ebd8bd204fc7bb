#pragma once
// Every picture, atlas, font and message the pet screens (the pet list, the
// pet shop and the reveal) name. Plain names are sprite frames (a name that
// is no frame is tried as a picture file); names with a folder are files.

namespace PetAssets {

inline constexpr const char* kUpgradeAtlas = "ui/upgrade/upgrade.plist";
/// Holds the upgrade button.
inline constexpr const char* kRoleAtlas = "ui/upgrade/role/urole.plist";
inline constexpr const char* kPanel = "ui/bgkang.png";

// --- pet list ---
inline constexpr const char* kListTitle = "cww.png";
inline constexpr const char* kCard = "de2.png";
inline constexpr const char* kEgg = "age.png";
inline constexpr const char* kEggLabel = "宠物蛋";
inline constexpr const char* kBuyCardButton = "bani2.png";
inline constexpr const char* kBuyCardButtonPressed = "bani2-1.png";
inline constexpr const char* kHighlight = "bv.png";
inline constexpr const char* kLock = "ui/lock.png";
inline constexpr const char* kBox = "ui/upgrade/cw/d1.png";
inline constexpr const char* kDescBadge = "ui/upgrade/cw/lq2.png";
inline constexpr const char* kSkillBadge = "ui/upgrade/cw/lq1.png";
inline constexpr const char* kLevelBadge = "lv.png";
inline constexpr const char* kLevelFont = "fonts/dayw.png";  ///< 15 x 20 cells from '0'
inline constexpr int kLevelFontW = 15;
inline constexpr int kLevelFontH = 20;
inline constexpr const char* kBarTrack = "ui/upgrade/cw/shrn1.png";
inline constexpr const char* kBarFill = "ui/upgrade/cw/shrn2.png";
inline constexpr const char* kBarThumb = "collider.png";
inline constexpr const char* kUpgradeButton = "sjbtn1.png";
inline constexpr const char* kUpgradeButtonPressed = "sjbtn2.png";
inline constexpr const char* kGoldIcon = "glod.png";
inline constexpr const char* kDiamondIcon = "zs.png";
/// Grade badges: grade 1 c, 2 b, 3 a, any other s.
inline constexpr const char* kGradeBadges[] = {"ui/upgrade/cw/c.png", "ui/upgrade/cw/b.png",
                                               "ui/upgrade/cw/a.png", "ui/upgrade/cw/s.png"};
inline constexpr const char* kTopLevel = "您的宠物已经顶级";

// --- pet shop ---
inline constexpr const char* kShopTitle = "xyd.png";
inline constexpr const char* kShopCard = "bv1.png";
inline constexpr const char* kShopButton = "bani.png";
inline constexpr const char* kShopButtonPressed = "bani-1.png";
inline constexpr const char* kOffline = "您已经断网,购买失败";

// --- reveal ---
inline constexpr const char* kRevealAtlas = "ui/get_cw/get_cw.plist";
inline constexpr const char* kRevealPanel = "get_cwk.png";
inline constexpr const char* kRevealHeadline = "get_gx.png";
inline constexpr const char* kRevealGlow = "get_cwg.png";
inline constexpr const char* kRevealPlate = "get_cw.png";
inline constexpr const char* kRevealOk = "get_qdbtn1.png";
inline constexpr const char* kRevealOkPressed = "get_qdbtn2.png";

}  // namespace PetAssets
