#pragma once
// The ready screen's loadout rules over GameGlobal's five slots. A slot holds
// a good index (good_id - 1) or -1 for empty: slots 0 to 2 take the small
// props (index 1 to 5), slot 3 a start-sprint item (index 6 or 7), slot 4 a
// death-dash item (index 8 or 9). Index 0 (the lottery ticket) and index 10
// are never equipped.

#include <vector>

#include "game/data/ShopInfo.h"

namespace ReadyLoadout {

inline constexpr int kSlotCount = 5;
inline constexpr int kSmallSlots = 3;
inline constexpr int kSprintSlot = 3;
inline constexpr int kDashSlot = 4;
inline constexpr int kNoSlot = -1;

using Slots = int[kSlotCount];

/// Equips good `index` (touching its cell, or after buying it): index 6 or 7
/// into slot 3, 8 or 9 into slot 4; index 1 to 5 into the first empty small
/// slot unless it already sits in one, replacing slot 2 when all three are
/// full. Returns the slot that changed, or kNoSlot (nothing changed).
int equip(Slots& slots, int index);

/// The same after a touch on the cell: nothing when `ownedCount` is 0 or less.
int equipByTouch(Slots& slots, int index, int ownedCount);

/// The loadout the screen starts with, from the profile's goods (entry
/// good_id - 1 belongs to that good): every owned good 2 to 5, in list
/// order, into the next small slot until three are filled; slot 3 index 6 if
/// good 7 is owned, else 7 if good 8 is; slot 4 index 8 if good 9 is owned,
/// else 9 if good 10 is. `slots` is emptied first. Returns the small slots filled.
std::vector<int> initial(Slots& slots, const std::vector<ShopInfo>& goods);

/// The owned count of good `index` (0 when the list has no such entry).
int ownedCount(const std::vector<ShopInfo>& goods, int index);

}  // namespace ReadyLoadout
