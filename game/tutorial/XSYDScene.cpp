/*
 * Runs the tutorial course: init builds the background, segments, HUD and actors, then a per-frame
 * timer drives the run, with the global pause flag holding it until a hint has been answered. For
 * a segment under test, testHeroSegment works the bridges, then checks ground, finish and hint
 * cells, pickups and the chaser. Touching a hint cell pauses the run and hands over to the HUD.
 * The hero dies by falling or being overtaken, which stops him and shows the game-over panel.
 * Finishing goes through jiesuan_Notification, which latches `ended`, stores that the tutorial is
 * done and schedules the scene change.
 */
#include "game/tutorial/XSYDScene.h"

#include "engine/app/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/TransitionFade.h"
#include "engine/services/NotificationCenter.h"
#include "game/actors/ActorArmature.h"
#include "game/actors/ActorAssets.h"
#include "game/actors/BaseChase.h"
#include "game/actors/BaseEnemy.h"
#include "game/actors/BaseHero.h"
#include "game/actors/BasePet.h"
#include "game/actors/BaseProp.h"
#include "game/actors/ChaseFactory.h"
#include "game/actors/HeroFactory.h"
#include "game/actors/PetFactory.h"
#include "game/actors/PropFactory.h"
#include "game/actors/RunParticles.h"
#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/RunState.h"
#include "game/data/StorageKeys.h"
#include "game/data/User.h"
#include "game/data/UserUtils.h"
#include "game/entry/LoadMainLayer.h"
#include "game/run/BgLayer.h"
#include "game/run/GameOver.h"
#include "game/run/ParserMapXML.h"
#include "game/run/ResultsAssets.h"
#include "game/run/RunAssets.h"
#include "game/run/RunSprites.h"
#include "game/run/RunTags.h"
#include "game/tutorial/TutorialAssets.h"
#include "game/tutorial/XSYDLayer.h"

XSYDScene::NextSceneFactory XSYDScene::nextSceneFactory;

namespace {
// Each timer of this layer has its own key, so one can be cancelled or restarted without touching
// the others. The power-up code unschedules a key before arming it again, which makes the new
// delay count from zero.
constexpr const char* kMoveKey = "XSYDScene::moveContent";
constexpr const char* kStopKey = "XSYDScene::updateStop";
constexpr const char* kSprintKey = "XSYDScene::close_heroAddSpeed";
constexpr const char* kMagnetKey = "XSYDScene::close_heroCitie";
constexpr const char* kBridgeKey = "XSYDScene::close_fuqiao";
constexpr const char* kBucketKey = "XSYDScene::zhuizhuzhe";
constexpr const char* kLeaveKey = "XSYDScene::leave";
constexpr float kFrame = 1.f / 60.f;

GameGlobal* G() {
    return GameGlobal::getInstance();
}
eng::Size winSize() {
    return eng::Director::getInstance()->getWinSize();
}
void sound(const char* name) {
    Music::getInstance()->playYxMusic(name);
}
}  // namespace

void XSYDScene::setNextSceneFactory(NextSceneFactory factory) {
    nextSceneFactory = std::move(factory);
}

// Returns null if either the scene or the layer could not be created, so a caller has to check
// before showing it.
eng::Scene* XSYDScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    XSYDScene* layer = XSYDScene::create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

XSYDScene* XSYDScene::create() {
    return eng::createWith<XSYDScene>();
}

XSYDScene::~XSYDScene() = default;

// --- building -------------------------------------------------------------------------

void XSYDScene::loadContent() {
    // Armature files and atlases are loaded before init creates the HUD, the actors and the panels
    // that draw from them.
    for (const char* file :
         {ActorAssets::kNianFile, ActorAssets::kEffectsFile, ActorAssets::kChaserFile,
          ActorAssets::kObstacleFile, ActorAssets::kPetFile})
        ActorArmature::addFile(file);
    auto* frames = eng::SpriteFrameCache::getInstance();
    for (const char* atlas :
         {RunAssets::kAtlasGameLayer, RunAssets::kAtlasProps, RunAssets::kAtlasGameOver,
          ResultsAssets::kAtlasStage, ResultsAssets::kAtlasEndless, ResultsAssets::kAtlasTexts,
          RunAssets::kAtlasPause, TutorialAssets::kAtlasBubble, TutorialAssets::kAtlasHints})
        frames->addSpriteFramesWithFile(atlas);
}

