/*
 * Builds one map segment from its TMX file and keeps what the run plays against. create loads the
 * file and then calls initUI, which prepares the bridge and portal layers, turns objects into
 * cells, and hands over to initProps and initEnemy. Static name tables translate object names into
 * types and kinds, with a fallback for unknown names. The vectors hold references to the objects
 * made here, and resumeProps walks them later to ready the segment for another lap.
 */
#include "game/actors/MyTiledMap.h"

#include "engine/base/Log.h"
#include "game/actors/EnemyFactory.h"
#include "game/actors/PropFactory.h"
#include "game/actors/RunParticles.h"
#include "game/actors/SegmentAssets.h"
#include "game/core/GameRandom.h"
#include "game/data/GkInfo.h"
#include "game/data/RunState.h"

// Both names are references bound to RunState's fields during static initialization, so a write
// through either name is seen through the other.
constinit Cell*& MyTiledMap::winCell = RunState::instance.winCell;
constinit float& MyTiledMap::juli = RunState::instance.juli;

namespace {
/// Birds below this height are left out of the segment.
constexpr float kLowestBird = 360.f;
}  // namespace

// A failed load deletes the map directly because it has not been autoreleased yet. On success the
// pool owns it, so a caller that keeps the segment must retain it.
MyTiledMap* MyTiledMap::create(const std::string& tmxFile) {
    auto* map = new MyTiledMap();
    if (!map->initWithTMXFile(tmxFile)) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    map->initUI();
    return map;
}

// An unknown name still yields a cell, of type kMarker; the object is not dropped.
Cell::CellType MyTiledMap::cellTypeForName(const std::string& name) {
    if (name == "dimian") return Cell::kDiMian;
    if (name == "jump1") return Cell::kJump1;
    if (name == "fei") return Cell::kFei;
    if (name == "shengli") return Cell::kShengLi;
    if (name == "qiao") return Cell::kQiao;
    return Cell::kMarker;
}

const char* MyTiledMap::randomPropName(int r) {
    static constexpr const char* kNames[6] = {"bocai", "jisu",      "citie",
                                              "dun",   "xiangjiao", "canger"};
    // The double remainder keeps the index in 0..5 for negative r too: -1 % 6 is -1, plus 6 is 5,
    // giving "canger"; 7 gives 1, "jisu".
    return kNames[((r % 6) + 6) % 6];
}

int MyTiledMap::propKindForName(const std::string& name) {
    if (name == "bocai") return BaseProp::kSpinach;
    if (name == "jisu") return BaseProp::kGrow;
    if (name == "citie") return BaseProp::kMagnet;
    if (name == "dun") return BaseProp::kShield;
    if (name == "xiangjiao") return BaseProp::kBanana;
    if (name == "canger") return BaseProp::kThorn;
    return BaseProp::kStar;  // "xingxing" and any other name
}

// blockCell turns true only after the five names without a block have returned, so a new enemy
// without a block must be tested above that line.
int MyTiledMap::enemyKindForName(const std::string& name, bool& blockCell) {
    blockCell = false;
    if (name == "fanqie") return 3;
    if (name == "wawa") return 5;
    if (name == "brid") return 2;
    if (name == "dici") return 1;
    if (name == "shirenhua") return 4;
    blockCell = true;  // "shitou", "mogu" and unknown names stand as blocks
    if (name == "mogu") return 6;
    return 7;
}

