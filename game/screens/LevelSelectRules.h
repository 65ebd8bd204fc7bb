#pragma once
// The level select's rules on the profile's chapter records, apart from the
// screen: chapter keys, what is unlocked, which record a stage button reads,
// the unlock price and the reward shown after an unlock.
//
// Chapters are 0-based indexes (0, 1, 2) into the profile's chapterStages
// under the keys "1", "2", "3". The chapter's own values (Unlock_coin,
// state, first_on) are read from its record 0. A missing chapter or record
// (a short server list) counts as locked, costs 0 and has first_on 0.

#include <string>

class GkInfo;
class User;

namespace LevelSelectRules {

/// Cards of the carousel (three chapters and the coming-soon card).
inline constexpr int kCards = 4;
/// The coming-soon card's index.
inline constexpr int kComingSoonCard = 3;
/// A drag of at least this many points (either way) is a swipe; less is a tap.
inline constexpr float kSwipeDistance = 40.f;
/// Stage buttons in the stage view; chapter 0 shows one fewer.
inline constexpr int kStageButtons = 6;

/// "1", "2", "3" for chapter 0, 1, 2; "" otherwise.
std::string chapterKey(int chapter);
/// Record `index` of `chapter`, or null when there is none.
const GkInfo* record(const User* user, int chapter, int index);
GkInfo* record(User* user, int chapter, int index);
/// Record 0's state is 1.
bool isChapterUnlocked(const User* user, int chapter);
/// Record 0's Unlock_coin (diamonds).
int unlockPrice(const User* user, int chapter);
/// How many stage buttons chapter `chapter` shows (5 for chapter 0, else 6).
int stageCount(int chapter);
/// The record stage button `button` (0 to 5) reads: its own, except that the
/// sixth button of chapter 0 reads record 4.
int stageRecordIndex(int chapter, int button);
/// The reward kind GKPrizeLayer shows after card `card` was unlocked, or -1
/// for none: an unlock grants diamonds only (no hero), so cards 1 and 2 show
/// kind 0 (the amount) when the unlock's reward (the profile's prizeGkCoin)
/// is above 0; first_on means "the full-star reward was granted" and has no
/// say here. Any other card → none.
int unlockPrizeKind(const User* user, int card);
/// The page label's text for card index `index`: "%d/4" with index + 1.
std::string pageText(int index);

}  // namespace LevelSelectRules