// The order matters: the global state is reset first, the HUD exists before it is given the course
// length and the hero, and the segments are placed before the hero and chaser are added. Returns
// false only when the base layer fails; the chaser, hero, pet, panel and bucket may each be null,
// and later code tests for that.
bool XSYDScene::init() {
    if (!eng::Layer::init()) return false;
    setScreenName(ScreenNames::kTutorial);
    GameGlobal* g = G();
    g->init();
    // No laps in the tutorial: a lap bonus left by an endless run does not count.
    g->setAddSpeedS(0);
    loadContent();
    if (User* u = g->user) {
        u->setisWin(false);
        u->setFH_Count(0);
    }
    RunState::instance.forgetRun();

    bgLayer = BgLayer::create();
    bgLayer->setPosition(0, 0);
    addChild(bgLayer, RunTags::kZBackground);

    normalMaps = ParserMapXML::parserCJXML(TutorialAssets::kMapList);
    // Both lists start out with the same segments. Bridges are switched through normalMaps, while
    // a revive restores cells through runMaps.
    runMaps = normalMaps;

    hud = XSYDLayer::create();
    infiniteLayer = hud;
    hud->setPosition(0, 0);
    addChild(hud, RunTags::kZHud);

    bgLayer->initGK(BgLayer::kTheme2);
    placeMaps();

    // The distance bar fills as the hero, at his resting place, reaches the finish line.
    float offset = 0.f;
    // `offset` is the summed width of the segments before the current one, so a finish cell's own
    // x becomes a course distance. For example, with 2000 px of earlier segments, a finish cell at
    // 500, a 1000 px window and a resting share of 0.3, the length is 2000 + 500 - 300 = 2200. If
    // several finish cells exist, the last one counts.
    for (auto& m : normalMaps) {
        for (auto& c : m->cells)
            if (c->getYuanType() == Cell::kShengLi)
                courseLength =
                    offset + c->getCellPoint().x - winSize().width * GameGlobal::kHeroRestShare;
        offset += m->getWidth();
    }
    // Without a finish cell the bar runs over the full width of all segments, so its maximum does
    // not stay at zero.
    hud->setCourseLength(courseLength > 0.f ? courseLength : offset);

    buildActors();
    schedule([this](float dt) { moveContent(dt); }, 0.f, kMoveKey);

    gameOver = GameOver::create();
    // Created hidden and kept for the whole run; stopHero shows it at a death.
    if (gameOver) {
        gameOver->setPosition(0, 0);
        gameOver->setVisible(false);
        addChild(gameOver, RunTags::kZGameOver);
    }
    // One bucket node is reused for every throw. It stays hidden with its collider off until
    // notification_Sendshuitong places it on the hero.
    bucket = PropFactory::create(BaseProp::kBucket);
    if (bucket) {
        bucket->setVisible(false);
        bucket->setCollider(false);
        bucket->setPosition(0, 0);
        addChild(bucket, RunTags::kZActor, RunTags::kBucket);
    }
    if (User* u = g->user) {
        // Tasks whose getSta_methods is 0 keep their count; the others start again from 0 with
        // this run.
        for (TaskInfo& t : u->taskList)
            if (t.getSta_methods() != 0) t.setCurrent_n(0);
        u->setXingGK(0);
    }
    // It waits for the first tap (the intro hint).
    g->setPause(true);
    return true;
}

void XSYDScene::buildActors() {
    const eng::Size w = winSize();
    // The chaser has to start left of the hero, because moveHero counts a chaser further right as
    // a catch. In a 1000 px window they start at 200 and about 333.
    chaser = ChaseFactory::create(BaseChase::kTuFei);
    if (chaser) {
        chaser->setPosition(w.width / 5, w.height / 2);
        addChild(chaser, RunTags::kZActor);
    }
    hero = HeroFactory::create(HeroFactory::kNian);
    if (hero) {
        hud->setHero(hero);
        hero->setPosition(w.width / 3, w.height / 2);
        addChild(hero, RunTags::kZActor);
    }
    // The pet of kind 0 comes along unseen: no follow timer, no skill.
    pet = PetFactory::newBasePetInstance(0);
    if (pet) {
        pet->setPosition(w.width / 2, w.height / 2);
        pet->setVisible(false);
        addChild(pet, RunTags::kZPet);
    }
    addEffectNodes(w);
}

