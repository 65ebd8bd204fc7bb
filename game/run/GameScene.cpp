/*
 * Builds a run and drives it until the results screen replaces it. init creates segments,
 * background, HUD, actors and revive panel, and schedules moveContent, which scrolls the segments
 * before it tests the hero against them. runMaps is the ring in play: it holds the same segment
 * objects as normalMaps or bonusMaps, and update_qhMap swaps it when an endless lap is complete
 * and again when the bonus time is over. Pause, speed and the equipped items live in GameGlobal,
 * the task figures and win flag in its User. onEnter has to follow init, because the boosts it
 * starts act on the finished hero; a death or finish then leads through stopHero or
 * jiesuan_Notification to win.
 */
#include "game/run/GameScene.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/TransitionFade.h"
#include "engine/services/NotificationCenter.h"
#include "engine/text/LabelTTF.h"
#include "game/actors/BaseChase.h"
#include "game/actors/BaseHero.h"
#include "game/actors/BasePet.h"
#include "game/actors/BaseProp.h"
#include "game/actors/ChaseFactory.h"
#include "game/actors/HeroFactory.h"
#include "game/actors/PetFactory.h"
#include "game/actors/PropFactory.h"
#include "game/actors/RunNotifications.h"
#include "game/actors/RunParticles.h"
#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"
#include "game/core/GameGlobal.h"
#include "game/core/GameRandom.h"
#include "game/core/ScreenNames.h"
#include "game/core/WatchedRun.h"
#include "game/data/GkInfo.h"
#include "game/data/RunState.h"
#include "game/data/User.h"
#include "game/net/DailyChallenge.h"
#include "game/net/RunTicket.h"
#include "game/run/BgLayer.h"
#include "game/run/GameOver.h"
#include "game/run/InfiniteLayer.h"
#include "game/run/ParserMapXML.h"
#include "game/run/RunAssets.h"
#include "game/run/RunProfile.h"
#include "game/run/RunResults.h"
#include "game/run/RunSprites.h"
#include "game/run/RunTags.h"
#include "game/screens/OfflineBanner.h"

// Both hooks are static, so they outlast a scene and apply to the runs built after they were set.
GameScene::NextSceneFactory GameScene::nextSceneFactory;
GameScene::RunStartListener GameScene::runStartListener;

namespace {
// Scheduler keys, one per timer; kStopKey is also the key with which updateStop takes itself off.
constexpr const char* kMoveKey = "GameScene::moveContent";
constexpr const char* kFollowKey = "GameScene::chongwuGenSui";
constexpr const char* kPetSkillKey = "GameScene::chongwuJineng";
constexpr const char* kBonusKey = "GameScene::update_qhMap";
constexpr const char* kStopKey = "GameScene::updateStop";
constexpr const char* kWinKey = "GameScene::win";
constexpr float kFrame = 1.f / 60.f;
constexpr float kWrapEdge = -100.f;  ///< a segment whose right edge passes this wraps
constexpr float kLapUnits = 3000.f;  ///< distance units of one lap in the task counters
constexpr float kBonusBase = 12.f;   ///< s of a bonus stretch before the role bonus

GameGlobal* G() {
    return GameGlobal::getInstance();
}
eng::Size winSize() {
    return eng::Director::getInstance()->getWinSize();
}

/// Seconds of an endless bonus stretch for the current role.
float bonusStretchSeconds() {
    // The level is divided by 4 and each resulting step adds 0.4 s to the base: a level 8 role
    // gets 2 * 0.4 + 12 = 12.8 s.
    return float(RunProfile::currentRole().getCurrentLevl() / 4) * 0.4f + kBonusBase;
}

/// The strip over a run watched again (kWatchedText), centred on `centre`.
void addWatchedMark(eng::Node* parent, eng::Vec2 centre, int z) {
    const eng::Size size(400, 40);
    eng::LayerColor* box =
        eng::LayerColor::create(eng::Color4B{0x1c, 0x3a, 0x8a, 0xe6}, size.width, size.height);
    if (!box) return;
    // The box is placed by its lower left corner, so half its size is taken off the centre: (640,
    // 670) becomes (440, 650). The label below is positioned inside the box, hence by half the box
    // size alone.
    box->setPosition(centre.x - size.width / 2, centre.y - size.height / 2);
    if (eng::LabelTTF* text = eng::LabelTTF::create(RunAssets::kWatchedText, {}, 24.f)) {
        text->setPosition(size.width / 2, size.height / 2);
        box->addChild(text);
    }
    parent->addChild(box, z, RunTags::kWatchedMark);
}

/// Background theme of a chapter value (-1/0, -2/1, -3/2).
int themeFor(int dgk) {
    if (dgk == -2 || dgk == 1) return BgLayer::kTheme2;
    if (dgk == -3 || dgk == 2) return BgLayer::kTheme3;
    // Any value outside the pairs above also ends up with the first theme.
    return BgLayer::kTheme1;
}
}  // namespace

