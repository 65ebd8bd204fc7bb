#pragma once
// Builds pets on the "chongwu1" armature (its data file is added to the
// armature store here).

#include "game/actors/BasePet.h"

class PetFactory {
public:
    /// A pet of `kind` (0 to 13 = pet id - 1) playing its animation; null
    /// when the armature data cannot be loaded (logged). A kind outside 0..13
    /// keeps its type and plays nothing.
    static BasePet* newBasePetInstance(int kind);
    /// A pet playing the animation of a random kind (type left at 0), for the
    /// loading screens.
    static BasePet* newBasePetInstance();
};