void XSYDScene::onEnter() {
    eng::Layer::onEnter();
    // Observers are registered on entering and removed in onExit, so the pair stays balanced if
    // the layer is entered again, and no notification reaches it once it has left.
    registerObservers();
    eng::TextureCache::getInstance()->removeUnusedTextures();
}

void XSYDScene::onExit() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    eng::Layer::onExit();
}

// --- per frame ---------------------------------------------------------------------------

void XSYDScene::testHeroSegment(MyTiledMap* map, float dt) {
    enemyBridControl(map, dt);
    collider(map);
}

void XSYDScene::collider(MyTiledMap* map) {
    colliderCell(map);
    collderCellRight(map);
    colliderProps(map);
    chase_colliderProp(map);
}

void XSYDScene::moveHero(float /*dt*/) {
    GameGlobal* g = G();
    if (g->getPause() || !hero) return;
    // Death is a fall below the bottom edge or a chaser strictly to the right of the hero; equal x
    // is not yet a catch. The segment is remembered in deathMap before the hero is stopped.
    if (hero->getPositionY() < 0 || (chaser && chaser->getPositionX() > hero->getPositionX())) {
        deathMap = hero->currentMap;
        stopHero();
        return;
    }
    // Flying drains the gauge each frame, except during a sprint, and an empty gauge turns the
    // flight into a descent. Only the run state refills it here, so jumping or falling gains
    // nothing.
    if (hero->getCurrentState() == BaseHero::kFly && !hero->getAddSpeed()) {
        hud->sub_tl();
        if (hud->get_tl() <= 0.f) hero->setCurrentState(BaseHero::kJiangLuo);
    }
    if (hero->getCurrentState() == BaseHero::kRun) hud->add_tl();
    // While something blocks him from the right, the speed chosen below is left as it was.
    if (hero->getRightColliderCell()) return;
    // Left of his resting place the hero gets 2.5; from that point on he gets the value of
    // getGravity.
    if (hero->getPositionX() < winSize().width * GameGlobal::kHeroRestShare)
        g->setHeroTransfromSpeedX(2.5f);
    else
        g->setHeroTransfromSpeedX(g->getGravity());
}

void XSYDScene::collderCellRight(MyTiledMap* map) {
    // Once `ended` is set neither the finish nor a hint can fire again, even though the hero still
    // overlaps the cell.
    if (!hero || !map || ended) return;
    // Blocks do not push him here, but a wall of ground still stands.
    hero->setRightColliderCell(platformFace(map));
    const eng::Vec2 mapPos = map->getPosition();
    const eng::Rect body = hero->getRect();
    for (auto& c : map->cells) {
        // This reads the cell's current type, whereas the course length used getYuanType;
        // resume_Notifction brings the two back together.
        if (c->getType() != Cell::kShengLi || !c->getRect(mapPos).intersectsRect(body)) continue;
        G()->setPause(false);
        // The win is recorded here because jiesuan_Notification does not set it; init had cleared
        // it.
        if (User* u = G()->user) u->setisWin(true);
        jiesuan_Notification();
        return;
    }
    auto* nc = eng::NotificationCenter::getInstance();
    for (auto& ref : map->xsCells) {
        XSCell* cell = ref.get();
        // The collider flag makes a hint fire once. The hero overlaps a cell for many frames, and
        // without the flag the run would be paused again as soon as the player resumed it.
        if (cell->getCollider() || !cell->getRect(mapPos).intersectsRect(body)) continue;
        switch (cell->getType()) {
            case XSCell::kJump:
                cell->setCollider(true);
                G()->setPause(true);
                nc->postNotification(TutorialAssets::kXsJump1);
                break;
            case XSCell::kJump2:
                cell->setCollider(true);
                G()->setPause(true);
                G()->setHeroJumpCount(1);  // the next tap is the second jump
                nc->postNotification(TutorialAssets::kXsJump2);
                break;
            case XSCell::kFei:
                cell->setCollider(true);
                G()->setPause(true);
                nc->postNotification(TutorialAssets::kXsFei);
                hud->startFlyLesson(map);
                break;
            case XSCell::kFei1:
                cell->setCollider(true);
                // This cell ends the jump lesson without pausing the run, unlike the cells that
                // show a hint.
                hud->jump_close();
                break;
            case XSCell::kDj:
                cell->setCollider(true);
                G()->setPause(true);
                nc->postNotification(TutorialAssets::kXsDj);
                break;
            case XSCell::kJn:
                cell->setCollider(true);
                G()->setPause(true);
                hud->jn();
                break;
            default:
                break;  // a cell without a hint
        }
    }
}

