#include "game/actors/EnemyFactory.h"

BaseEnemy* EnemyFactory::createEnemy(int type) {
    if (type < BaseEnemy::kDici || type > BaseEnemy::kShiTou) return nullptr;
    BaseEnemy* e = eng::createWith<BaseEnemy>();
    if (e) e->setType(type);
    return e;
}
