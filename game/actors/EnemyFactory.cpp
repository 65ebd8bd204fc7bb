/*
 * Turns an obstacle kind into a ready, autoreleased object. createEnemy checks the range, loads
 * the shared armature file, builds the class and only then sets the type and places the label
 * again.
 */
#include "game/actors/EnemyFactory.h"

#include "engine/armature/ArmatureDataManager.h"
#include "game/actors/EnemyAssets.h"
#include "game/actors/EnemyBrid.h"
#include "game/actors/EnemyDici.h"
#include "game/actors/EnemyFanQie.h"
#include "game/actors/EnemyMoGu.h"
#include "game/actors/EnemyShiRenHua.h"
#include "game/actors/EnemyShiTou.h"
#include "game/actors/EnemyWa.h"

namespace {
// Creates one obstacle class on the shared armature. A failed init deletes the object before it
// reaches the autorelease pool, so the caller gets either null or an object it need not release.
template <typename T>
BaseEnemy* build() {
    auto* e = new T();
    if (!e->init(EnemyAssets::kObstacleArmature)) {
        delete e;
        return nullptr;
    }
    e->autorelease();
    return e;
}
}  // namespace

BaseEnemy* EnemyFactory::createEnemy(int type) {
    // The switch below sends its default case to the stone, so without this test a kind such as 8
    // would become a stone.
    if (type < BaseEnemy::kDici || type > BaseEnemy::kShiTou) return nullptr;
    // The store keeps a file once; asking again is cheap.
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(EnemyAssets::kObstacleFile);
    BaseEnemy* e = nullptr;
    switch (type) {
        case BaseEnemy::kDici:
            e = build<EnemyDici>();
            break;
        case BaseEnemy::kBrid:
            e = build<EnemyBrid>();
            break;
        case BaseEnemy::kFanQie:
            e = build<EnemyFanQie>();
            break;
        case BaseEnemy::kShiRenHua:
            e = build<EnemyShiRenHua>();
            break;
        case BaseEnemy::kWa:
            e = build<EnemyWa>();
            break;
        case BaseEnemy::kMoGu:
            e = build<EnemyMoGu>();
            break;
        default:
            e = build<EnemyShiTou>();
            break;
    }
    if (!e) return nullptr;
    e->setType(type);
    // The points label was placed while the type was still 0: place it by
    // the kind's own size.
    e->huifuSf();
    return e;
}
