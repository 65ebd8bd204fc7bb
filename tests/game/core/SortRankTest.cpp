// The local re-ordering of the ranking after the player's score changed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/GameGlobal.h"

namespace {

// Feeds small rankings to GameGlobal::sortRank() and compares the whole list afterwards. Element 0
// of rankInfos is the player's own record with the new score, and the ranking itself starts at
// element 1, where the player may appear a second time with the old place. sortRank() works in
// place on the singleton's list, so a test fills rankInfos first, calls it and then reads the same
// vector.
RankInfo row(const std::string& name, int rank, int score) {
    RankInfo r;
    r.setName(name);
    r.setDayly_rank(rank);
    r.setDayly_fraction(score);
    return r;
}

// Holds the three fields that the re-ordering may change, with a defaulted equality so that whole
// lists can be compared in one check.
struct Shape {
    std::string name;
    int rank;
    int score;
    bool operator==(const Shape&) const = default;
};

std::vector<Shape> shape(const std::vector<RankInfo>& rows) {
    std::vector<Shape> out;
    for (const auto& r : rows)
        out.push_back({r.getName(), r.getDayly_rank(), r.getDayly_fraction()});
    return out;
}

// googletest finds this through argument-dependent lookup, so it must stay in the namespace of
// Shape; a failed comparison then prints rows like me/3/900.
void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name << "/" << s.rank << "/" << s.score;
}

class SortRankTest : public ::testing::Test {
protected:
    // The list belongs to the singleton, so rows left here would be seen by later tests that
    // expect it empty.
    void TearDown() override { GameGlobal::getInstance()->rankInfos.clear(); }
    // Takes the rows by value so they can be moved into the singleton while the caller's own list
    // stays intact for comparison.
    std::vector<Shape> sorted(std::vector<RankInfo> rows) {
        GameGlobal* g = GameGlobal::getInstance();
        g->rankInfos = std::move(rows);
        g->sortRank();
        return shape(g->rankInfos);
    }
};

// 900 is first higher than c's 800, so the player takes rank 3, c and d slip to 4 and 5, and the
// old row at rank 5 disappears. The list keeps its length.
TEST_F(SortRankTest, ListedPlayerMovesUpToTheFirstLowerScore) {
    EXPECT_EQ(sorted({row("me", 5, 900), row("a", 1, 1000), row("b", 2, 950), row("c", 3, 800),
                      row("d", 4, 700), row("me", 5, 900)}),
              (std::vector<Shape>{{"me", 3, 900},
                                  {"a", 1, 1000},
                                  {"b", 2, 950},
                                  {"me", 3, 900},
                                  {"c", 4, 800},
                                  {"d", 5, 700}}));
}

TEST_F(SortRankTest, UnlistedPlayerTakesOverTheFirstLowerRow) {
    std::vector<RankInfo> rows = {row("me", 12, 850)};
    for (int r = 1; r <= 10; ++r) rows.push_back(row("p" + std::to_string(r), r, 1000 - 20 * r));
    // Taken only after the loop, because push_back may reallocate the vector and leave an earlier
    // reference dangling.
    RankInfo& mine = rows[0];
    mine.setCoin(3);
    mine.setMoney(4);
    mine.setHeadIcon(5);
    GameGlobal* g = GameGlobal::getInstance();
    g->rankInfos = rows;
    g->sortRank();
    // 1000 - 20r < 850 first at r = 8.
    EXPECT_EQ(g->rankInfos[0].getDayly_rank(), 8);
    // p7 has 860 and p8 has 840, so 850 replaces p8. Index and rank agree because element 0 is the
    // player's own record.
    EXPECT_EQ(g->rankInfos[8].getName(), "me");
    EXPECT_EQ(g->rankInfos[8].getDayly_fraction(), 850);
    EXPECT_EQ(g->rankInfos[8].getCoin(), 3);
    EXPECT_EQ(g->rankInfos[8].getMoney(), 4);
    EXPECT_EQ(g->rankInfos[8].getHeadIcon(), 5);
    EXPECT_EQ(g->rankInfos[8].getDayly_rank(), 8);
}

TEST_F(SortRankTest, EdgeCasesLeaveTheListSound) {
    // First place: row 1 takes the new score.
    EXPECT_EQ(sorted({row("me", 1, 1200), row("me", 1, 1000), row("b", 2, 900)}),
              (std::vector<Shape>{{"me", 1, 1200}, {"me", 1, 1200}, {"b", 2, 900}}));
    // Not ranked (0): nothing happens.
    const std::vector<RankInfo> unranked = {row("me", 0, 5000), row("a", 1, 10)};
    EXPECT_EQ(sorted(unranked), shape(unranked));
    // Nobody lower: nothing happens.
    const std::vector<RankInfo> lowest = {row("me", 3, 5), row("a", 1, 10), row("b", 2, 9),
                                          row("me", 3, 5)};
    // The search wants a strictly lower score: the player's listed 5 is not below the new 5, so no
    // place is found.
    EXPECT_EQ(sorted(lowest), shape(lowest));
    // Already above the first lower score (a tie with the row above the
    // player's place): the list stays as it is, nobody is overwritten.
    const std::vector<RankInfo> tie = {row("me", 2, 900), row("a", 1, 1000), row("me", 2, 900),
                                       row("c", 3, 800)};
    // The first lower score is c's 800 at rank 3, which is below the player's present rank 2, so
    // there is no move up to make.
    EXPECT_EQ(sorted(tie), shape(tie));
    // Only the own row.
    EXPECT_EQ(sorted({row("me", 4, 10)}), (std::vector<Shape>{{"me", 4, 10}}));
}

}  // namespace
