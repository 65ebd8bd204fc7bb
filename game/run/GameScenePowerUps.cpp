// The run scene's power-ups and their timers, the pet timers and the
// notification handlers that are not part of the frame loop.

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "game/actors/BaseChase.h"
#include "game/actors/BaseEnemy.h"
#include "game/actors/BaseHero.h"
#include "game/actors/BasePet.h"
#include "game/actors/BaseProp.h"
#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"
#include "game/core/GameGlobal.h"
#include "game/data/User.h"
#include "game/run/GameScene.h"
#include "game/run/RunProfile.h"

namespace {
// Each timer runs under its own key, so cancelling or restarting one leaves the others alone. The
// key given to unschedule() has to be the one the timer was started with.
constexpr const char* kSprintKey = "GameScene::close_heroAddSpeed";
constexpr const char* kGrowKey = "GameScene::close_heroBianda";
constexpr const char* kMagnetKey = "GameScene::close_heroCitie";
constexpr const char* kSlowKey = "GameScene::colse_SubSpeed";
constexpr const char* kTomatoKey = "GameScene::closeFanQie";
constexpr const char* kBridgeKey = "GameScene::close_fuqiao";
constexpr const char* kBucketKey = "GameScene::zhuizhuzhe";
constexpr float kPowerUpExtra = 4.f;  ///< s added to the role's sprint and magnet times
constexpr float kGrowSeconds = 5.f;
constexpr float kSlowSeconds = 1.f;
constexpr float kBridgeSeconds = 5.f;
constexpr float kBridgeRecheck = 1.f;
constexpr float kTomatoStep = 0.1f;
constexpr int kTomatoFade = 2;
constexpr int kTomatoGone = 10;

GameGlobal* G() {
    return GameGlobal::getInstance();
}
void play(const char* name) {
    Music::getInstance()->playYxMusic(name);
}
}  // namespace

// --- sprint -----------------------------------------------------------------------

void GameScene::heroAddSpeed(eng::Ref* /*object*/) {
    // Called directly rather than through its timer, so the slow-down ends at once, even when the
    // hero is already sprinting and the next line returns. A slow-down timer still pending then
    // only clears a flag that is already clear.
    colse_SubSpeed(0);
    // Sprints do not stack: a pickup during a sprint neither lengthens it nor adds to
    // sprintDistance.
    if (!hero || hero->getAddSpeed()) return;
    hero->bocai();
    sprintDistance += 200;
    unschedule(kSprintKey);
    // A role whose getChongci() is 6 sprints for 6 + 4 = 10 seconds.
    scheduleOnce([this](float dt) { close_heroAddSpeed(dt); },
                 RunProfile::currentRole().getChongci() + kPowerUpExtra, kSprintKey);
}

// Starts the same sprint for a length the caller picks, without the role's time or the 200 of
// sprintDistance. It shares kSprintKey with heroAddSpeed(), so close_heroAddSpeed() ends both
// kinds.
void GameScene::chaojiAddSpeed(float seconds) {
    colse_SubSpeed(0);
    if (!hero || hero->getAddSpeed()) return;
    hero->bocai();
    unschedule(kSprintKey);
    scheduleOnce([this](float dt) { close_heroAddSpeed(dt); }, seconds, kSprintKey);
}

void GameScene::close_heroAddSpeed(float /*dt*/) {
    play(SoundNames::kPit);
    if (hero) hero->close_bocai();
    User* u = G()->user;
    // A sprint that ends with deathDash set stops the hero unless the user has won, and a missing
    // user counts as not won. The return skips the bridges and the clearing, which serve only a
    // run that goes on.
    if (deathDash && !(u && u->getisWin())) {
        deathDash = false;
        stopHero();
        return;
    }
    start_fuqiao();
    clearWayAhead();
}

// --- grow ---------------------------------------------------------------------------

void GameScene::heroBianda(eng::Ref* /*object*/) {
    // Follows the pattern of heroAddSpeed(): drop the slow-down, ignore a repeat while active,
    // then time the end. The length is fixed and does not depend on the role.
    colse_SubSpeed(0);
    if (!hero || hero->getBianDa()) return;
    hero->jisu();
    unschedule(kGrowKey);
    scheduleOnce([this](float dt) { close_heroBianda(dt); }, kGrowSeconds, kGrowKey);
}

