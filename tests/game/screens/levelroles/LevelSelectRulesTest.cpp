// The level select's rules on the profile's chapter records: what counts as
// unlocked, which record a stage button reads, the price and the reward
// kind after an unlock, with short server lists treated as locked.
#include <gtest/gtest.h>

#include "game/data/GkInfo.h"
#include "game/data/User.h"
#include "game/screens/LevelSelectRules.h"

namespace {
using namespace LevelSelectRules;

GkInfo chapterRecord(int state, int price, int firstOn) {
    GkInfo g;
    g.setState(state);
    g.setUnlock_coin(price);
    g.setFirst_on(firstOn);
    return g;
}

struct Profile {
    Profile() {
        user = new User();
        user->chapterStages["1"] = std::vector<GkInfo>(5, chapterRecord(1, 0, 1));
        user->chapterStages["2"] = std::vector<GkInfo>(6, chapterRecord(0, 60, 0));
        user->chapterStages["3"] = std::vector<GkInfo>(6, chapterRecord(0, 90, 0));
    }
    ~Profile() { user->release(); }
    User* user;
};
}  // namespace

TEST(LevelSelectRules, ChapterKeysAndUnlockStateComeFromRecordZero) {
    Profile p;
    EXPECT_EQ(chapterKey(0), "1");
    EXPECT_EQ(chapterKey(2), "3");
    EXPECT_EQ(chapterKey(3), "");
    EXPECT_EQ(chapterKey(-1), "");
    EXPECT_TRUE(isChapterUnlocked(p.user, 0));
    EXPECT_FALSE(isChapterUnlocked(p.user, 1));
    // Only record 0 speaks for the chapter.
    p.user->chapterStages["2"][3].setState(1);
    EXPECT_FALSE(isChapterUnlocked(p.user, 1));
    p.user->chapterStages["2"][0].setState(1);
    EXPECT_TRUE(isChapterUnlocked(p.user, 1));
    EXPECT_EQ(unlockPrice(p.user, 1), 60);
    EXPECT_EQ(unlockPrice(p.user, 2), 90);
}

TEST(LevelSelectRules, MissingChaptersAndShortListsAreLockedAndFree) {
    Profile p;
    p.user->chapterStages.erase("3");
    p.user->chapterStages["2"].clear();
    EXPECT_FALSE(isChapterUnlocked(p.user, 2));
    EXPECT_FALSE(isChapterUnlocked(p.user, 1));
    EXPECT_EQ(unlockPrice(p.user, 2), 0);
    EXPECT_EQ(record(p.user, 0, 5), nullptr) << "chapter one has five records";
    EXPECT_NE(record(p.user, 0, 4), nullptr);
    EXPECT_EQ(record(p.user, 3, 0), nullptr);
    EXPECT_FALSE(isChapterUnlocked(nullptr, 0));
}

TEST(LevelSelectRules, StageButtonsAndTheRecordEachReads) {
    struct Case {
        int chapter, button, record;
    };
    const Case cases[] = {{0, 0, 0}, {0, 4, 4}, {0, 5, 4}, {1, 5, 5}, {2, 5, 5}, {2, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(stageRecordIndex(c.chapter, c.button), c.record)
            << "chapter " << c.chapter << " button " << c.button;
    EXPECT_EQ(stageCount(0), 5);
    EXPECT_EQ(stageCount(1), 6);
    EXPECT_EQ(stageCount(2), 6);
}

TEST(LevelSelectRules, RewardKindAfterAnUnlock) {
    // An unlock shows the diamonds it granted (kind 0), for chapters two and
    // three alike, whatever first_on says; no reward, no pop-up.
    const struct {
        int card, reward, kind;
    } cases[] = {{1, 20, 0}, {2, 20, 0}, {1, 0, -1}, {2, 0, -1}, {0, 20, -1}, {3, 20, -1}};
    for (const auto& c : cases) {
        Profile p;
        p.user->chapterStages["3"][0].setFirst_on(1);
        p.user->setPrizeGkCoin(c.reward);
        EXPECT_EQ(unlockPrizeKind(p.user, c.card), c.kind) << "card " << c.card << " " << c.reward;
    }
}

TEST(LevelSelectRules, PageText) {
    EXPECT_EQ(pageText(0), "1/4");
    EXPECT_EQ(pageText(3), "4/4");
}