void GameScene::setRunStartListener(RunStartListener listener) {
    // An empty function switches the hook off, as init tests it before the call.
    runStartListener = std::move(listener);
}

void GameScene::setNextSceneFactory(NextSceneFactory factory) {
    nextSceneFactory = std::move(factory);
}

eng::Scene* GameScene::createScene() {
    // A daily run plays the day's challenge: its sequence, from its seed (set before the run
    // is built, so everything that reads the run's start finds them).
    if (const auto daily = DailyChallenge::current().takeRunSetup()) {
        // A negative chapter is what makes a run endless: buildMaps then loads the endless and
        // bonus lists, countsLaps is true and buildActors takes the hero from the selected role.
        GkInfo::currentDGk = -1;
        GkInfo::currentXGK = -1;
        ParserMapXML::setForcedSequence(daily->theme, daily->sequence);
        GameRandom::seed(daily->seed);
    }
    eng::Scene* scene = eng::Scene::create();
    GameScene* layer = GameScene::create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

GameScene* GameScene::create() {
    return eng::createWith<GameScene>();
}

GameScene::~GameScene() {
    // Repeats the removal done in onExit, for a scene destroyed without having left the stage; the
    // observers capture this and must not outlive it.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    // Its segments go with it; a run built since has its own finish line.
    if (isLive()) RunState::instance.forgetRun();
}

// --- building -----------------------------------------------------------------

bool GameScene::init() {
    setScreenName(ScreenNames::kRun);
    if (!eng::Layer::init()) return false;
    // The run plays a sequence of its own: its seed reproduces it.
    GameRandom::beginRun();
    if (runStartListener) runStartListener(*this);
    assists = Assists::current();
    Assists::setLastRun(assists);
    GameGlobal* g = G();
    // Clears what the previous run left in the profile. jiesuan_Notification reads the win flag to
    // choose the victory poses, and the revive count is reported per run.
    if (User* u = g->user) {
        u->setisWin(false);
        u->setFH_Count(0);
    }
    // The run's id from the server (asked for by the ready screen, or now);
    // a run watched again is not the server's business.
    if (!WatchedRun::active()) RunTicket::current().begin(GkInfo::currentDGk, GkInfo::currentXGK);
    // Has to come before buildMaps, so that it cannot wipe anything recorded while the new
    // segments are built.
    RunState::instance.forgetRun();

    bgLayer = BgLayer::create();
    bgLayer->setPosition(0, 0);
    addChild(bgLayer, RunTags::kZBackground);

    buildMaps();

    infiniteLayer = InfiniteLayer::create();
    infiniteLayer->setPosition(0, 0);
    addChild(infiniteLayer, RunTags::kZHud);
    // Under the progress bar, between the score and the pause button.
    OfflineBanner::attach(this, eng::Vec2(640, 670), RunTags::kZHud + 1);
    // A run watched again says so, in the same place (the offline strip
    // stays hidden while watching).
    if (WatchedRun::active()) addWatchedMark(this, eng::Vec2(640, 670), RunTags::kZHud + 1);

    bgLayer->initGK(themeFor(GkInfo::currentDGk));

    placeMaps();
    // Needs infiniteLayer, because the hero is handed to the HUD as soon as he is created.
    buildActors();
    if (hero) hero->setEdgeGraceTicks(assists.graceTicks());
    infiniteLayer->setAssists(assists);
    // Only a slowed run gets a pace object; otherwise the pointer stays null and users of getPace
    // must test it.
    if (assists.speedPercent < 100) pace = std::make_unique<RunPace>(this, assists.speedPercent);

    // Every frame with the frame's dt: a 0.005 s interval would make the
    // scheduler catch up with three or four calls per 1/60 s frame.
    schedule([this](float dt) { moveContent(dt); }, 0.f, kMoveKey);
    schedule([this](float dt) { chongwuGenSui(dt); }, 0.3f, kFollowKey);

    // The pet's skill timer (passive kinds 0, 3 and 7 have none).
    const int kind = pet ? pet->getType() : 0;
    if (kind != 0 && kind != 3 && kind != 7) {
        // Stands in when the profile has no record of the selected pet: level 1 of the same kind.
        // Ids count from 1 and kinds from 0, hence the + 1. It is a local, so the skill value
        // stored in it below is gone after this block.
        PetInfo fallback;
        fallback.setPet_id(kind + 1);
        fallback.setLevel(1);
        PetInfo* record = RunProfile::selectedPet();
        if (!record) record = &fallback;
        const int level = std::max(record->getLevel(), 1);
        // Base value of the kind plus one step for each level above the first. With a base of 10
        // and a step of -0.5, level 3 would give 10 + 2 * -0.5 = 9 s. Levels below 1 were raised
        // to 1, so the step is not applied backwards.
        const float interval = float(record->getBaseValue()[size_t(kind)]) +
                               float(level - 1) * record->getLevelStep()[size_t(kind)];
        record->setSkillValue(interval);
        // An interval of 0 means every frame to the scheduler, as moveContent uses it, so a zero
        // or negative result gets a warning and no timer.
        if (interval > 0.f)
            schedule([this](float dt) { chongwuJineng(dt); }, interval, kPetSkillKey);
        else
            eng::logWarning("GameScene: pet %d has no skill interval (%.2f s)", kind + 1,
                            double(interval));
    }

    // The revive layer (shown at death).
    gameOver = GameOver::create();
    // The panel is a child from the start and only hidden, so stopHero merely has to show it; the
    // null test there covers a failed creation.
    if (gameOver) {
        gameOver->setPosition(0, 0);
        gameOver->setVisible(false);
        addChild(gameOver, RunTags::kZGameOver);
    }

    bucket = PropFactory::create(BaseProp::kBucket);
    if (bucket) {
        bucket->setVisible(false);
        bucket->setCollider(false);
        bucket->setPosition(0, 0);
        addChild(bucket, RunTags::kZActor, RunTags::kBucket);
    }

    g->init();

    if (User* u = g->user) {
        // Tasks whose sta_methods is not 0 are counted per run and start again from 0; the others
        // keep the count they have reached.
        for (TaskInfo& t : u->taskList)
            if (t.getSta_methods() != 0) t.setCurrent_n(0);
        u->setXingGK(0);
    }
    return true;
}

void GameScene::placeMaps() {
    // Segments stand one after the other (each starts where the previous ends).
    float x = 0.f;
    for (auto& m : normalMaps) {
        m->setPosition(x, 0);
        addChild(m.get(), RunTags::kZSegment);
        x += m->getWidth();
    }
    // The bonus row starts at 0 as well. The two rows may overlap because only one is shown at a
    // time, and the bonus row stays hidden until update_qhMap swaps it in.
    x = 0.f;
    for (auto& m : bonusMaps) {
        m->setPosition(x, 0);
        m->setVisible(false);
        addChild(m.get(), RunTags::kZSegment);
        x += m->getWidth();
    }
}

void GameScene::buildMaps() {
    // Level mode leaves bonusMaps empty, which is harmless because only runs that count laps
    // switch to it.
    if (GkInfo::currentDGk >= 0) {
        normalMaps = ParserMapXML::parserXML(RunAssets::kLevelList);
    } else {
        normalMaps = ParserMapXML::parserXML(RunAssets::kEndlessList);
        bonusMaps = ParserMapXML::parserCJXML(RunAssets::kBonusList);
    }
    // Copies the pointers, not the segments: moving a segment through runMaps moves the one in
    // normalMaps too.
    runMaps = normalMaps;
}

void GameScene::buildActors() {
    const eng::Size w = winSize();
    int chaseKind = BaseChase::kTuFei;
    int heroKind = HeroFactory::kNian;
    // Chapters 0 to 2 fix both chaser and hero, chapter 0 with the defaults above. Any other
    // value, which includes the negative ones of endless runs, keeps the default chaser and lets
    // the selected role decide the hero.
    switch (GkInfo::currentDGk) {
        case 0:
            break;
        case 1:
            chaseKind = BaseChase::kChaZiMo;
            break;
        case 2:
            chaseKind = BaseChase::kDouBi;
            heroKind = HeroFactory::kChaZiMo;
            break;
        default: {
            const int role = RoleInfo::getCurrentRole();
            heroKind = role == 2   ? HeroFactory::kChaZiMo
                       : role == 3 ? HeroFactory::kDouBi
                                   : HeroFactory::kNian;
            break;
        }
    }
    chaser = ChaseFactory::create(chaseKind);
    if (chaser) {
        // Chaser and hero start at the same x. moveHero compares with a strict less-than, so
        // standing level does not count as being caught.
        chaser->setPosition(w.width / 5, w.height / 2);
        addChild(chaser, RunTags::kZActor);
    }
    hero = HeroFactory::create(heroKind);
    if (hero) {
        infiniteLayer->setHero(hero);
        hero->setPosition(w.width / 5, w.height / 2);
        addChild(hero, RunTags::kZActor);
    }

    // The selection counts from 1 and the factory from 0: selection 3 asks for kind 2. The pet may
    // be null, so its users test it.
    pet = PetFactory::newBasePetInstance(PetInfo::getSelectPet() - 1);
    if (pet) {
        pet->setPosition(w.width / 2, w.height / 2);
        addChild(pet, RunTags::kZPet);
    }
    // Comes after the pet because the missile particles start at the pet's position.
    addEffectNodes(w);
}

void GameScene::addEffectNodes(const eng::Size& w) {
    if (eng::Node* missile = RunParticles::create(RunAssets::kMissileParticle)) {
        missile->setPosition(pet ? pet->getPosition() : eng::Vec2(w.width / 2, w.height / 2));
        missile->setVisible(false);
        addChild(missile, RunTags::kZMissile, RunTags::kMissile);
    }
    tomatoSprite = RunSprites::file(RunAssets::kTomatoSplat, w);
    tomatoSprite->setPosition(w.width / 2, w.height / 2);
    tomatoSprite->setVisible(false);
    addChild(tomatoSprite, RunTags::kZTomato);
}

void GameScene::onEnter() {
    eng::Layer::onEnter();
    registerObservers();
    // The run's own sprites already hold their textures at this point, so what goes is what
    // earlier screens left in the cache.
    eng::TextureCache::getInstance()->removeUnusedTextures();
    // Comes last in onEnter. A boost is used up when it starts, so entering the scene again does
    // not start it twice.
    startBoosts();
}

void GameScene::onExit() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    eng::Layer::onExit();
}

