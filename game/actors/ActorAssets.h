/*
 * Holds the resource strings of the run as compile-time constants, so that code in several places
 * shares one spelling. Being inline, they can sit in a header included by many sources without
 * duplicate definitions. The groups are used together: an armature file is loaded first, then its
 * armature is created by name, then animations are played on it and its frame events compared with
 * the event strings.
 */
#pragma once
// Sprite-frame names, armature names and animation names of the run's actors.

namespace ActorAssets {

// Props (frames of the props atlas).
inline constexpr const char* kSilverStar = "yinxing.png";
inline constexpr const char* kSilverCoin = "yinbi.png";
inline constexpr const char* kGoldCoin = "jinbi.png";
inline constexpr const char* kGoldStar = "jinxing.png";
inline constexpr const char* kMagnet = "citie.png";
inline constexpr const char* kShield = "dun.png";
inline constexpr const char* kSpinach = "bocai.png";
inline constexpr const char* kGrow = "jisu.png";
inline constexpr const char* kBanana = "xiangjiao.png";
inline constexpr const char* kBananaFlying = "xiangjiao1.png";
inline constexpr const char* kThorn = "canger.png";
inline constexpr const char* kThornFlying = "canger1.png";
inline constexpr const char* kBucket = "shuitong.png";

// Hero.
inline constexpr const char* kHeroBox = "collider.png";
inline constexpr const char* kArmatureNian = "nian1";
inline constexpr const char* kArmatureChaZiMo = "chazimo";
inline constexpr const char* kArmatureDouBi = "doubi";
inline constexpr const char* kArmatureEffects = "texiao1";
// Path pattern shared by the armature files: the armature's name is both the folder and the file
// stem, so "texiao1" gives animation/texiao1/texiao1.ExportJson.
inline constexpr const char* kEffectsFile = "animation/texiao1/texiao1.ExportJson";

// Armature files loaded before a run.
inline constexpr const char* kNianFile = "animation/nian1/nian1.ExportJson";
inline constexpr const char* kChaZiMoFile = "animation/chazimo/chazimo.ExportJson";
inline constexpr const char* kDouBiFile = "animation/doubi/doubi.ExportJson";
inline constexpr const char* kPetFile = "animation/chongwu1/chongwu1.ExportJson";
inline constexpr const char* kChaserFile = "animation/tufei/tufei.ExportJson";
inline constexpr const char* kObstacleFile = "animation/zhangaiwu/zhangaiwu.ExportJson";

// Hero role animations.
inline constexpr const char* kAnimRun = "run";
inline constexpr const char* kAnimJump = "jump";
inline constexpr const char* kAnimJump2 = "jump2";
inline constexpr const char* kAnimFei = "fei";
inline constexpr const char* kAnimJiangLuo = "jiangluo";
inline constexpr const char* kAnimLuoDi = "luodi";
inline constexpr const char* kAnimDiuDaoJu = "diudaoju";
inline constexpr const char* kAnimYuanDi = "yuandi";
inline constexpr const char* kAnimSiWang = "siwang";
// Same text as kFxSkill below, but played on a different armature; keep the two apart when one is
// renamed.
inline constexpr const char* kAnimJiNeng = "jineng";

// Effect armature animations.
inline constexpr const char* kFxIdle = "kongxian";
inline constexpr const char* kFxShield = "hudun";
inline constexpr const char* kFxMagnet = "citie";
// Combined effects are single animations with their own names. The order of the parts varies
// ("citieAndhudun" but "jinengAndhudunAndcitie"), so a name can't be built by joining parts.
inline constexpr const char* kFxMagnetShield = "citieAndhudun";
inline constexpr const char* kFxSprint = "citieAndbocai";
inline constexpr const char* kFxSprintShield = "citieAndbocaiAndhudun";
inline constexpr const char* kFxSkill = "jineng";
inline constexpr const char* kFxSkillMagnet = "jinengAndcitie";
inline constexpr const char* kFxSkillShield = "jinengAndhudun";
inline constexpr const char* kFxSkillShieldMagnet = "jinengAndhudunAndcitie";

// Frame events.
inline constexpr const char* kEventThrow = "diudaoju";
inline constexpr const char* kEventSheep = "yang";

}  // namespace ActorAssets
