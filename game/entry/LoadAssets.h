/*
 * Holds the constant names and tables that drive the loading screens: what each screen asks for,
 * and how a picture that arrives is tied back to its atlas. A screen's init walks its texture list
 * and starts one load per name; when a picture arrives, getPath searches that screen's AtlasBySize
 * table for its pixel size and yields the plist to register. A texture list and its size table
 * therefore have to be changed together. The item counts of the screens are kept in their own
 * classes and depend on the lengths of these lists.
 */
#pragma once
// Pictures, fonts and the load lists of the loading screens. An atlas picture
// loaded asynchronously is matched to its ".plist" by the picture's pixel
// size (the tables below); the sizes are those the content is packed to.

#include "game/actors/ActorAssets.h"

namespace LoadAssets {

// Shared layout.
inline constexpr const char* kAtlas = "gamelayer/load/load.plist";
inline constexpr const char* kBarTrack = "bar-jiaza.png";
inline constexpr const char* kBarFill = "jiaza.png";
inline constexpr const char* kBarThumb = "collider.png";
inline constexpr const char* kPercentSign = "baifenhao.png";
inline constexpr const char* kDot = "dian.png";
inline constexpr const char* kNumberFont = "fonts/number.fnt";
/// Tip pictures "load1.png" to "load16.png".
inline constexpr const char* kTipFormat = "load%d.png";
inline constexpr int kTipCount = 16;
inline constexpr const char* kHeroArmature = ActorAssets::kArmatureNian;
inline constexpr const char* kHeroAnimation = ActorAssets::kAnimRun;

/// A picture's pixel size and the atlas it belongs to.
struct AtlasBySize {
    // Width and height must both match, so no two rows of one table may share the same pair. The
    // same picture may stand in several tables, as the 300 x 512 one does, because each screen
    // searches only its own.
    int width;
    int height;
    const char* plist;
};

// Main-menu loading.
inline constexpr const char* kMainSyncArmatures[] = {ActorAssets::kNianFile, ActorAssets::kPetFile};
// Loaded asynchronously and counted on the bar, unlike the synchronous pair above, which adds
// nothing to it.
inline constexpr const char* kMainAsyncArmatures[] = {ActorAssets::kChaZiMoFile,
                                                      ActorAssets::kDouBiFile};
// Each name needs a row in kMainAtlases, or its arrival is ignored and the bar does not move for
// it. These 14 and the two asynchronous armatures make 16 loads.
inline constexpr const char* kMainTextures[] = {
    "ui/main/bookfd.png",        "ui/main/chuansongmen.png", "ui/main/mainmenu.png",
    "ui/main/texiao2.png",       "gamelayer/daoju.png",      "ui/ui_public.png",
    "ui/dalibao/dlb.png",        "ui/day/day.png",           "ui/settings/settings.png",
    "ui/rank/rank.png",          "ui/shop/shop.png",         "ui/task/task.png",
    "ui/upgrade/role/urole.png", "ui/upgrade/upgrade.png"};
// Repacking an atlas to another size means changing its row here. For example, a 904 x 374 picture
// arrives, the first row matches, and its frames are registered from "ui/main/bookfd.plist".
inline constexpr AtlasBySize kMainAtlases[] = {
    {904, 374, "ui/main/bookfd.plist"},       {914, 807, "ui/main/chuansongmen.plist"},
    {493, 358, "ui/main/mainmenu.plist"},     {996, 580, "ui/main/texiao2.plist"},
    {300, 512, "gamelayer/daoju.plist"},      {270, 501, "ui/ui_public.plist"},
    {526, 626, "ui/dalibao/dlb.plist"},       {486, 145, "ui/day/day.plist"},
    {501, 738, "ui/settings/settings.plist"}, {740, 357, "ui/rank/rank.plist"},
    {947, 284, "ui/shop/shop.plist"},         {863, 144, "ui/task/task.plist"},
    {496, 187, "ui/toast/toask.plist"},       {447, 861, "ui/upgrade/role/urole.plist"},
    {1016, 780, "ui/upgrade/upgrade.plist"}};

// Ready-screen loading.
inline constexpr const char* kReadyTextures[] = {"ui/ready/shopfont.png", "gamelayer/daoju.png"};
inline constexpr AtlasBySize kReadyAtlases[] = {{110, 256, "ui/ready/shopfont.plist"},
                                                {300, 512, "gamelayer/daoju.plist"}};
/// What a run used, unloaded before the ready screen.
inline constexpr const char* kRunArmaturesToUnload[] = {ActorAssets::kEffectsFile,
                                                        ActorAssets::kObstacleFile};
// These are the atlases of kRunAtlases except "gamelayer/daoju.plist", which the ready screen
// loads itself.
inline constexpr const char* kRunAtlasesToUnload[] = {
    "gamelayer/gamelayer.plist",     "ui/fuhuo/gameover.plist",
    "ui/jiesuan/gk/jiesuangk.plist", "ui/jiesuan/wuxian/jiesuanwuxian.plist",
    "ui/jiesuan/jiesuanwenzi.plist", "gamelayer/pause/pause.plist"};
// The three theme lists below taken together, 5 + 4 + 5 = 14 pictures. Unloading does not ask
// which theme was played, so a picture added to a theme belongs here too, or it stays cached after
// the run.
inline constexpr const char* kAllBackgrounds[] = {
    "bg/bg1-1.jpg", "bg/bg1-2.png", "bg/bg1-3.png", "bg/bg1-4.png", "bg/bg1-5.png",
    "bg/bg2-1.jpg", "bg/bg2-2.png", "bg/bg2-3.png", "bg/bg2-4.png", "bg/bg3-1.jpg",
    "bg/bg3-2.png", "bg/bg3-3.png", "bg/bg3-4.png", "bg/bg3-5.png"};

// Run loading.
inline constexpr const char* kRunArmatures[] = {ActorAssets::kEffectsFile, ActorAssets::kChaserFile,
                                                ActorAssets::kDouBiFile, ActorAssets::kChaZiMoFile,
                                                ActorAssets::kObstacleFile};
inline constexpr const char* kBackgroundsGK1[] = {"bg/bg1-1.jpg", "bg/bg1-2.png", "bg/bg1-3.png",
                                                  "bg/bg1-4.png", "bg/bg1-5.png"};
// One picture fewer than the other themes, which is why LoadResourceLayer::itemCountFor gives 11
// here instead of 12.
inline constexpr const char* kBackgroundsGK2[] = {"bg/bg2-1.jpg", "bg/bg2-2.png", "bg/bg2-3.png",
                                                  "bg/bg2-4.png"};
inline constexpr const char* kBackgroundsGK3[] = {"bg/bg3-1.jpg", "bg/bg3-2.png", "bg/bg3-3.png",
                                                  "bg/bg3-4.png", "bg/bg3-5.png"};
// LoadResourceLayer.cpp asserts at compile time that there are seven of these. Changing the number
// means changing kAtlasItems and the totals in itemCountFor.
inline constexpr const char* kRunTextures[] = {"gamelayer/gamelayer.png",
                                               "gamelayer/daoju.png",
                                               "ui/fuhuo/gameover.png",
                                               "ui/jiesuan/gk/jiesuangk.png",
                                               "ui/jiesuan/wuxian/jiesuanwuxian.png",
                                               "ui/jiesuan/jiesuanwenzi.png",
                                               "gamelayer/pause/pause.png"};
inline constexpr AtlasBySize kRunAtlases[] = {{510, 364, "gamelayer/gamelayer.plist"},
                                              {300, 512, "gamelayer/daoju.plist"},
                                              {473, 631, "ui/fuhuo/gameover.plist"},
                                              {1033, 487, "ui/jiesuan/gk/jiesuangk.plist"},
                                              {1081, 822, "ui/jiesuan/wuxian/jiesuanwuxian.plist"},
                                              {536, 109, "ui/jiesuan/jiesuanwenzi.plist"},
                                              {398, 863, "gamelayer/pause/pause.plist"}};

}  // namespace LoadAssets
