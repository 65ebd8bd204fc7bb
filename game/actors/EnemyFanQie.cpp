/*
 * Gives the tomato its animation and a "300" label; a destroyed one ends in the shared smoke puff,
 * and resume arms it again with the starting animation.
 */
#include "game/actors/EnemyFanQie.h"

#include "game/actors/EnemyAssets.h"

void EnemyFanQie::initEmemy() {
    play(EnemyAssets::kAnimFanQie);
    huifuSf();
    setCollider(false);
    setVisible(true);
}

void EnemyFanQie::dest() {
    destroyWith(EnemyAssets::kAnimSmoke, true);
}

void EnemyFanQie::resume() {
    armWith(EnemyAssets::kAnimFanQie);
}

void EnemyFanQie::huifuSf() {
    resetScoreFont(EnemyAssets::kFontFanQie, "300", 10.f);
}
