#pragma once
// The profile records a run reads: the current role's record (its level and
// bonuses) and the selected pet's record.

#include "game/data/PetInfo.h"
#include "game/data/RoleInfo.h"

namespace RunProfile {

/// The profile's record of RoleInfo::getCurrentRole() (entry role - 1), or a
/// default record when the profile has none.
RoleInfo currentRole();
/// The profile's record of the selected pet (PetInfo::getSelectPet()), or
/// null when the profile does not hold it.
PetInfo* selectedPet();
/// Lowers the owned count of goods entry `index` by one (nothing for an
/// index outside the goods list).
void spendGood(int index);

}  // namespace RunProfile