void GameScene::registerObservers() {
    // The observers are registered under this, the key by which onExit and the destructor remove
    // them together. The lambdas call through this, so a derived scene's overrides of the virtual
    // handlers are the ones that run.
    auto* nc = eng::NotificationCenter::getInstance();
    using N = eng::Ref*;
    nc->addObserver(
        this, [this](N o) { heroAddSpeed(o); }, RunNotifications::kJiaSuDu);
    nc->addObserver(
        this, [this](N o) { heroDun(o); }, RunNotifications::kHuDun);
    nc->addObserver(
        this, [this](N o) { heroBianda(o); }, RunNotifications::kBianDa);
    nc->addObserver(
        this, [this](N o) { heroCitie(o); }, RunNotifications::kCwct);
    nc->addObserver(
        this, [this](N o) { showFanQie(o); }, RunNotifications::kPanQieJiang);
    nc->addObserver(
        this, [this](N o) { heroSubSpeed(o); }, RunNotifications::kSubSpeed);
    nc->addObserver(
        this, [this](N o) { heroMoGuJump(o); }, RunNotifications::kMoguJump);
    nc->addObserver(
        this, [this](N o) { zhandouji(o); }, RunNotifications::kZhanDouJi);
    nc->addObserver(
        this, [this](N o) { jinlaoban(o); }, RunNotifications::kJinLaoBan);
    nc->addObserver(
        this, [this](N o) { resume_Notifction(o); }, RunNotifications::kHeroReusme);
    nc->addObserver(
        this, [this](N o) { jiesuan_Notification(o); }, RunNotifications::kJieSuan);
    nc->addObserver(
        this, [this](N o) { notification_Readyshuitong(o); }, RunNotifications::kReadyShuitong);
    nc->addObserver(
        this, [this](N o) { notification_Sendshuitong(o); }, RunNotifications::kSendShuitong);
}

