#pragma once
// The tutorial run: the run scene (GameScene) on the fixed tutorial map
// "map/config/xsyd.xml", with the tutorial HUD (XSYDLayer) and these rules
// changed:
//
//   * built: GameGlobal::init first, the tutorial's atlases and armatures
//     loaded, background theme 1001, the segments read as a bonus list,
//     hero 2000 at (w/3, h/2), chaser 10001, the pet of kind 0 hidden with
//     no timers; no start boosts; the run starts paused (the intro hint);
//   * no laps and no bonus stretch; no ceiling or enemy tests (enemies are
//     scenery), no pet errands; blocks do not push the hero (walls of
//     ground do); the block scan
//     checks the finish line (the hero's body meets it) and the hint cells;
//   * death when he falls below y = 0 or the chaser passes him, hidden or
//     not; no death-dash item and no death sound;
//   * power-ups of fixed length: magnet, sprint and grow 5 s; a sprint ends
//     silently, its bridges vanish 5 s later; the way is cleared of enemies
//     without touching their blocks;
//   * its own pickup sounds; the bucket sounds as it leaves the hero and only
//     stuns the chaser; thrown items hit silently, a banana from the map
//     plays "banana"; a revive does not move the chaser back;
//   * the end (finish line, skip, giving up after a death): the run pauses,
//     the end hint shows, "xsyd" is set to StorageKeys::kXsydDone and 1.5 s
//     later the main-menu loading screen fades in. No results, nothing is
//     credited, the tasks are not fed.
//
// GameScene::MyThis points at it while it is the live run, so the bot and the
// launcher see it as the run.

#include <functional>

#include "game/run/GameScene.h"

class XSYDLayer;

class XSYDScene : public GameScene {
public:
    static constexpr float kEndDelay = 1.5f;  ///< s from the end hint to the next scene
    static constexpr float kEndFadeSeconds = 0.5f;
    static constexpr float kPowerUpSeconds = 5.f;  ///< magnet, sprint, grow
    static constexpr float kBridgeSeconds = 5.f;

    /// Builds what follows the tutorial; null (the default) means the
    /// main-menu loading screen.
    using NextSceneFactory = std::function<eng::Scene*()>;
    static void setNextSceneFactory(NextSceneFactory factory);

    static eng::Scene* createScene();
    static XSYDScene* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    ~XSYDScene() override;

    XSYDLayer* getHud() const { return hud; }
    /// px from the hero's start to the finish line of the tutorial map.
    float getCourseLength() const { return courseLength; }

    // The rules that differ from the run's.
    void moveHero(float dt) override;
    void collider(MyTiledMap* map) override;
    void collderCellRight(MyTiledMap* map) override;
    void stopHero() override;
    void heroAddSpeed(eng::Ref* object = nullptr) override;
    void close_heroAddSpeed(float dt) override;
    void close_heroBianda(float dt) override;
    void heroCitie(eng::Ref* object = nullptr) override;
    void close_fuqiao(float dt) override;
    void resume_Notifction(eng::Ref* object) override;
    void notification_Sendshuitong(eng::Ref* object) override;
    void zhuizhuzhe(float dt) override;
    void playPropMusic(BaseProp* prop) override;
    void chase_colliderProp(MyTiledMap* map) override;
    void jiesuan_Notification(eng::Ref* object = nullptr) override;

    XSYDScene() = default;

protected:
    bool countsLaps() const override { return false; }
    bool levelFinishLine() const override { return false; }
    void testHeroSegment(MyTiledMap* map, float dt) override;

private:
    void loadContent();
    void buildActors();
    /// The enemies of the hero's segment within two screens are destroyed;
    /// their block cells stay as they are.
    void clearEnemiesAhead();
    void leave(float dt);

    XSYDLayer* hud = nullptr;
    float courseLength = 0.f;
    static NextSceneFactory nextSceneFactory;
};