// --- death ------------------------------------------------------------------------------

void XSYDScene::stopHero() {
    // A hero for whom getIsResume is true cannot be stopped, so a death found in that state has no
    // effect.
    if (!hero || hero->getIsResume()) return;
    if (gameOver) gameOver->setVisible(true);
    schedule([this](float dt) { updateStop(dt); }, kFrame, kStopKey);
    hero->stop();
}

void XSYDScene::resume_Notifction(eng::Ref* /*object*/) {
    // Puts back the original type of cells changed during the run. The hint cells in xsCells are
    // not reset here, so hints already shown are not repeated after a revive.
    for (auto& m : runMaps)
        for (auto& c : m->cells) c->setType(c->getYuanType());
    if (hero) hero->resume();  // the chaser stays where it is
}

// --- power-ups -----------------------------------------------------------------------------

void XSYDScene::heroAddSpeed(eng::Ref* /*object*/) {
    // The slow-down ends even when a sprint is already running. The guard after it then ignores
    // the second sprint, so it does not lengthen the first one.
    colse_SubSpeed(0);
    if (!hero || hero->getAddSpeed()) return;
    hero->bocai();
    unschedule(kSprintKey);
    scheduleOnce([this](float dt) { close_heroAddSpeed(dt); }, kPowerUpSeconds, kSprintKey);
}

void XSYDScene::close_heroAddSpeed(float /*dt*/) {
    if (hero) hero->close_bocai();
    // As the sprint ends, bridges appear in all segments for kBridgeSeconds and nearby enemies are
    // cleared. Unscheduling first means a later sprint gets the full bridge time instead of being
    // cut short by the earlier timer.
    for (auto& m : normalMaps) m->setFQiao(true);
    unschedule(kBridgeKey);
    scheduleOnce([this](float dt) { close_fuqiao(dt); }, kBridgeSeconds, kBridgeKey);
    clearEnemiesAhead();
}

void XSYDScene::close_fuqiao(float /*dt*/) {
    for (auto& m : normalMaps) m->setFQiao(false);
}

void XSYDScene::close_heroBianda(float /*dt*/) {
    if (hero) hero->close_jisu();
    clearEnemiesAhead();
}

void XSYDScene::clearEnemiesAhead() {
    MyTiledMap* map = hero ? hero->currentMap : nullptr;
    if (!map) return;
    // Only the hero's current segment is searched, up to two window widths from the left edge. In
    // a 1000 px window with the segment at 800, an enemy at 900 (screen 1700) is destroyed and one
    // at 1300 (screen 2100) stays.
    const float limit = 2.f * winSize().width;
    for (auto& e : map->enemies) {
        if (map->getPositionX() + e->getPositionX() >= limit) continue;
        e->setCollider(true);
        e->dest();
    }
}

void XSYDScene::heroCitie(eng::Ref* /*object*/) {
    // A second magnet during an active one is ignored, and the first one's end time stands.
    if (!hero || hero->getCiTie()) return;
    hero->citie();
    unschedule(kMagnetKey);
    scheduleOnce([this](float /*dt*/) { close_heroCitie(0); }, kPowerUpSeconds, kMagnetKey);
}

// --- pickups, the bucket, thrown items -----------------------------------------------------

void XSYDScene::playPropMusic(BaseProp* prop) {
    if (!prop) return;
    const int kind = prop->getType();
    if (kind == BaseProp::kStar || kind == BaseProp::kCoin)
        sound(SoundNames::kGold);
    else if (kind == BaseProp::kSpinach)
        sound(SoundNames::kSpinach1);
    else if (kind == BaseProp::kThorn)
        sound(SoundNames::kThorn);
    else
        sound(SoundNames::kDj);
}

