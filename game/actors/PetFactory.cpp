#include "game/actors/PetFactory.h"

BasePet* PetFactory::newBasePetInstance(int kind) {
    BasePet* p = eng::createWith<BasePet>();
    if (p) p->setType(kind);
    return p;
}
