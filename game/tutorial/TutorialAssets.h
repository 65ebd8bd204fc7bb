#pragma once
// Names the tutorial run uses: its map list, pictures, atlases and
// notifications. The strings are the game's own.

namespace TutorialAssets {

inline constexpr const char* kMapList = "map/config/xsyd.xml";

// Atlases loaded by the tutorial scene besides the run's own.
inline constexpr const char* kAtlasHints = "xs/hx/xshx.plist";
inline constexpr const char* kAtlasBubble = "xs/xst.plist";

inline constexpr const char* kOverlay = "bg_andi.png";
inline constexpr const char* kBubble = "qb.png";
inline constexpr const char* kTapPrompt = "ui/animation_font.png";
inline constexpr const char* kSkipButton = "xs/tg1.png";
inline constexpr const char* kHintIntro = "hx01.png";
inline constexpr const char* kHintJump = "hx02.png";
inline constexpr const char* kHintJump2 = "hx03.png";
inline constexpr const char* kHintItem = "hx04.png";
inline constexpr const char* kHintFly = "hx05.png";
inline constexpr const char* kHintEnd = "hx06.png";
/// The skill hint is a file; its picture is the rectangle (0, 0, 526, 286).
inline constexpr const char* kHintSkillFile = "xs/hx/hx08.png";

// Notifications the scene posts and the tutorial HUD answers.
inline constexpr const char* kXsJump1 = "xsjump1";
inline constexpr const char* kXsJump2 = "xsjump2";
inline constexpr const char* kXsFei = "xsfei";
inline constexpr const char* kXsDj = "xsdj";

}  // namespace TutorialAssets
