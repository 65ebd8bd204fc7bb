#pragma once
// The layer that plays one run: a level-mode stage or an endless run.
//
// It builds the world (segments, background, hero, chaser, pet, HUD, revive
// layer), scrolls the segments left at the run speed every frame and wraps
// them around the ring, switches an endless run between its normal and its
// bonus segments, dispatches the per-frame collision tests, runs the
// power-up timers, answers the run's notifications and ends the run.
//
// Frame loop: moveContent runs once per frame (interval 0) with
// the frame's dt: moveMap, moveHero, the HUD's update_Add, the background's
// moveBg and the chaser's qhState (while it is shown) — nothing while GameGlobal's pause is set.
// The map scroll uses getSpeed() x dt (px/s x s); everything else is per tick.
//
// Source files: GameScene.cpp (building, frame loop, laps, death, end of
// run), GameScenePowerUps.cpp (power-ups, their timers, pet timers and
// notification handlers), GameSceneCollisions.cpp (the collision rules).
//
// The tutorial run (XSYDScene) is this scene with a few rules changed: the
// operations it replaces are virtual, and the building blocks it shares are
// protected.

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/actors/MyTiledMap.h"
#include "game/core/Assists.h"
#include "game/core/LiveInstance.h"
#include "game/run/RunPace.h"

class BaseChase;
class BaseHero;
class BasePet;
class BaseProp;
class BgLayer;
class InfiniteLayer;

class GameScene : public eng::Layer, public LiveInstance<GameScene> {
public:
    using MapList = std::vector<eng::RefPtr<MyTiledMap>>;
    /// Builds the scene that follows a finished run (the results screens).
    using NextSceneFactory = std::function<eng::Scene*()>;

    static constexpr float kWinDelay = 2.0f;     ///< s from the end of a run to the next scene
    static constexpr float kFadeSeconds = 0.5f;  ///< fade to the next scene

    static eng::Scene* createScene();
    static GameScene* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    ~GameScene() override;

    /// Called at the start of every run scene's init, before the run reads
    /// or changes anything (a replay's recorder takes the run's start there).
    using RunStartListener = std::function<void(GameScene& run)>;
    static void setRunStartListener(RunStartListener listener);

    /// Replaces the default next scene of win() (the results screen of the
    /// run, RunResults::createResultsScene); null restores the default.
    static void setNextSceneFactory(NextSceneFactory factory);

    /// The assists this run plays with (taken when it is built).
    const Assists& getAssists() const { return assists; }
    /// The game-speed pace (null at 100 %).
    const RunPace* getPace() const { return pace.get(); }

    // --- frame loop -----------------------------------------------------------
    void moveContent(float dt);
    virtual void moveMap(float dt);
    virtual void moveHero(float dt);

    // --- endless bonus stretch ---------------------------------------------------
    void update_qhMap(float dt);

    // --- power-ups (GameScenePowerUps.cpp) ------------------------------------
    virtual void heroAddSpeed(eng::Ref* object = nullptr);
    void chaojiAddSpeed(float seconds);
    virtual void close_heroAddSpeed(float dt);
    void heroBianda(eng::Ref* object = nullptr);
    virtual void close_heroBianda(float dt);
    /// Destroys the enemies of the hero's segment within two screens.
    void clearWayAhead();
    virtual void heroCitie(eng::Ref* object = nullptr);
    void close_heroCitie(float dt);
    void heroDun(eng::Ref* object = nullptr);
    void close_heroDun(float dt = 0);
    void heroSubSpeed(eng::Ref* object = nullptr);
    void colse_SubSpeed(float dt);
    void heroJump();
    void heroMoGuJump(eng::Ref* object = nullptr);
    void showFanQie(eng::Ref* object = nullptr);
    void closeFanQie(float dt);
    void start_fuqiao();
    virtual void close_fuqiao(float dt);
    void chongwuGenSui(float dt);
    void chongwuJineng(float dt);
    void zhandouji(eng::Ref* object);
    void jinlaoban(eng::Ref* object);
    virtual void resume_Notifction(eng::Ref* object);
    void notification_Readyshuitong(eng::Ref* object);
    virtual void notification_Sendshuitong(eng::Ref* object);

    // --- death and end of run -------------------------------------------------
    virtual void stopHero();
    void updateStop(float dt);
    virtual void jiesuan_Notification(eng::Ref* object = nullptr);
    void win(float dt);

    // --- collision rules (GameSceneCollisions.cpp) ----------------------------
    virtual void collider(MyTiledMap* map);
    void chase_collider(MyTiledMap* map);
    void colliderCw(MyTiledMap* map);
    void enemyBridControl(MyTiledMap* map, float dt);
    void zhandoujiJineng(MyTiledMap* map);
    virtual void zhuizhuzhe(float dt);
    void bingbing(float dt);
    virtual void playPropMusic(BaseProp* prop);
    void colliderCell(MyTiledMap* map);
    virtual void collderCellRight(MyTiledMap* map);
    void collderCellTop(MyTiledMap* map);
    /// Keeps the hero out of platforms from below (his head bumps an
    /// underside and ends the climb) and lifts a sprinting hero over them.
    void keepOutOfPlatforms(MyTiledMap* map);
    /// Whether the hero is pressed against the left face of a platform he
    /// is below the top of (he is moved back to touch it).
    bool platformFace(MyTiledMap* map);
    void colliderProps(MyTiledMap* map);
    void collderEnemy(MyTiledMap* map);
    virtual void chase_colliderProp(MyTiledMap* map);
    void chase_collider_cell(MyTiledMap* map);
    void chase_collider_cellZhangAi(MyTiledMap* map);

    /// The scene's touch-free state after jiesuan_Notification ran.
    bool isEnded() const { return ended; }

    // --- run state (read by the collision rules, the HUD, the launcher, tests)
    MapList runMaps;
    MapList normalMaps;
    MapList bonusMaps;
    BgLayer* bgLayer = nullptr;
    InfiniteLayer* infiniteLayer = nullptr;
    BaseHero* hero = nullptr;
    MyTiledMap* deathMap = nullptr;
    eng::Sprite* tomatoSprite = nullptr;
    BasePet* pet = nullptr;
    bool petSkillReady = false;
    BaseProp* chillProp = nullptr;
    eng::Node* gameOver = nullptr;
    BaseChase* chaser = nullptr;
    BaseProp* bucket = nullptr;
    int coinCount = 0;
    int propCount = 0;
    int bocaiCount = 0;
    int xiangjiaoCount = 0;
    int sprintDistance = 0;
    int killCount = 0;
    bool inBonus = false;
    bool deathDash = false;

    GameScene() = default;

protected:
    /// The hidden effect nodes every run has: the pet's missile particles (at the
    /// pet, else mid-screen) and the tomato splat over the screen `w`.
    void addEffectNodes(const eng::Size& w);
    /// Endless laps and their bonus stretches are counted (endless mode).
    virtual bool countsLaps() const;
    /// The finish-line rule of the landing and block scans applies (level mode).
    virtual bool levelFinishLine() const;
    /// The tests of a segment under the hero, in the run's order.
    virtual void testHeroSegment(MyTiledMap* map, float dt);
    /// Adds the segments of normalMaps and bonusMaps one after the other.
    void placeMaps();
    void registerObservers();
    /// Shows or hides every segment of `maps`.
    static void showMaps(const MapList& maps, bool shown);

    bool ended = false;
    Assists assists;
    std::unique_ptr<RunPace> pace;

private:
    void buildMaps();
    void buildActors();
    void startBoosts();
    void feedProfile();

    static NextSceneFactory nextSceneFactory;
    static RunStartListener runStartListener;
};