void MyTiledMap::initUI() {
    // 1. Bridges start hidden.
    if (eng::TMXLayer* bridge = getLayer(SegmentAssets::kLayerBridge)) {
        bridgeLayer = bridge;
        bridge->setVisible(false);
    }
    // 2. The exit portal only belongs to level mode.
    if (eng::TMXLayer* portal = getLayer(SegmentAssets::kLayerPortal)) {
        // A negative currentDGk means no level mode, so the layer is removed from the segment;
        // otherwise the first object of the sparks group places the particles and further ones are
        // ignored.
        if (GkInfo::currentDGk < 0) {
            portal->setVisible(false);
            removeLayer(SegmentAssets::kLayerPortal);
        } else if (const eng::TMXObjectGroup* sparks =
                       getObjectGroup(SegmentAssets::kGroupPortalSparks)) {
            if (!sparks->getObjects().empty()) {
                const eng::TMXObject& o = sparks->getObjects().front();
                if (eng::Node* p = RunParticles::create(SegmentAssets::kPortalParticle)) {
                    p->setPosition(o.x, o.y);
                    addChild(p, SegmentAssets::kZPortalSparks);
                }
            }
        }
    }
    // 3. Hint cells of the tutorial (optional); a name it does not know keeps no hint.
    if (const eng::TMXObjectGroup* group = getObjectGroup(SegmentAssets::kGroupTutorial)) {
        for (const eng::TMXObject& o : group->getObjects()) {
            XSCell* cell = XSCell::create(o.x, o.y, o.width, o.height, XSCell::typeForName(o.name));
            cell->setCollider(false);
            xsCells.emplace_back(cell);
        }
    }
    // 4. Collision cells.
    if (const eng::TMXObjectGroup* group = getObjectGroup(SegmentAssets::kGroupCells)) {
        for (const eng::TMXObject& o : group->getObjects()) {
            const Cell::CellType type = cellTypeForName(o.name);
            Cell* cell = Cell::create(o.x, o.y, o.width, o.height, type);
            // With several finish cells the last one read wins, also across segments. winCell is a
            // plain pointer; the reference that keeps the cell alive is the one in cells.
            if (type == Cell::kShengLi) winCell = cell;
            cells.emplace_back(cell);
        }
    } else {
        eng::logWarning("MyTiledMap: %s has no object group \"cell\"", getSource().c_str());
    }
    // 5.
    initProps();
    // Appends the enemies' block cells to cells, behind the ones read from the "cell" group.
    initEnemy();
}

void MyTiledMap::initProps() {
    const eng::TMXObjectGroup* group = getObjectGroup(SegmentAssets::kGroupProps);
    if (!group) return;
    for (const eng::TMXObject& o : group->getObjects()) {
        std::string name = o.name;
        // Resolved before the kind lookup, which would turn "sj" into a star. Each "sj" takes one
        // draw from GameRandom at load, so adding or reordering objects shifts the draws that
        // follow.
        if (name == "sj") name = randomPropName(GameRandom::next(0, 5));
        BaseProp* prop = PropFactory::create(propKindForName(name));
        if (!prop) continue;
        prop->setPosition(o.x, o.y);
        prop->setStatrPoint(eng::Vec2(o.x, o.y));
        props.emplace_back(prop);
        addChild(prop, SegmentAssets::kZSegmentProp);
    }
}

void MyTiledMap::initEnemy() {
    const eng::TMXObjectGroup* group = getObjectGroup(SegmentAssets::kGroupEnemies);
    if (!group) return;
    for (const eng::TMXObject& o : group->getObjects()) {
        bool blockCell = false;
        const int kind = enemyKindForName(o.name, blockCell);
        // Only kind 2 is filtered by height: a "brid" at y 359 is skipped, one at 360 stays.
        if (kind == 2 && o.y < kLowestBird) continue;
        BaseEnemy* enemy = EnemyFactory::createEnemy(kind);
        if (!enemy) continue;
        if (blockCell) {
            // The block takes its size from the enemy, not from the TMX object's width and height.
            // The same cell goes into cells and to the enemy, so both work on one object.
            Cell* cell = Cell::create(eng::Vec2(o.x, o.y), enemy->getSize(), Cell::kEnemyBlock);
            cells.emplace_back(cell);
            enemy->setcell(cell);
        }
        enemy->setStatrPoint(eng::Vec2(o.x, o.y));
        enemy->setPosition(o.x, o.y);
        enemies.emplace_back(enemy);
        addChild(enemy, SegmentAssets::kZSegmentEnemy);
    }
}

void MyTiledMap::setFQiao(bool shown) {
    if (bridgeLayer) bridgeLayer->setVisible(shown);
}

bool MyTiledMap::getFQiao() const {
    return bridgeLayer && bridgeLayer->isVisible();
}

void MyTiledMap::resumeProps() {
    // A call that arrives from inside one of the loops below returns at once, so the lists are not
    // walked a second time halfway through.
    if (resuming) return;
    resuming = true;
    for (auto& p : props) p->regani();
    // Depends on yuanType still holding the loaded type, so code that changes a cell during a run
    // must change only its type.
    for (auto& c : cells) c->setType(c->getYuanType());
    for (auto& e : enemies) e->resume();
    resuming = false;
}