void GameScene::close_heroBianda(float /*dt*/) {
    if (hero) hero->close_jisu();
    clearWayAhead();
}

// Destroys the enemies of the hero's current map that are closer than two screen widths. Both ways
// out of a power-up, close_heroAddSpeed() and close_heroBianda(), end here.
void GameScene::clearWayAhead() {
    MyTiledMap* map = hero ? hero->currentMap : nullptr;
    if (!map) return;
    const float limit = 2.f * eng::Director::getInstance()->getWinSize().width;
    for (auto& e : map->enemies) {
        // Enemy positions are relative to their map, so the map's x is added first. With a 960
        // wide window the limit is 1920: an enemy at 1500 on a map at 500 stays, one at 1300 goes.
        // There is no lower limit, so enemies behind the hero go too.
        if (map->getPositionX() + e->getPositionX() >= limit) continue;
        e->setCollider(true);
        e->dest();
        // These two types also have their cell marked as destroyed. resume_Notifction() later puts
        // the cell's original type back.
        if ((e->getType() == BaseEnemy::kShiTou || e->getType() == BaseEnemy::kMoGu) &&
            e->getcell())
            e->getcell()->setType(Cell::kDestroyed);
    }
}

// --- magnet, shield, slow-down, bounces ---------------------------------------------

void GameScene::heroCitie(eng::Ref* /*object*/) {
    if (!hero || hero->getCiTie()) return;
    hero->citie();
    unschedule(kMagnetKey);
    scheduleOnce([this](float dt) { close_heroCitie(dt); },
                 RunProfile::currentRole().getCitie() + kPowerUpExtra, kMagnetKey);
}

void GameScene::close_heroCitie(float /*dt*/) {
    if (hero) hero->close_citie();
}

void GameScene::heroDun(eng::Ref* /*object*/) {
    // No timer is started here, unlike for the other power-ups; the shield stays until
    // close_hudun() is called on the hero.
    if (hero && !hero->getHuDun()) hero->hudun();
}

void GameScene::close_heroDun(float /*dt*/) {
    if (hero) hero->close_hudun();
}

void GameScene::heroSubSpeed(eng::Ref* /*object*/) {
    play(SoundNames::kBaby);
    if (hero) hero->setSubSpeed(true);
    // There is no check for a slow-down already running, so each call restarts the second: calls
    // at 0 and 0.6 s end it at 1.6 s.
    unschedule(kSlowKey);
    scheduleOnce([this](float dt) { colse_SubSpeed(dt); }, kSlowSeconds, kSlowKey);
}

void GameScene::colse_SubSpeed(float /*dt*/) {
    if (hero) hero->setSubSpeed(false);
}

void GameScene::heroJump() {
    // A count of 1 lets InfiniteLayer::onTouchBegan() accept one more jump, the kJump2 one, after
    // the bounce.
    G()->setHeroJumpCount(1);
    play(SoundNames::kStep);
    G()->setHeroFallSpeed(20.f);
}

void GameScene::heroMoGuJump(eng::Ref* /*object*/) {
    play(SoundNames::kMushroom);
    G()->setHeroFallSpeed(25.f);
    // Stays at 500 until it is set again; InfiniteLayer sets it to 0 on touches and button
    // actions.
    G()->setmoguSpeed(500.f);
}

// --- tomato splat --------------------------------------------------------------------

void GameScene::showFanQie(eng::Ref* /*object*/) {
    if (!tomatoSprite) return;
    tomatoSprite->setOpacity(255);
    tomatoSprite->setVisible(true);
    play(SoundNames::kTomatoes);
    unschedule(kTomatoKey);
    // Repeats until closeFanQie() unschedules it. Opacity falls from 255 by 2 per step and first
    // reaches 10 or less at step 123 (255 - 246 = 9), so the splat lasts about 12.3 seconds.
    schedule([this](float dt) { closeFanQie(dt); }, kTomatoStep, kTomatoKey);
}

