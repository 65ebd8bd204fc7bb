/*
 * Finds role, pet and goods records in the user's lists, checking each index first; roles and pets
 * count from 1, the lists from 0.
 */
#include "game/run/RunProfile.h"

#include "game/core/GameGlobal.h"
#include "game/data/User.h"

namespace RunProfile {

RoleInfo currentRole() {
    User* u = GameGlobal::getInstance()->user;
    const int i = RoleInfo::getCurrentRole() - 1;
    // Returned by value: changing the result does not change the profile.
    if (u && i >= 0 && i < int(u->roleList.size())) return u->roleList[size_t(i)];
    return RoleInfo();
}

PetInfo* selectedPet() {
    User* u = GameGlobal::getInstance()->user;
    const int index = PetInfo::getSelectPet() - 1;
    if (!u || !u->hasPetInfo(index)) return nullptr;
    return &u->getPetInfo(index);
}

void spendGood(int index) {
    User* u = GameGlobal::getInstance()->user;
    if (!u || index < 0 || index >= int(u->goodsList.size())) return;
    ShopInfo& good = u->goodsList[size_t(index)];
    good.setNumber(good.getNumber() - 1);
}

}  // namespace RunProfile