void GameScene::startBoosts() {
    GameGlobal* g = G();
    User* u = g->user;
    // Type 2 is a boost still waiting and type 3 marks it as used, which keeps the next run from
    // starting it again.
    if (u && u->getChouJiangType() == 2) {
        // The lottery boost wins over a start-sprint item, which stays unused.
        u->setChouJiangType(3);
        // The stored value is scaled to seconds: 300 gives 300 / 100 * 0.5 = 1.5 s.
        chaojiAddSpeed(float(u->getchoujiangDaoju()) / 100.f * 0.5f);
        u->setchoujiangDaoju(0);
        return;
    }
    const int item = g->shopList[GameGlobal::kStartSprintSlot];
    // Only items 6 and 7 start a sprint from this slot. The item is taken from the profile and the
    // slot set to -1, so one purchase serves one run.
    if (item == 6 || item == 7) {
        heroAddSpeed();
        RunProfile::spendGood(item);
        g->shopList[GameGlobal::kStartSprintSlot] = -1;
    }
}

void GameScene::showMaps(const MapList& maps, bool shown) {
    for (auto& m : maps) m->setVisible(shown);
}

// --- frame loop ---------------------------------------------------------------

void GameScene::moveContent(float dt) {
    // The pause stops this frame step but not the scheduler: timers such as the one that leads to
    // win still run.
    if (G()->getPause()) return;
    // The map moves first, so the hero is tested against this frame's segment positions, and
    // moveHero then judges his death from the outcome of those tests.
    moveMap(dt);
    moveHero(dt);
    infiniteLayer->update_Add();
    infiniteLayer->tickAssists();
    bgLayer->moveBg(dt);
    // A hidden chaser (endless bonus stretch) is out of play: left running it
    // would creep on and could stand ahead of the hero when it comes back.
    if (chaser && chaser->isVisible()) chaser->qhState();
}

