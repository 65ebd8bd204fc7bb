/*
 * Runs the bird through hover, swoop and reset. Repeated fly calls hold it in place until the
 * one-shot timer calls update_animation, which sets the bridFly flag and starts the swoop; resume
 * undoes all of this for the next pass.
 */
#include "game/actors/EnemyBrid.h"

#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "game/actors/EnemyAssets.h"
#include "game/core/GameGlobal.h"

namespace {
constexpr const char* kHoverKey = "EnemyBrid::update_animation";
}

void EnemyBrid::initEmemy() {
    play(EnemyAssets::kAnimBrid);
    huifuSf();
    setCollider(false);
    setVisible(true);
    setBridFly(false);
    isFly = false;
}

void EnemyBrid::dest() {
    destroyWith(EnemyAssets::kAnimBridDead, true);
}

void EnemyBrid::resume() {
    setBridFly(false);
    isFly = false;
    // A timer or swoop left from the last pass would move the bird again after it is put back at
    // its start point.
    unschedule(kHoverKey);
    stopActionByTag(kSwoopTag);
    setPosition(getStatrPoint());
    armWith(EnemyAssets::kAnimBrid);
}

void EnemyBrid::huifuSf() {
    resetScoreFont(EnemyAssets::kFontBrid, "400", 10.f);
}

void EnemyBrid::fly(float dt) {
    if (getBridFly()) return;
    // isFly lets only the first call start the timer; later calls just move the bird.
    if (!isFly) {
        isFly = true;
        scheduleOnce([this](float t) { update_animation(t); }, kHoverSeconds, kHoverKey);
    }
    setPositionX(getPositionX() + GameGlobal::getInstance()->getSpeed() * dt);
}

void EnemyBrid::update_animation(float /*dt*/) {
    // Set before the collider test, so hovering ends even for a bird that does not swoop.
    setBridFly(true);
    if (getCollider()) return;
    play(EnemyAssets::kAnimBridSwoop);
    const float w = eng::Director::getInstance()->getVisibleSize().width;
    eng::Action* swoop = eng::MoveBy::create(kSwoopSeconds, eng::Vec2(-2 * w, 0));
    swoop->setTag(kSwoopTag);
    runAction(swoop);
}
