/*
 * Builds a hero in two layers: a box sprite that carries the hero object, and a role armature
 * added as its child for the visible character.
 */
#include "game/actors/HeroFactory.h"

#include "game/actors/ActorArmature.h"
#include "game/actors/ActorAssets.h"
#include "game/actors/HeroChaZiMo.h"
#include "game/actors/HeroDouBi.h"
#include "game/actors/HeroNian.h"

const char* HeroFactory::armatureName(int type) {
    switch (type) {
        case kNian:
            return ActorAssets::kArmatureNian;
        case kChaZiMo:
            return ActorAssets::kArmatureChaZiMo;
        case kDouBi:
            return ActorAssets::kArmatureDouBi;
        default:
            return "";
    }
}

namespace {
// Returns a bare object that the caller must initialise or delete; null marks an unknown type.
BaseHero* makeHero(int type) {
    switch (type) {
        case HeroFactory::kNian:
            return new HeroNian();
        case HeroFactory::kChaZiMo:
            return new HeroChaZiMo();
        case HeroFactory::kDouBi:
            return new HeroDouBi();
        default:
            return nullptr;
    }
}
}  // namespace

BaseHero* HeroFactory::create(int type) {
    BaseHero* hero = makeHero(type);
    if (!hero) return nullptr;
    // The hero is not in the autorelease pool yet, so a failed load deletes it here.
    if (!hero->initWithFile(ActorAssets::kHeroBox)) {
        delete hero;
        return nullptr;
    }
    hero->autorelease();
    eng::Node* role = ActorArmature::create(armatureName(type));
    const eng::Size s = hero->getSize();
    // Centres the role in the box. A missing role is tolerated, hence the null tests around
    // placing and adding it.
    if (role) role->setPosition(s.width / 2, s.height / 2);
    hero->setHero(role);
    if (role) hero->addChild(role);
    hero->setType(type);
    return hero;
}
