/*
 * Gives the baby its animations, its "300" label and an endless hop.
 */
#include "game/actors/EnemyWa.h"

#include "engine/actions/Actions.h"
#include "game/actors/EnemyAssets.h"

void EnemyWa::initEmemy() {
    play(EnemyAssets::kAnimWa);
    huifuSf();
    setCollider(false);
    setVisible(true);
    // Both moves are relative and cancel out, so each 1.6 s cycle ends at its starting height.
    // Running this setup twice would stack two hops.
    runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::DelayTime::create(0.3f), eng::MoveBy::create(0.5f, eng::Vec2(0, kHop)),
        eng::DelayTime::create(0.3f), eng::MoveBy::create(0.5f, eng::Vec2(0, -kHop)), nullptr)));
}

void EnemyWa::dest() {
    destroyWith(EnemyAssets::kAnimSmoke, true);
}

void EnemyWa::resume() {
    armWith(EnemyAssets::kAnimWa);
}

void EnemyWa::huifuSf() {
    resetScoreFont(EnemyAssets::kFontWa, "300", 10.f);
}
