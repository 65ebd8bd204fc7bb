#pragma once
// Builds the pet of a kind (0 to 13 = pet id - 1).
// PENDING (pets issue): every kind is a BasePet for now.

#include "game/actors/BasePet.h"

class PetFactory {
public:
    static BasePet* newBasePetInstance(int kind);
};
