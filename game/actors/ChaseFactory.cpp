/*
 * Maps a chaser kind to its armature name and builds one shared class on it, so kinds differ only
 * by armature here.
 */
#include "game/actors/ChaseFactory.h"

#include "game/actors/ChaseTuFei.h"
#include "game/actors/EnemyAssets.h"

const char* ChaseFactory::armatureFor(int type) {
    switch (type) {
        case BaseChase::kTuFei:
            return EnemyAssets::kChaserTuFei;
        case BaseChase::kDouBi:
            return EnemyAssets::kChaserDouBi;
        case BaseChase::kChaZiMo:
            return EnemyAssets::kChaserChaZiMo;
        default:
            return nullptr;
    }
}

BaseChase* ChaseFactory::create(int type) {
    const char* armature = armatureFor(type);
    if (!armature) return nullptr;
    auto* c = new ChaseTuFei();
    // The object is not yet in the autorelease pool, so a failed init must delete it directly.
    if (!c->init(armature)) {
        delete c;
        return nullptr;
    }
    c->autorelease();
    return c;
}
