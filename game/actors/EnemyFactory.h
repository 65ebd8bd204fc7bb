#pragma once
// Builds the obstacles of a segment by kind.
// PENDING (enemies issue): every kind is a BaseEnemy for now; the seven
// classes come with the enemies.

#include "game/actors/BaseEnemy.h"

class EnemyFactory {
public:
    /// A new autoreleased enemy of kind 1 to 7; null for any other value.
    static BaseEnemy* createEnemy(int type);
};
