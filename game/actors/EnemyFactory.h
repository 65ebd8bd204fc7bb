#pragma once
// Builds the obstacles of a segment by kind (1 to 7), each its own class on
// the one obstacle armature "zhangaiwu".

#include "game/actors/BaseEnemy.h"

class EnemyFactory {
public:
    /// Adds the obstacle armature file to the armature data store, builds the
    /// class of `type` and sets its type; null for a value outside 1 to 7 or
    /// when the armature data cannot be loaded (logged).
    static BaseEnemy* createEnemy(int type);
};
