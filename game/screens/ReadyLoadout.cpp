/*
 * Fills and edits a loadout held in the caller's array, with no state of its own. The array must
 * go through initial first, because equip takes -1 as the mark of a free small slot. equipByTouch
 * only puts an ownership test in front of equip.
 */
#include "game/screens/ReadyLoadout.h"

namespace ReadyLoadout {
namespace {
bool isSmallProp(int index) {
    return index >= 1 && index <= 5;
}
}  // namespace

int equip(Slots& slots, int index) {
    // Returns the slot even if it already held this item, unlike a repeated small prop.
    if (index == 6 || index == 7) {
        slots[kSprintSlot] = index;
        return kSprintSlot;
    }
    if (index == 8 || index == 9) {
        slots[kDashSlot] = index;
        return kDashSlot;
    }
    if (!isSmallProp(index)) return kNoSlot;
    for (int s = 0; s < kSmallSlots; ++s)
        if (slots[s] == index) return kNoSlot;
    // The duplicate test must finish first: with small slots {-1, 3, -1}, index 3 would otherwise
    // land in slot 0 as well.
    for (int s = 0; s < kSmallSlots; ++s) {
        if (slots[s] == -1) {
            slots[s] = index;
            return s;
        }
    }
    slots[kSmallSlots - 1] = index;
    return kSmallSlots - 1;
}

int equipByTouch(Slots& slots, int index, int count) {
    if (count <= 0) return kNoSlot;
    return equip(slots, index);
}

int ownedCount(const std::vector<ShopInfo>& goods, int index) {
    if (index < 0 || index >= static_cast<int>(goods.size())) return 0;
    return goods[static_cast<size_t>(index)].getNumber();
}

std::vector<int> initial(Slots& slots, const std::vector<ShopInfo>& goods) {
    for (int& s : slots) s = -1;
    std::vector<int> filled;
    for (const ShopInfo& g : goods) {
        if (static_cast<int>(filled.size()) == kSmallSlots) break;
        if (g.getGood_id() < 2 || g.getGood_id() > 5 || g.getNumber() <= 0) continue;
        const int slot = static_cast<int>(filled.size());
        slots[slot] = g.getGood_id() - 1;
        filled.push_back(slot);
    }
    // ownedCount takes an index, so 6 asks about good_id 7; the lower index wins when both are
    // owned.
    if (ownedCount(goods, 6) > 0) {
        slots[kSprintSlot] = 6;
    } else if (ownedCount(goods, 7) > 0) {
        slots[kSprintSlot] = 7;
    }
    if (ownedCount(goods, 8) > 0) {
        slots[kDashSlot] = 8;
    } else if (ownedCount(goods, 9) > 0) {
        slots[kDashSlot] = 9;
    }
    return filled;
}

}  // namespace ReadyLoadout
