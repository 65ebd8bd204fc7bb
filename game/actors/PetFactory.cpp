/*
 * Builds autoreleased pets through a shared build(), which registers the armature file first and
 * returns null when init fails; the two public calls differ in how the kind is chosen and whether
 * it is stored.
 */
#include "game/actors/PetFactory.h"

#include "engine/armature/ArmatureDataManager.h"
#include "game/actors/EnemyAssets.h"
#include "game/core/GameRandom.h"

namespace {
BasePet* build() {
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(EnemyAssets::kPetFile);
    auto* p = new BasePet();
    if (!p->init(EnemyAssets::kPetArmature)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}
}  // namespace

BasePet* PetFactory::newBasePetInstance(int kind) {
    BasePet* p = build();
    if (!p) return nullptr;
    p->setType(kind);
    p->playKind(kind);
    return p;
}

BasePet* PetFactory::newBasePetInstance() {
    BasePet* p = build();
    // The upper bound is itself a possible draw, hence the - 1.
    if (p) p->playKind(GameRandom::next(0, BasePet::kKindCount - 1));
    return p;
}
