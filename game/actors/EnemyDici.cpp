/*
 * Gives the spikes their animation and a "400" label, leaving the work of arming and destroying to
 * the shared armWith and destroyWith helpers.
 */
#include "game/actors/EnemyDici.h"

#include "game/actors/EnemyAssets.h"

void EnemyDici::initEmemy() {
    play(EnemyAssets::kAnimDici);
    huifuSf();
    setCollider(false);
    setVisible(true);
}

void EnemyDici::dest() {
    destroyWith(EnemyAssets::kAnimSmoke, true);
}

void EnemyDici::resume() {
    armWith(EnemyAssets::kAnimDici);
}

void EnemyDici::huifuSf() {
    resetScoreFont(EnemyAssets::kFontDici, "400", 10.f);
}
