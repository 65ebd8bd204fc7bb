// The local re-ordering of the ranking after the player's score changed.
//
// Row 0 is "mine", the player's own row with the new score; the other rows
// are the ranking in order, a row's position being its dayly_rank. The
// player's listed entry (at the position of mine's rank, when listed) has
// already been given the new score by the endless results screen.

#include "game/core/GameGlobal.h"

void GameGlobal::sortRank() {
    std::vector<RankInfo>& rows = rankInfos;
    if (rows.empty()) return;
    RankInfo& mine = rows[0];
    const int myRank = mine.getDayly_rank();
    const size_t n = rows.size();
    if (myRank <= 0) return;
    if (myRank == 1) {
        if (n > 1) rows[1].setDayly_fraction(mine.getDayly_fraction());
        return;
    }
    size_t i = 1;
    while (i < n && rows[i].getDayly_fraction() >= mine.getDayly_fraction()) ++i;
    if (i == n) return;  // nobody scores lower

    const size_t pos = static_cast<size_t>(myRank);
    if (pos < n) {
        // The player's entry is listed. When it already sits above the first
        // lower score (ties), it is in place: moving it down would duplicate
        // it over another player's row.
        if (pos < i) return;
        RankInfo copy = rows[pos];
        const int newRank = rows[i].getDayly_rank();
        mine.setDayly_rank(newRank);
        copy.setDayly_rank(newRank);
        for (size_t p = pos; p > i; --p) {
            rows[p] = rows[p - 1];
            rows[p].setDayly_rank(rows[p].getDayly_rank() + 1);
        }
        rows[i] = copy;
    } else {
        // Not among the listed rows: the first lower row is taken over.
        mine.setDayly_rank(rows[i].getDayly_rank());
        rows[i].setDayly_fraction(mine.getDayly_fraction());
        rows[i].setCoin(mine.getCoin());
        rows[i].setHeadIcon(mine.getHeadIcon());
        rows[i].setMoney(mine.getMoney());
        rows[i].setName(mine.getName());
    }
}
