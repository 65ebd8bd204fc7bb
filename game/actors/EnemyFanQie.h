/*
 * Plugs the tomato's own animations and points label into the BaseEnemy hooks.
 */
#pragma once
// The tomato (kind 3) obstacle.

#include "game/actors/BaseEnemy.h"

class EnemyFanQie : public BaseEnemy {
public:
    void initEmemy() override;
    void dest() override;
    void resume() override;
    void huifuSf() override;

    EnemyFanQie() = default;
};