void GameScene::closeFanQie(float /*dt*/) {
    // Relies on showFanQie() having checked tomatoSprite before scheduling. The subtraction is
    // done in int and clamped, because an 8-bit opacity would wrap round below zero.
    const int o = std::clamp(int(tomatoSprite->getOpacity()) - kTomatoFade, 0, 255);
    tomatoSprite->setOpacity(uint8_t(o));
    if (o <= kTomatoGone) {
        unschedule(kTomatoKey);
        tomatoSprite->setVisible(false);
    }
}

// --- bridges ---------------------------------------------------------------------------

void GameScene::start_fuqiao() {
    for (auto& m : normalMaps) m->setFQiao(true);
    // A second sprint that ends while the bridges are out gives them the full time again.
    unschedule(kBridgeKey);
    scheduleOnce([this](float dt) { close_fuqiao(dt); }, kBridgeSeconds, kBridgeKey);
}

void GameScene::close_fuqiao(float /*dt*/) {
    // Takes the bridges back on all normal maps first; the loop below then restores only the
    // hero's map if he needs it.
    for (auto& m : normalMaps) m->setFQiao(false);
    MyTiledMap* map = hero ? hero->currentMap : nullptr;
    if (!map) return;
    const float hx = hero->getPositionX();
    for (auto& c : map->cells) {
        if (c->getType() != Cell::kQiao) continue;
        const float cx = map->getPositionX() + c->getCellPoint().x;
        // A bridge cell at x 100 with width 64 holds a hero at 120 but not one at exactly 100 or
        // 164, since both comparisons are strict.
        if (cx < hx && hx < cx + c->getSize().width) {
            // The hero still stands on this bridge: keep it until he is off.
            map->setFQiao(true);
            // Checks again after one second, and keeps doing so for as long as the hero is over a
            // bridge cell.
            unschedule(kBridgeKey);
            scheduleOnce([this](float dt) { close_fuqiao(dt); }, kBridgeRecheck, kBridgeKey);
            return;
        }
    }
}

// --- pet timers and notifications --------------------------------------------------------

void GameScene::chongwuGenSui(float dt) {
    if (!pet || !hero || !pet->getGenSui()) return;
    // The move takes dt seconds towards a point up and to the left of where the hero is now: a
    // hero at (400, 200) sends the pet to (270, 330).
    pet->runAction(
        eng::MoveTo::create(dt, eng::Vec2(hero->getPositionX() - 130, hero->getPositionY() + 130)));
}

void GameScene::chongwuJineng(float /*dt*/) {
    if (G()->getPause() || !pet || !hero || hero->getSiWang()) return;
    pet->jineng();
}

void GameScene::zhandouji(eng::Ref* /*object*/) {
    petSkillReady = true;
}

void GameScene::jinlaoban(eng::Ref* /*object*/) {
    if (!pet) return;
    // Following is switched off so that chongwuGenSui() starts no new move; stopAllActions() below
    // then drops the move already under way.
    pet->setGenSui(false);
    petSkillReady = true;
    pet->stopAllActions();
}

void GameScene::resume_Notifction(eng::Ref* /*object*/) {
    // Gives every cell of the running maps its original type again, which undoes the kDestroyed
    // marks left by clearWayAhead().
    for (auto& m : runMaps)
        for (auto& c : m->cells) c->setType(c->getYuanType());
    if (chaser) chaser->setPositionX(-100.f);
    if (hero) hero->resume();
}

void GameScene::notification_Readyshuitong(eng::Ref* /*object*/) {
    if (!hero || !bucket) return;
    hero->setDJC(true);
    hero->diuDJ(bucket);
}

void GameScene::notification_Sendshuitong(eng::Ref* /*object*/) {
    if (!hero || !bucket) return;
    bucket->setPosition(hero->getPosition());
    bucket->setVisible(true);
    // Calls zhuizhuzhe() about 60 times a second from the moment the bucket is shown at the hero's
    // position.
    schedule([this](float dt) { zhuizhuzhe(dt); }, 1.f / 60.f, kBucketKey);
}
