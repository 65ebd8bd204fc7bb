/*
 * Brings up the real run scene for rule tests and fills it with hand-made segments. SetUp depends
 * on its order: resource root and search paths come before loading, the content before the scene,
 * and one director frame runs before the pause flag freezes play. Cells, obstacles and props go
 * into the segment's own lists, and obstacles and props also become its child nodes. TearDown
 * shuts the engine down and then resets the global state, which outlives a single test.
 */
#include "tests/game/actors/RulesFixture.h"

#include <cstdlib>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/base/Ref.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/services/NotificationCenter.h"
#include "game/actors/BaseEnemy.h"
#include "game/actors/BaseProp.h"
#include "game/actors/EnemyFactory.h"
#include "game/actors/MyTiledMap.h"
#include "game/actors/PropFactory.h"
#include "game/app/AppDelegate.h"
#include "game/app/RunPreload.h"
#include "game/core/GameGlobal.h"
#include "game/core/GameRandom.h"
#include "game/data/GkInfo.h"
#include "game/run/GameScene.h"
#include "game/run/ParserMapXML.h"

void RulesFixture::SetUp() {
    const char* assets = std::getenv("LUMBA_ASSET_DIR");
    ASSERT_TRUE(assets && *assets) << "needs the generated content";
    auto* fu = eng::FileUtils::getInstance();
    fu->setResourceRoot(assets);
    fu->setSearchPaths(AppDelegate::searchPaths());
    GameRandom::seed(GameRandom::kDefaultSeed);
    GameGlobal* g = GameGlobal::getInstance();
    g->init();
    g->setAddSpeedS(0.f);
    g->setisLog(false);
    g->initShopList();
    GkInfo::currentDGk = 0;
    GkInfo::currentXGK = 1;
    // Set before the content is loaded and the scene built, so that both see the same fixed
    // choice.
    ParserMapXML::setForcedSequence(0, 0);
    ASSERT_TRUE(RunPreload::loadRunContent());
    eng::Scene* scene = GameScene::createScene();
    ASSERT_NE(scene, nullptr);
    eng::Director::getInstance()->runWithScene(scene);
    eng::Director::getInstance()->stepFrame();  // enters: observers registered
    run = GameScene::MyThis;
    ASSERT_NE(run, nullptr);
    g->setPause(true);  // nothing scrolls or falls unless a test says so
}

void RulesFixture::TearDown() {
    eng::Application::shutdownEngine();  // the program's order: loaders before the director
    eng::AutoreleasePool::instance().drain();
    eng::NotificationCenter::destroyInstance();
    GameGlobal* g = GameGlobal::getInstance();
    g->init();
    g->setAddSpeedS(0.f);
    g->setisLog(true);
}

MyTiledMap* RulesFixture::addSegment(float x) {
    auto* m = new MyTiledMap();
    m->autorelease();
    m->setContentSize(eng::Size(3840, 720));
    m->setPosition(x, 0);
    run->addChild(m, 3);
    return m;
}

Cell* RulesFixture::addCell(MyTiledMap* map, float x, float y, float w, float h,
                            Cell::CellType type) {
    Cell* c = Cell::create(x, y, w, h, type);
    map->cells.emplace_back(c);
    return c;
}

BaseEnemy* RulesFixture::addEnemy(MyTiledMap* map, int kind, float x, float y) {
    BaseEnemy* e = EnemyFactory::createEnemy(kind);
    if (!e) return nullptr;
    // These two kinds get a block cell of the obstacle's own size as well. It goes into the
    // segment's cell list, and the obstacle keeps a link to it. An unknown kind has already
    // returned null by now, leaving the segment unchanged.
    if (kind == BaseEnemy::kShiTou || kind == BaseEnemy::kMoGu) {
        Cell* c = Cell::create(eng::Vec2(x, y), e->getSize(), Cell::kEnemyBlock);
        map->cells.emplace_back(c);
        e->setcell(c);
    }
    e->setStatrPoint(eng::Vec2(x, y));
    e->setPosition(x, y);
    map->enemies.emplace_back(e);
    map->addChild(e, 9);
    return e;
}

BaseProp* RulesFixture::addProp(MyTiledMap* map, int kind, float x, float y) {
    BaseProp* p = PropFactory::create(kind);
    if (!p) return nullptr;
    p->setPosition(x, y);
    // The start point is stored along with the position, because a reset puts the prop back there.
    p->setStatrPoint(eng::Vec2(x, y));
    map->props.emplace_back(p);
    map->addChild(p, 10);
    return p;
}

void RulesFixture::step(int n) {
    for (int i = 0; i < n; ++i) eng::Director::getInstance()->stepFrame();
}