bool GameScene::countsLaps() const {
    return GkInfo::currentDGk < 0;
}

void GameScene::moveMap(float dt) {
    GameGlobal* g = G();
    // A completed lap enters the bonus stretch at once and books the same toggle for its end. Both
    // calls go to update_qhMap, which tells them apart by inBonus.
    if (countsLaps() && infiniteLayer->isLuLi()) {
        update_qhMap(0);
        scheduleOnce([this](float t) { update_qhMap(t); }, bonusStretchSeconds(), kBonusKey);
        infiniteLayer->setCJLX();
    }

    // Speed is in pixels per second: 300 at a frame of 1/60 s moves the segments 5 px.
    const float step = g->getSpeed() * dt;
    const bool chaserShown = chaser && chaser->isVisible();
    // All segments take the step before any is tested or wrapped, because a wrap reads its
    // predecessor's position; mixing the two would leave gaps or overlaps of one step.
    for (size_t i = 0; i < runMaps.size(); ++i) {
        MyTiledMap* m = runMaps[i].get();
        m->setPositionX(m->getPositionX() - step);
        // Distance is taken from one segment, as they all move by the same step. With the chaser
        // hidden none is added, so a bonus stretch does not advance the lap.
        if (i == 0 && chaserShown) infiniteLayer->setLuli(step);
    }

    const double w = winSize().width;
    std::vector<MyTiledMap*> underHero;
    for (auto& ref : runMaps) {
        MyTiledMap* m = ref.get();
        const float x = m->getPositionX();
        const float right = x + m->getWidth();
        // The chaser's span reaches from his x back by his width. At x 200 and width 80 that is
        // 120 to 200, so a segment ending at 150 is still tested, together with the next one that
        // starts there.
        if (chaser && right > chaser->getPositionX() - chaser->getSize().width &&
            x < chaser->getPositionX())
            chase_collider(m);
        // A segment that is 100 px past the left edge goes behind its predecessor in the ring:
        // with that one at 900 and 1000 wide, it lands at 1900. Without a predecessor it just
        // keeps moving left.
        if (right < kWrapEdge) {
            MyTiledMap* pre = m->getPreMap();
            if (pre) m->setPositionX(pre->getPositionX() + pre->getWidth());
        }
        const double nx = m->getPositionX();
        // A segment about to enter from the right gets its props back. For a screen 1280 wide the
        // window is 1280 to 1408, which a 5 px step crosses in some 25 frames, so resumeProps is
        // called repeatedly and a step wider than the window could miss it.
        if (nx > w && nx < 1.1 * w) m->resumeProps();
        // The position is read anew, since the wrap above may have moved the segment away from the
        // hero.
        if (hero &&
            m->getPositionX() + m->getWidth() > hero->getPositionX() - hero->getSize().width &&
            m->getPositionX() < hero->getPositionX())
            underHero.push_back(m);
    }
    // Up to two segments span the hero at a junction. Their tests run from
    // left to right, whatever their place in the ring's list (after a
    // wrap-around the one behind him can come later in it): otherwise the
    // segment behind, which has no ground under him, would have the last
    // word and drop him into the ground of the one he stands on.
    std::stable_sort(underHero.begin(), underHero.end(),
                     [](const MyTiledMap* a, const MyTiledMap* b) {
                         return a->getPositionX() < b->getPositionX();
                     });
    for (MyTiledMap* m : underHero) {
        // Set before the tests so that they find the segment they deal with. After the loop it is
        // the rightmost one under the hero, which moveHero stores as deathMap.
        hero->currentMap = m;
        testHeroSegment(m, dt);
    }
}

