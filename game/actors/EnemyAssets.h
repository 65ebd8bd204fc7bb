#pragma once
// Armature, animation, event and font names of the obstacles, the chasers
// and the pets.

namespace EnemyAssets {

// Obstacles: one armature for all seven kinds.
inline constexpr const char* kObstacleFile = "animation/zhangaiwu/zhangaiwu.ExportJson";
inline constexpr const char* kObstacleArmature = "zhangaiwu";
inline constexpr const char* kAnimSmoke = "yan";  ///< the smoke puff of a destroyed obstacle
inline constexpr const char* kAnimDici = "dici";
inline constexpr const char* kAnimBrid = "brid1";
inline constexpr const char* kAnimBridSwoop = "brid2";
inline constexpr const char* kAnimBridDead = "brid3";
inline constexpr const char* kAnimFanQie = "fanqie";
inline constexpr const char* kAnimShiRenHua = "shirenhua1";
inline constexpr const char* kAnimWa = "wawa";
inline constexpr const char* kAnimMoGu = "mogu1";
inline constexpr const char* kAnimMoGuSquashed = "mogu2";
inline constexpr const char* kAnimShiTou = "shitou1";
inline constexpr const char* kEventMoGu = "mogu";  ///< the squashed mushroom pops up again

// Points labels (character maps of 40 x 54 glyphs from '0').
inline constexpr const char* kFontDici = "fonts/font_dc.png";
inline constexpr const char* kFontBrid = "fonts/font_brid.png";
inline constexpr const char* kFontFanQie = "fonts/font_fq.png";
inline constexpr const char* kFontShiRenHua = "fonts/font_srh.png";
inline constexpr const char* kFontWa = "fonts/font_wawa.png";
inline constexpr const char* kFontShiTou = "fonts/font_st.png";

// Chasers.
inline constexpr const char* kChaserTuFei = "tufei";
inline constexpr const char* kChaserDouBi = "doubi";
inline constexpr const char* kChaserChaZiMo = "chazimo";
inline constexpr const char* kChaseRun = "run";
inline constexpr const char* kChaseJump = "jump";
inline constexpr const char* kChaseJump2 = "jump2";
inline constexpr const char* kChaseFei = "fei";
inline constexpr const char* kChaseJiangLuo = "jiangluo";
inline constexpr const char* kChaseSiWang = "siwang";
inline constexpr const char* kChaseHuaDao = "huadao";
inline constexpr const char* kChaseShuiTong1 = "shuitong1";
inline constexpr const char* kChaseShuiTong2 = "shuitong2";
inline constexpr const char* kChaseYuanDi = "yuandi";
inline constexpr const char* kChaseYang = "yang";
inline constexpr const char* kEventHuaDao1 = "huadao1";  ///< the skid throws it back
inline constexpr const char* kEventHuaDao2 = "huadao2";  ///< it tumbles and falls

// Pets: one armature, one animation per kind.
inline constexpr const char* kPetFile = "animation/chongwu1/chongwu1.ExportJson";
inline constexpr const char* kPetArmature = "chongwu1";
inline constexpr const char* kPetAnimations[14] = {
    "adai",         "tanlangui",  "bingbing", "zhenshizhiyan", "zhandouji", "fengyan", "jinlaoban",
    "fengzhongyun", "zhuanzhuan", "sishen",   "xunmengdie",    "siyechong", "youhun",  "feiji"};

}  // namespace EnemyAssets
