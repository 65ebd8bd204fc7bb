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

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/Assists.h"
#include "game/run/MyTiledMap.h"
#include "game/run/RunPace.h"

class BaseChase;
class BaseHero;
class BasePet;
class BaseProp;
class BgLayer;
class InfiniteLayer;

class GameScene : public eng::Layer {
public:
    using MapList = std::vector<eng::RefPtr<MyTiledMap>>;
    /// Builds the scene that follows a finished run (the results screens).
    using NextSceneFactory = std::function<eng::Scene*()>;

    static constexpr float kWinDelay = 2.0f;     ///< s from the end of a run to the next scene
    static constexpr float kFadeSeconds = 0.5f;  ///< fade to the next scene

    /// The run scene built last (cleared when it is destroyed).
    static GameScene* MyThis;

    static eng::Scene* createScene();
    static GameScene* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    ~GameScene() override;

    /// Replaces the default next scene of win() (the results screen of the
    /// run, RunResults::createResultsScene); null restores the default.
    static void setNextSceneFactory(NextSceneFactory factory);

    /// The assists this run plays with (taken when it is built).
    const Assists& getAssists() const { return assists; }
    /// The game-speed pace (null at 100 %).
    const RunPace* getPace() const { return pace.get(); }

    // --- frame loop -----------------------------------------------------------
    void moveContent(float dt);
    void moveMap(float dt);
    void moveHero(float dt);

    // --- endless bonus stretch ---------------------------------------------------
    void update_qhMap(float dt);

    // --- power-ups (GameScenePowerUps.cpp) ------------------------------------
    void heroAddSpeed(eng::Ref* object = nullptr);
    void chaojiAddSpeed(float seconds);
    void close_heroAddSpeed(float dt);
    void heroBianda(eng::Ref* object = nullptr);
    void close_heroBianda(float dt);
    /// Destroys the enemies of the hero's segment within two screens.
    void clearWayAhead();
    void heroCitie(eng::Ref* object = nullptr);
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
    void close_fuqiao(float dt);
    void chongwuGenSui(float dt);
    void chongwuJineng(float dt);
    void zhandouji(eng::Ref* object);
    void jinlaoban(eng::Ref* object);
    void resume_Notifction(eng::Ref* object);
    void notification_Readyshuitong(eng::Ref* object);
    void notification_Sendshuitong(eng::Ref* object);

    // --- death and end of run -------------------------------------------------
    void stopHero();
    void updateStop(float dt);
    void jiesuan_Notification(eng::Ref* object = nullptr);
    void win(float dt);

    // --- collision rules (GameSceneCollisions.cpp) ----------------------------
    void collider(MyTiledMap* map);
    void chase_collider(MyTiledMap* map);
    void colliderCw(MyTiledMap* map);
    void enemyBridControl(MyTiledMap* map, float dt);
    void zhandoujiJineng(MyTiledMap* map);
    void zhuizhuzhe(float dt);
    void bingbing(float dt);
    void playPropMusic(BaseProp* prop);
    void colliderCell(MyTiledMap* map);
    void collderCellRight(MyTiledMap* map);
    void collderCellTop(MyTiledMap* map);
    void colliderProps(MyTiledMap* map);
    void collderEnemy(MyTiledMap* map);
    void chase_colliderProp(MyTiledMap* map);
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

private:
    void buildMaps();
    void buildActors();
    void registerObservers();
    void startBoosts();
    void feedProfile();
    /// Shows or hides every segment of `maps`.
    static void showMaps(const MapList& maps, bool shown);

    bool ended = false;
    Assists assists;
    std::unique_ptr<RunPace> pace;
    static NextSceneFactory nextSceneFactory;
};