void GameScene::testHeroSegment(MyTiledMap* m, float dt) {
    colliderCw(m);
    enemyBridControl(m, dt);
    if (petSkillReady) zhandoujiJineng(m);
    collider(m);
}

void GameScene::moveHero(float /*dt*/) {
    GameGlobal* g = G();
    if (g->getPause() || !hero) return;
    // A hidden chaser cannot catch the hero, which protects him during a bonus stretch.
    const bool caught =
        chaser && chaser->isVisible() && hero->getPositionX() < chaser->getPositionX();
    // deathDash lifts only the chaser's rule; falling below the screen still counts as a death.
    if (hero->getPositionY() < 0 || (caught && !deathDash)) {
        // Saved before stopHero, because the updateStop timer it may start looks for the ground in
        // this segment.
        deathMap = hero->currentMap;
        stopHero();
        return;
    }
    // Flying uses up the HUD's tl value and at 0 turns into kJiangLuo, while a sprint flies
    // without cost. Running fills it again; the other states leave it alone here.
    if (hero->getCurrentState() == BaseHero::kFly && !hero->getAddSpeed()) {
        infiniteLayer->sub_tl();
        if (infiniteLayer->get_tl() <= 0.f) hero->setCurrentState(BaseHero::kJiangLuo);
    }
    if (hero->getCurrentState() == BaseHero::kRun) infiniteLayer->add_tl();
    // A hero pressed against a block on his right keeps the horizontal speed he had; otherwise it
    // depends on whether he is still left of his resting place.
    if (hero->getRightColliderCell()) return;
    if (hero->getPositionX() < winSize().width * GameGlobal::kHeroRestShare)
        g->setHeroTransfromSpeedX(2.5f);
    else
        g->setHeroTransfromSpeedX(g->getGravity());
}

