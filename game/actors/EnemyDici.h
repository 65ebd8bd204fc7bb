/*
 * Plugs the spikes' own animations and points label into the BaseEnemy hooks.
 */
#pragma once
// The spikes (kind 1) obstacle.

#include "game/actors/BaseEnemy.h"

class EnemyDici : public BaseEnemy {
public:
    void initEmemy() override;
    void dest() override;
    void resume() override;
    void huifuSf() override;

    EnemyDici() = default;
};