void XSYDScene::notification_Sendshuitong(eng::Ref* /*object*/) {
    if (!hero || !bucket) return;
    sound(SoundNames::kBucket);
    // Each throw starts from the hero's current position; zhuizhuzhe then moves the bucket every
    // frame until it hits.
    bucket->setPosition(hero->getPosition());
    bucket->setVisible(true);
    schedule([this](float dt) { zhuizhuzhe(dt); }, kFrame, kBucketKey);
}

void XSYDScene::zhuizhuzhe(float /*dt*/) {
    if (!bucket || !chaser) {
        unschedule(kBucketKey);
        return;
    }
    // The target is read anew each frame, so the bucket follows a moving chaser. The move comes
    // before the hit test, and a hit hides the bucket and stops its timer before the chaser
    // changes state.
    bucket->shuitongMove(chaser->getPosition());
    if (!bucket->getBoundingBox().intersectsRect(chaser->getRect())) return;
    bucket->setVisible(false);
    unschedule(kBucketKey);
    chaser->setCurrentState(BaseChase::kShuiTong1);
}

void XSYDScene::chase_colliderProp(MyTiledMap* map) {
    if (!chaser) return;
    const eng::Rect body = chaser->getRect();
    // Items fired from the item bar hit without a sound.
    if (eng::Node* banana = getChildByTag(RunTags::kThrownBanana)) {
        if (banana->isVisible() && banana->getBoundingBox().intersectsRect(body)) {
            banana->setVisible(false);
            chaser->setCurrentState(BaseChase::kXiangJiao);
            // A hit by a fired item ends the check for this frame, so the segment's own props
            // cannot replace the chaser's new state at once.
            return;
        }
    } else if (eng::Node* thorn = getChildByTag(RunTags::kThrownThorn)) {
        if (thorn->isVisible() && thorn->getBoundingBox().intersectsRect(body)) {
            thorn->setVisible(false);
            chaser->setCurrentState(BaseChase::kCanGer);
            return;
        }
    }
    if (!map || map->props.empty()) return;
    // Props more than one chaser width behind him are skipped before the rectangle test. With the
    // chaser at 200 and 80 wide, anything left of 120 is ignored.
    const float limit = chaser->getPositionX() - chaser->getSize().width;
    for (auto& ref : map->props) {
        BaseProp* p = ref.get();
        if (p->getCurrentPoint(map).x < limit) continue;
        if (!p->getRect(map).intersectsRect(body)) continue;
        const int kind = p->getType();
        if (kind == BaseProp::kBanana || kind == BaseProp::kThorn) {
            // A banana or thorn affects the chaser only while its collider flag is set and it is
            // visible. Hiding it on contact makes it count once.
            if (!p->getCollider() || !p->isVisible()) continue;
            p->setVisible(false);
            const bool banana = kind == BaseProp::kBanana;
            if (banana) sound(SoundNames::kBanana);
            chaser->setCurrentState(banana ? BaseChase::kXiangJiao : BaseChase::kCanGer);
            continue;
        }
        // Any other prop the chaser touches is flagged and hidden without changing his state.
        p->setCollider(true);
        p->setVisible(false);
    }
}

// --- the end ---------------------------------------------------------------------------------

void XSYDScene::jiesuan_Notification(eng::Ref* /*object*/) {
    // Finishing can be asked for more than once, so the latch keeps the end hint and the leave
    // timer from starting twice.
    if (ended) return;
    ended = true;
    G()->setPause(true);
    hud->guoGuan();
    // Finished or skipped: not offered again.
    UserUtils::setIntKeyForValue(StorageKeys::kXsyd, StorageKeys::kXsydDone);
    scheduleOnce([this](float dt) { leave(dt); }, kEndDelay, kLeaveKey);
}

void XSYDScene::leave(float /*dt*/) {
    // A factory set through setNextSceneFactory decides the next scene. If there is none, or it
    // returns null, a new scene holding LoadMainLayer is used; if that fails too, the current
    // scene stays.
    eng::Scene* next = nextSceneFactory ? nextSceneFactory() : nullptr;
    if (!next) {
        eng::Scene* scene = eng::Scene::create();
        LoadMainLayer* loading = LoadMainLayer::create();
        if (scene && loading) {
            scene->addChild(loading);
            next = scene;
        }
    }
    if (!next) return;
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(kEndFadeSeconds, next));
}