// --- endless bonus stretch -------------------------------------------------------

void GameScene::update_qhMap(float /*dt*/) {
    // Entering and leaving both begin with a 2.5 s boost.
    chaojiAddSpeed(2.5f);
    GameGlobal* g = G();
    auto* music = Music::getInstance();
    if (!inBonus) {
        g->setAddSpeedS(0);
        music->playYxMusic(SoundNames::kLineage1);
        showMaps(normalMaps, false);
        showMaps(bonusMaps, true);
        // Hiding the chaser does more than change the picture: moveMap stops adding distance,
        // moveContent stops moving him and moveHero stops testing for a catch.
        if (chaser) chaser->setVisible(false);
        inBonus = true;
        bgLayer->setQHMaps(true);
        // Only the ring in runMaps is scrolled, so the normal segments wait where they are and the
        // run resumes there after the bonus.
        runMaps = bonusMaps;
    } else {
        infiniteLayer->clear_CJLX();
        music->playYxMusic(SoundNames::kLineage2);
        showMaps(normalMaps, true);
        showMaps(bonusMaps, false);
        inBonus = false;
        bgLayer->setQHMaps(false);
        if (chaser) chaser->setVisible(true);
        runMaps = normalMaps;
        // Each lap beyond the first adds 5 % of the current speed: at speed 400 and lap count 3
        // this is 400 * 2 * 0.05 = 40. The extra was set to 0 for the bonus stretch, so it has to
        // be worked out again here.
        g->setAddSpeedS(g->getSpeed() * float(infiniteLayer->getLapCount() - 1) * 0.05f);
    }
}

// --- death --------------------------------------------------------------------

void GameScene::stopHero() {
    // A hero still flagged as resumed is spared, so a revive is not followed at once by another
    // death.
    if (!hero || hero->getIsResume()) return;
    GameGlobal* g = G();
    const int item = g->shopList[GameGlobal::kDeathDashSlot];
    // Items 8 and 9 turn the death into a sprint. The slot is emptied with it, so the next death
    // in this run is a real one.
    if (item == 8 || item == 9) {
        g->setPause(false);
        heroAddSpeed();
        RunProfile::spendGood(item);
        g->shopList[GameGlobal::kDeathDashSlot] = -1;
        deathDash = true;
        return;
    }
    Music::getInstance()->playYxMusic(SoundNames::kSw);
    if (gameOver) gameOver->setVisible(true);
    schedule([this](float dt) { updateStop(dt); }, kFrame, kStopKey);
    hero->stop();
}

