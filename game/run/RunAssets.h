#pragma once
// Asset paths and sprite-frame names of the run scene, its map segments, the
// background and the HUD. Bare names resolve through the start-up search
// paths or are frames of the run atlases.

namespace RunAssets {

// Map lists.
inline constexpr const char* kLevelList = "map/config/gk.xml";
inline constexpr const char* kEndlessList = "map/config/wuxian.xml";
inline constexpr const char* kBonusList = "map/config/cj.xml";

// TMX object-group names the run reads (the segment's own: SegmentAssets).
inline constexpr const char* kGroupTutorial = "xs";

// Run scene.
inline constexpr const char* kMissileParticle = "lizi/zdjlizi.plist";
inline constexpr const char* kTomatoSplat = "gamelayer/fanqiejiang.png";

// Run atlases loaded before a run (the run loading screen's list).
inline constexpr const char* kAtlasGameLayer = "gamelayer/gamelayer.plist";
inline constexpr const char* kAtlasProps = "gamelayer/daoju.plist";
inline constexpr const char* kAtlasGameOver = "ui/fuhuo/gameover.plist";
inline constexpr const char* kAtlasPause = "gamelayer/pause/pause.plist";

// HUD pictures.
inline constexpr const char* kPickupTrack = "gamelayer/img_progtl4.png";
inline constexpr const char* kPickupFill = "gamelayer/img_progtl3.png";
inline constexpr const char* kDistanceTrack = "gamelayer/img_progtl7.png";
inline constexpr const char* kDistanceFill = "gamelayer/img_progtl6.png";
inline constexpr const char* kDistanceThumb = "gamelayer/img_progtl5.png";
inline constexpr const char* kEnergyTrack = "gamelayer/img_progtl2.png";
inline constexpr const char* kEnergyFill = "gamelayer/img_progtl1.png";
inline constexpr const char* kDialTrack = "gamelayer/img_btn4.png";
inline constexpr const char* kDialProgress = "gamelayer/img_btn3.png";
inline constexpr const char* kCollider = "collider.png";
inline constexpr const char* kScorePanel = "img_font4.png";
inline constexpr const char* kScoreIcon = "img_font2.png";
inline constexpr const char* kNumberFont = "fonts/number.fnt";
inline constexpr const char* kEnergyFont = "fonts/myfont.fnt";
inline constexpr const char* kPropButton = "img_btn3.png";
inline constexpr const char* kPropButtonPressed = "img_btn4.png";
inline constexpr const char* kPauseButton = "img_btn1.png";
inline constexpr const char* kPauseButtonPaused = "img_btn1.1.png";
inline constexpr const char* kJumpButton = "img_btn5.png";
inline constexpr const char* kJumpButtonPressed = "img_btn6.png";
inline constexpr const char* kSkillButton = "img_btn2.png";
inline constexpr const char* kSkillButtonReady = "img_btn2.4.png";
inline constexpr const char* kFlyButton = "img_btnUP.png";
inline constexpr const char* kFlyButtonPressed = "img_btnUP1.png";
inline constexpr const char* kCountdownFormat = "pause%d.png";
inline constexpr const char* kStageLabelFormat = "关卡:%d-%d";

// Background pictures by theme (index 0, 1, 2 = themes 1000, 1001, 1002).
inline constexpr const char* kBgSky[3] = {"bg/bg1-1.jpg", "bg/bg2-1.jpg", "bg/bg3-1.jpg"};
inline constexpr const char* kBgLayer2[3] = {"bg/bg1-2.png", "bg/bg2-2.png", "bg/bg3-2.png"};
inline constexpr const char* kBgLayer3[3] = {"bg/bg1-3.png", "bg/bg2-3.png", "bg/bg3-3.png"};
inline constexpr const char* kBgLayer4[3] = {"bg/bg1-4.png", "bg/bg2-4.png", "bg/bg3-4.png"};
/// Theme 1001 has no fifth picture.
inline constexpr const char* kBgLayer5[3] = {"bg/bg1-5.png", nullptr, "bg/bg3-5.png"};
inline constexpr const char* kBgBonus = "bg/bg4.jpg";

/// The strip over a run watched again: what it is and how to leave it.
inline constexpr const char* kWatchedText = "回放 · 按 Esc 退出";

}  // namespace RunAssets
