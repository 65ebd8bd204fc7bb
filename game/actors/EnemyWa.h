#pragma once
// The baby (kind 5) obstacle.
// It hops 200 px straight up and down forever (0.3 s rest, 0.5 s up,
// 0.3 s rest, 0.5 s down), from creation on; a reset leaves the hop running.

#include "game/actors/BaseEnemy.h"

class EnemyWa : public BaseEnemy {
public:
    void initEmemy() override;
    void dest() override;
    void resume() override;
    void huifuSf() override;

    static constexpr float kHop = 200.f;  ///< px

    EnemyWa() = default;
};
