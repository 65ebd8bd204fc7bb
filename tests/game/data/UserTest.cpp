// The profile: fresh values, the task counters and the pet order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/User.h"

namespace {

// Exercises the profile without a store or the network: default values, the counters that feed
// tasks, and the sorted pet list. A counter setter does not name a task; it looks through taskList
// for those whose judged field matches its key. Pets are reached through petIndex, which sortPet()
// rebuilds, so petList has to be filled and sorted before a lookup. The small builders set only
// the fields that these rules read.
TaskInfo task(const std::string& field, int staMethods, int current) {
    TaskInfo t;
    t.setJudged_field(field);
    t.setSta_methods(staMethods);
    t.setCurrent_n(current);
    return t;
}

// Level is not set here and keeps PetInfo's default; the order depends on ownership and stars
// alone.
PetInfo pet(int id, bool owned, int stars) {
    PetInfo p;
    p.setPet_id(id);
    p.setOwned(owned);
    p.setStars_level(stars);
    return p;
}

TEST(UserTest, FreshProfileValues) {
    User user;
    EXPECT_EQ(user.getUid(), -11);
    EXPECT_EQ(user.getCoin(), -1);
    EXPECT_EQ(user.getMoney(), -1);
    EXPECT_EQ(user.getNick(), "Quillfen");
    EXPECT_EQ(user.getInitTime(), 360);
    EXPECT_EQ(user.getIcon(), 1);
    EXPECT_EQ(user.getMeat(), 0);
    EXPECT_EQ(user.getCurrentLuli(), 0);
    EXPECT_TRUE(user.getlibao());
    EXPECT_FALSE(user.getisWin());
    EXPECT_EQ(user.getchoujiangDaoju(), -1);
    EXPECT_EQ(user.getChouJiangType(), 3);
    EXPECT_EQ(user.getRank_Prize(), -1);
    EXPECT_EQ(user.getBuy_pet(), -1);
    EXPECT_EQ(user.getJuliCount(), 1);
    EXPECT_TRUE(user.taskList.empty());
    EXPECT_TRUE(user.goodsList.empty());
    EXPECT_TRUE(user.chapterStages.empty());
    EXPECT_TRUE(user.roleList.empty());
    EXPECT_TRUE(user.petList.empty());
    // An entry of 0 is also a valid list position, so the index alone cannot tell whether a pet is
    // present.
    for (int i : user.petIndex) EXPECT_EQ(i, 0);
}

// init() is not a full reset: coin goes back to -1 and the tasks are dropped, but meat and the
// distance keep their values.
TEST(UserTest, InitLeavesMeatAndDistance) {
    User user;
    user.setMeat(4);
    user.setCurrentLuli(1234);
    user.setCoin(50);
    user.taskList.push_back(task("jump", 0, 0));
    user.init();
    EXPECT_EQ(user.getMeat(), 4);
    EXPECT_EQ(user.getCurrentLuli(), 1234);
    EXPECT_EQ(user.getCoin(), -1);
    EXPECT_TRUE(user.taskList.empty());
}

// sta_methods 0 adds the count, while the 1 and 3 tried here replace it. The fraction is cut, not
// rounded: 5 + 7.9 becomes 12, and 2.99 counts as 2. Replacing with 0 also clears an old 100.
TEST(UserTest, TaskCounterReplacesOrAddsTruncatedCount) {
    struct Case {
        int staMethods;
        int before;
        float count;
        int after;
    };
    const Case cases[] = {{1, 5, 7.9f, 7}, {0, 5, 7.9f, 12}, {3, 100, 0.f, 0}, {0, 0, 2.99f, 2}};
    for (const Case& c : cases) {
        User user;
        user.taskList = {task("jump", c.staMethods, c.before)};
        user.setJumpTask(c.count);
        EXPECT_EQ(user.taskList[0].getCurrent_n(), c.after)
            << "sta_methods " << c.staMethods << " count " << c.count;
    }
}

TEST(UserTest, EachCounterFeedsItsKeyAndPropCountersFeedProps) {
    using Setter = void (User::*)(float);
    struct Case {
        // A pointer to member function lets one loop run all the setters in the table.
        Setter setter;
        const char* key;
        bool feedsProps;
    };
    const Case cases[] = {
        {&User::setJumpTask, "jump", false},
        {&User::setShuiTongTask, "shuitong", true},
        {&User::setJinBiTask, "jingbi", false},
        {&User::setKill_monsterTask, "kill_monster", false},
        {&User::setXiangjiaoTask, "xiangjiao", true},
        {&User::setBocaiTask, "bocai", true},
        {&User::setSprintTask, "sprint", true},
        {&User::setLuliTask, "distance", false},
    };
    const char* keys[] = {"jump",  "shuitong", "jingbi",   "kill_monster", "xiangjiao",
                          "bocai", "sprint",   "distance", "props"};
    for (const Case& c : cases) {
        User user;
        // All nine tasks start at 10 in adding mode, so a fed task ends at 12 and one fed by
        // mistake shows up as well.
        for (const char* k : keys) user.taskList.push_back(task(k, 0, 10));
        (user.*c.setter)(2.f);
        for (const TaskInfo& t : user.taskList) {
            // Using up a prop counts twice, for its own task and for the general "props" task;
            // jumps, coins, monsters and distance count only for their own.
            const bool fed = t.getJudged_field() == c.key ||
                             (c.feedsProps && t.getJudged_field() == std::string("props"));
            EXPECT_EQ(t.getCurrent_n(), fed ? 12 : 10)
                << "counter " << c.key << " task " << t.getJudged_field();
        }
    }
}

TEST(UserTest, CountersOnEmptyTaskListDoNothing) {
    User user;
    user.setJumpTask(3.f);
    user.setBocaiTask(3.f);
    user.setLuliTask(3.f);
    EXPECT_TRUE(user.taskList.empty());
}

TEST(UserTest, SortPetPutsOwnedFirstThenHigherStarsAndRebuildsIndex) {
    User user;
    user.petList = {pet(1, false, 3), pet(2, true, 1), pet(3, true, 2)};
    // Pet 1 has the most stars but is not owned, so it goes last; pets 3 and 2 are owned and are
    // ordered by stars.
    user.sortPet();
    ASSERT_EQ(user.petList.size(), 3u);
    EXPECT_EQ(user.petList[0].getPet_id(), 3);
    EXPECT_EQ(user.petList[1].getPet_id(), 2);
    EXPECT_EQ(user.petList[2].getPet_id(), 1);
    // The argument is the pet id minus one and the result is the place in petList: pet 1 now sits
    // at place 2.
    EXPECT_EQ(user.getIndex(0), 2);
    EXPECT_EQ(user.getIndex(1), 1);
    EXPECT_EQ(user.getIndex(2), 0);
    EXPECT_EQ(user.getPetInfo(1).getPet_id(), 2);
    EXPECT_EQ(user.getPetInfo(0).getStars_level(), 3);

    user.getPetInfo(2).setLevel(7);  // by reference
    // Argument 2 means pet 3, which the sort moved to the front, so the level must have changed in
    // the list itself and not in a copy.
    EXPECT_EQ(user.petList[0].getLevel(), 7);
}

TEST(UserTest, PetLookupOfAbsentIdIsRefusedNotGuessed) {
    User user;
    // On an empty list petIndex still says 0, so the check has to look at the list as well.
    EXPECT_FALSE(user.hasPetInfo(0));
    user.petList = {pet(5, true, 1)};
    user.sortPet();
    EXPECT_TRUE(user.hasPetInfo(4));
    // petIndex entry 0 still reads 0, which is pet 5's place: not pet 1.
    EXPECT_FALSE(user.hasPetInfo(0));
    // A lookup that fails still returns a record that can be used, recognisable by id 0, instead
    // of another pet's data.
    EXPECT_EQ(user.getPetInfo(0).getPet_id(), 0);  // scratch record
    EXPECT_FALSE(user.hasPetInfo(14));
    // An argument outside the index is answered with -1, which cannot be mistaken for a place in
    // the list.
    EXPECT_EQ(user.getIndex(-1), -1);
}

// Ownership outweighs stars: an owned pet with 0 comes before an unowned one with 9. Two equal
// pets must compare false, because the standard sort algorithms require a strict order.
TEST(UserTest, ComparatorIsTheDocumentedOrder) {
    EXPECT_TRUE(compPet(pet(1, true, 0), pet(2, false, 9)));
    EXPECT_FALSE(compPet(pet(1, false, 9), pet(2, true, 0)));
    EXPECT_TRUE(compPet(pet(1, true, 3), pet(2, true, 2)));
    EXPECT_FALSE(compPet(pet(1, true, 2), pet(2, true, 2)));
}

}  // namespace
