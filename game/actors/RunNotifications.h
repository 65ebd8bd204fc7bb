#pragma once
// Every notification name the run uses (posted without an object). The run
// scene observes the first thirteen; the HUD observes "addScore" and "pause".

namespace RunNotifications {

inline constexpr const char* kJiaSuDu = "jiasudu";              ///< speed-up
inline constexpr const char* kHuDun = "hudun";                  ///< shield
inline constexpr const char* kBianDa = "bianda";                ///< grow big
inline constexpr const char* kCwct = "cwct";                    ///< magnet
inline constexpr const char* kPanQieJiang = "panqiejiang";      ///< tomato splat
inline constexpr const char* kSubSpeed = "subspeed";            ///< slow-down
inline constexpr const char* kMoguJump = "moguJump";            ///< mushroom bounce
inline constexpr const char* kZhanDouJi = "zhandouji";          ///< fighter pet's skill
inline constexpr const char* kJinLaoBan = "jinlaoban";          ///< coin-boss pet's skill
inline constexpr const char* kHeroReusme = "heroreusme";        ///< paid revive
inline constexpr const char* kJieSuan = "jiesuan";              ///< end of run (give up)
inline constexpr const char* kReadyShuitong = "readyShuitong";  ///< HUD bucket button
inline constexpr const char* kSendShuitong = "sendShuitong";    ///< the bucket leaves the hand

inline constexpr const char* kAddScore = "addScore";  ///< the run score changed
inline constexpr const char* kPause = "pause";        ///< resume countdown requested
inline constexpr const char* kBianYang = "bianyang";  ///< chaser turns into a sheep

}  // namespace RunNotifications
