// The ready screen's loadout rules: which slot a good goes to, when it
// replaces, and the loadout a visit starts with.
#include <gtest/gtest.h>

#include <array>

#include "game/screens/ReadyLoadout.h"

namespace {
using SlotArray = std::array<int, ReadyLoadout::kSlotCount>;

// Copies the plain array into `Slots`, lets equipByTouch change it in place and copies it back, so
// a table row can compare all five slots with one EXPECT_EQ.
SlotArray apply(SlotArray before, int index, int count) {
    ReadyLoadout::Slots slots;
    for (int i = 0; i < ReadyLoadout::kSlotCount; ++i) slots[i] = before[size_t(i)];
    ReadyLoadout::equipByTouch(slots, index, count);
    SlotArray after;
    for (int i = 0; i < ReadyLoadout::kSlotCount; ++i) after[size_t(i)] = slots[i];
    return after;
}

// Keeps the order of the pairs, which matters: the loadout stores positions in this list, not good
// ids. With ids counted from 1, a slot holding 1 means the good with id 2.
std::vector<ShopInfo> goods(const std::vector<std::pair<int, int>>& idAndCount) {
    std::vector<ShopInfo> list;
    for (auto [id, count] : idAndCount) {
        ShopInfo s;
        s.setGood_id(id);
        s.setNumber(count);
        list.push_back(s);
    }
    return list;
}

constexpr int E = -1;  // empty slot
}  // namespace

// Slots 0 to 2 take the small props, slot 3 a sprint, slot 4 a dash. A prop goes to the first
// empty small slot; when all three are taken it overwrites slot 2, so {1, 2, 3} with 5 becomes {1,
// 2, 5}. A prop already held stays where it is, so it can't fill two slots.
TEST(ReadyLoadoutTest, EquipRulesByTable) {
    struct Case {
        const char* what;
        SlotArray before;
        int index;
        int count;
        SlotArray after;
    };
    const Case cases[] = {
        {"a small prop takes the first empty slot", {E, E, E, E, E}, 2, 1, {2, E, E, E, E}},
        {"the next one the next slot", {2, E, E, E, E}, 4, 1, {2, 4, E, E, E}},
        {"a gap is filled first", {2, E, 3, E, E}, 5, 1, {2, 5, 3, E, E}},
        {"a prop already equipped stays put", {2, 4, E, E, E}, 4, 1, {2, 4, E, E, E}},
        {"a fourth prop replaces slot 2", {1, 2, 3, E, E}, 5, 1, {1, 2, 5, E, E}},
        {"a prop already in slot 0 is not added again", {1, 2, 3, E, E}, 1, 1, {1, 2, 3, E, E}},
        {"index 6 is a start sprint", {E, E, E, E, E}, 6, 1, {E, E, E, 6, E}},
        {"index 7 replaces the start sprint", {E, E, E, 6, E}, 7, 2, {E, E, E, 7, E}},
        {"index 8 is a death dash", {E, E, E, E, E}, 8, 1, {E, E, E, E, 8}},
        {"index 9 replaces the death dash", {E, E, E, E, 8}, 9, 1, {E, E, E, E, 9}},
        {"the lottery ticket is never equipped", {E, E, E, E, E}, 0, 5, {E, E, E, E, E}},
        {"index 10 is never equipped", {E, E, E, E, E}, 10, 5, {E, E, E, E, E}},
        {"a good not owned equips nothing", {E, E, E, E, E}, 2, 0, {E, E, E, E, E}},
        {"a negative count equips nothing", {E, E, E, E, E}, 8, -1, {E, E, E, E, E}},
        {"an index outside the goods equips nothing", {E, E, E, E, E}, 11, 1, {E, E, E, E, E}},
    };
    for (const Case& c : cases) EXPECT_EQ(apply(c.before, c.index, c.count), c.after) << c.what;
}

// One loadout is carried through all four calls, so their order matters: 4 replaces the 3 in slot
// 2, the second 4 changes nothing, then 7 and 9 go to their own slots, ending at {1, 2, 4, 7, 9}.
TEST(ReadyLoadoutTest, EquipReportsTheChangedSlot) {
    ReadyLoadout::Slots slots = {1, 2, 3, E, E};
    EXPECT_EQ(ReadyLoadout::equip(slots, 4), 2);
    EXPECT_EQ(ReadyLoadout::equip(slots, 4), ReadyLoadout::kNoSlot);
    EXPECT_EQ(ReadyLoadout::equip(slots, 7), ReadyLoadout::kSprintSlot);
    EXPECT_EQ(ReadyLoadout::equip(slots, 9), ReadyLoadout::kDashSlot);
}

TEST(ReadyLoadoutTest, InitialLoadoutFromOwnedGoods) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> owned;  // good_id, count, in list order
        SlotArray slots;
        // Small slots only: the first row also fills slots 3 and 4, yet expects {0, 1, 2}.
        std::vector<int> filled;
    };
    // Slots hold the good id less one. In the first row ids 2, 3 and 4 give 1, 2, 3 and id 5 finds
    // no room; id 7 is taken before 8, and 9 before 10. The second row owns only 8 and 10 of
    // those, giving 7 and 9.
    const Case cases[] = {
        {"goods 2 to 5 fill the small slots in order; 7 and 9 the others",
         {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}, {8, 3}, {9, 3}, {10, 3}},
         {1, 2, 3, 6, 8},
         {0, 1, 2}},
        {"goods not owned are skipped; good 6 never starts equipped",
         {{1, 0}, {2, 0}, {3, 1}, {4, 0}, {5, 2}, {6, 4}, {7, 0}, {8, 1}, {9, 0}, {10, 1}},
         {2, 4, E, 7, 9},
         {0, 1}},
        {"nothing owned, nothing equipped",
         {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}},
         {E, E, E, E, E},
         {}},
        {"a short goods list is read as far as it goes", {{1, 1}, {2, 1}}, {1, E, E, E, E}, {0}},
        {"an empty goods list", {}, {E, E, E, E, E}, {}},
    };
    for (const Case& c : cases) {
        // Starts from leftovers rather than empty slots, so a slot that initial() did not reset
        // would still read 9 where the row expects -1.
        ReadyLoadout::Slots slots = {9, 9, 9, 9, 9};
        const std::vector<int> filled = ReadyLoadout::initial(slots, goods(c.owned));
        SlotArray got;
        for (int i = 0; i < ReadyLoadout::kSlotCount; ++i) got[size_t(i)] = slots[i];
        EXPECT_EQ(got, c.slots) << c.what;
        EXPECT_EQ(filled, c.filled) << c.what;
    }
}
