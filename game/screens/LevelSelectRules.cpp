/*
 * Answers the level select's questions from the profile's chapter lists, keeping no state of its
 * own. Lock state and price go through the record lookup, whose null result becomes "locked" or 0.
 * The button and page helpers are plain arithmetic.
 */
#include "game/screens/LevelSelectRules.h"

#include <cstdio>

#include "game/data/GkInfo.h"
#include "game/data/User.h"

namespace LevelSelectRules {

std::string chapterKey(int chapter) {
    return chapter >= 0 && chapter <= 2 ? std::to_string(chapter + 1) : std::string();
}

// Uses find, so asking for a missing chapter does not insert one. The pointer refers into the
// profile's own list and must not outlive it.
GkInfo* record(User* user, int chapter, int index) {
    if (!user || index < 0) return nullptr;
    auto it = user->chapterStages.find(chapterKey(chapter));
    if (it == user->chapterStages.end()) return nullptr;
    if (static_cast<size_t>(index) >= it->second.size()) return nullptr;
    return &it->second[static_cast<size_t>(index)];
}

const GkInfo* record(const User* user, int chapter, int index) {
    return record(const_cast<User*>(user), chapter, index);
}

bool isChapterUnlocked(const User* user, int chapter) {
    const GkInfo* first = record(user, chapter, 0);
    return first && first->getState() == 1;
}

int unlockPrice(const User* user, int chapter) {
    const GkInfo* first = record(user, chapter, 0);
    return first ? first->getUnlock_coin() : 0;
}

int stageCount(int chapter) {
    return chapter == 0 ? kStageButtons - 1 : kStageButtons;
}

int stageRecordIndex(int chapter, int button) {
    return chapter == 0 && button == kStageButtons - 1 ? kStageButtons - 2 : button;
}

int unlockPrizeKind(const User* user, int card) {
    if (!user || user->getPrizeGkCoin() <= 0) return -1;
    return card == 1 || card == 2 ? 0 : -1;
}

// Index 0 gives "1/4". The total is written into the format, apart from kCards.
std::string pageText(int index) {
    char text[16];
    std::snprintf(text, sizeof text, "%d/4", index + 1);
    return text;
}

}  // namespace LevelSelectRules
