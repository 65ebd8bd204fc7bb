#pragma once
// Every sound name the game plays, the audio list file and the key of the
// sound switch. The audio list maps these names to files.

namespace SoundNames {

inline constexpr const char* kMusicList = "sround/config/music.xml";

// Background music.
inline constexpr const char* kMusic1 = "music1";
inline constexpr const char* kMusic2 = "music2";
inline constexpr const char* kMusic3 = "music3";
inline constexpr const char* kMusicZJM = "musicZJM";  ///< login screen, main menu
inline constexpr const char* kMh = "mh";              ///< intro
inline constexpr const char* kWin = "win";
inline constexpr const char* kFailure = "failure";

// Effects.
inline constexpr const char* kBaby = "baby";
inline constexpr const char* kBanana = "banana";
inline constexpr const char* kBird = "bird";
inline constexpr const char* kBucket = "bucket";
inline constexpr const char* kBuy = "buy";  ///< every button press
inline constexpr const char* kBy = "by";
inline constexpr const char* kContinue = "continue";
inline constexpr const char* kDj = "dj";
inline constexpr const char* kFly1 = "fly1";
inline constexpr const char* kGold = "gold";
inline constexpr const char* kHit = "hit";
inline constexpr const char* kJump1 = "jump1";
inline constexpr const char* kJump2 = "jump2";
inline constexpr const char* kLineage1 = "lineage1";
inline constexpr const char* kLineage2 = "lineage2";
inline constexpr const char* kMushroom = "mushroom";
inline constexpr const char* kPit = "pit";
inline constexpr const char* kReceive = "receive";
inline constexpr const char* kSpinach1 = "spinach1";
inline constexpr const char* kSpinach2 = "spinach2";
inline constexpr const char* kStep = "step";
inline constexpr const char* kSw = "sw";
inline constexpr const char* kThorn = "thorn";
inline constexpr const char* kTomatoes = "tomatoes";
inline constexpr const char* kUp = "up";
/// printf format of the results screen's star sound, with the star count.
inline constexpr const char* kWinStarFormat = "winStar%d";

}  // namespace SoundNames