void GameScene::updateStop(float /*dt*/) {
    // The timer ends itself once the hero is no longer dead, as after a revive.
    if (!hero || !hero->getSiWang()) {
        unschedule(kStopKey);
        return;
    }
    if (!deathMap) return;
    const eng::Vec2 mapPos = deathMap->getPosition();
    const eng::Size hs = hero->getSize();
    for (auto& c : deathMap->cells) {
        if (c->getType() != Cell::kDiMian) continue;
        // Cell positions are relative to their segment, so the segment's position is passed in to
        // compare them with the hero's.
        const eng::Vec2 p = c->getCurrentPoint(mapPos);
        const float right = p.x + c->getSize().width;
        // Tests whether the ground cell lies under the hero between his left edge and his centre.
        // At x 256 and width 60 he reaches back to 226, so a cell from 200 to 400 matches.
        if (hero->getPositionX() - hs.width / 2 < right && p.x < hero->getPositionX()) {
            if (hero->getPositionY() - hs.height / 2 > p.y + c->getSize().height) {
                hero->stopXiangJiang();
                // Leaving the loop keeps the cells after this one from putting him back into
                // kJiangLuo.
                break;
            }
        } else {
            hero->setCurrentState(BaseHero::kJiangLuo);
        }
    }
}

// --- end of run -------------------------------------------------------------------

void GameScene::feedProfile() {
    User* u = G()->user;
    if (!u) return;
    u->setJumpTask(float(infiniteLayer->getJumpCount()));
    u->setShuiTongTask(float(infiniteLayer->getStCount()));
    u->setJinBiTask(float(coinCount));
    // Each task receives the same total of props.
    for (TaskInfo& t : u->taskList) t.setPropNumber(propCount);
    u->setKill_monsterTask(float(killCount));
    u->setXiangjiaoTask(float(xiangjiaoCount));
    u->setBocaiTask(float(bocaiCount));
    u->setSprintTask(float(sprintDistance));

    const float distance = infiniteLayer->getLuLI();
    const int laps = infiniteLayer->getLapCount();
    u->setCurrentSroce(infiniteLayer->getSroce());
    u->setCurrentLuli(int(distance));
    u->setJuliCount(laps);
    u->setXingGK(infiniteLayer->get_jd_xing());
    // Each full lap counts 3000 units, the current lap in proportion.
    const float lapShare = MyTiledMap::juli > 0.f ? distance * (kLapUnits / MyTiledMap::juli) : 0.f;
    u->setLuliTask(lapShare + float(laps - 1) * kLapUnits);
}

void GameScene::jiesuan_Notification(eng::Ref* /*object*/) {
    // A run ends once (a second finish line or give-up would count it twice).
    if (ended) return;
    ended = true;
    // The figures are stored now, while the run stands as it ended, and are in the profile well
    // before win builds the next scene.
    feedProfile();
    G()->setPause(true);
    User* u = G()->user;
    // Only a won stage gets the victory poses; an endless run or a give-up goes straight to the
    // delay.
    if (GkInfo::currentDGk >= 0 && u && u->getisWin()) {
        if (hero) hero->shengli();
        if (pet) pet->shengli();
    }
    // Fires although the game is paused, since the pause is a flag read by moveContent and not a
    // stop of the scheduler.
    scheduleOnce([this](float dt) { win(dt); }, kWinDelay, kWinKey);
}

void GameScene::win(float /*dt*/) {
    eng::Scene* next = nextSceneFactory ? nextSceneFactory() : nullptr;
    // The endless or the stage results, with this run's hero and pet.
    if (!next)
        next = RunResults::createResultsScene(hero ? hero->getType() : HeroFactory::kNian,
                                              pet ? pet->getType() : PetInfo::getSelectPet() - 1);
    // With no scene to go to, the finished run stays on screen.
    if (!next) return;
    eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(kFadeSeconds, next));
}
