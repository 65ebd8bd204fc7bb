/*
 * Drives the chaser as a state machine that advances once per qhState() call. Each state method
 * uses enterState() to tell its first tick, which starts the animation and speeds, from later
 * ticks, which move it. Outside code, frame events, a timer and a notification only change
 * currentState or speedX, and the next tick picks the change up; bianYang() alone also runs its
 * state at once. Horizontal drift and the respawn test follow the state's step in every tick that
 * isn't skipped.
 */
#include "game/actors/BaseChase.h"

#include "engine/services/NotificationCenter.h"
#include "game/actors/EnemyAssets.h"
#include "game/actors/RunNotifications.h"
#include "game/core/GameGlobal.h"

namespace {
// Names the timer that call_JiangLuo() schedules on this node.
constexpr const char* kFallKey = "BaseChase::call_JiangLuo";
constexpr float kFallDelay = 1.0f;    ///< s from a flight marker to the fall
constexpr float kSlideBack = -0.15f;  ///< px/tick after a thorn or a banana
constexpr float kSkidBack = -2.05f;   ///< px/tick from the skid's first event
constexpr float kSheepBack = -0.4f;   ///< px/tick as a sheep
}  // namespace

BaseChase::~BaseChase() = default;

bool BaseChase::init() {
    return eng::Node::init();
}

bool BaseChase::init(const std::string& name) {
    // initChase() uses the animation object without a test, so it must come after the armature has
    // loaded.
    if (!eng::Armature::init(name)) return false;
    initChase();
    return true;
}

bool BaseChase::init(const std::string& name, eng::Bone* /*parentBone*/) {
    return init(name);
}

void BaseChase::onEnter() {
    eng::Armature::onEnter();
    // The callback captures this, so onExit() has to remove it; the notification is heard only
    // while the chaser is on the stage.
    eng::NotificationCenter::getInstance()->addObserver(
        this, [this](eng::Ref* o) { bianYang(o); }, RunNotifications::kBianYang);
}

void BaseChase::onExit() {
    eng::NotificationCenter::getInstance()->removeObserver(this, RunNotifications::kBianYang);
    eng::Armature::onExit();
}

void BaseChase::initChase() {
    type = kTuFei;
    yuanType = kTuFei;
    play(EnemyAssets::kChaseRun);
    // preState is left alone: on a new chaser it is still 0, so the first tick counts as entering
    // kRun.
    currentState = kRun;
    getAnimation()->setFrameEventCallFunc(
        [this](eng::Bone*, const std::string& event, int, int) { onFrameEvent(event); });
}

eng::Size BaseChase::getSize() const {
    return eng::Size(kBox * getScaleX(), kBox * getScaleY());
}

eng::Rect BaseChase::getRect() const {
    const eng::Size s = getSize();
    return eng::Rect(getPositionX() - s.width / 2, getPositionY() - s.height / 2, s.width,
                     s.height);
}

void BaseChase::play(const char* animation) {
    playing = animation;
    if (getAnimation()) getAnimation()->play(animation, -1, -1);
}

// Setting the state that is already current is therefore no new entry, and its animation and
// speeds are not restarted.
bool BaseChase::enterState() {
    if (currentState == preState) return false;
    preState = currentState;
    return true;
}

void BaseChase::fallStep() {
    // Gravity comes off before the move: a jump entered at 15 first rises 14.2.
    speedY -= grarvig;
    setPositionY(getPositionY() + speedY);
}

// --- per tick -----------------------------------------------------------------

void BaseChase::qhState() {
    if (GameGlobal::getInstance()->getPause()) return;
    // Hidden (an endless bonus stretch) it waits where it was: running on
    // unseen, it could be shown again already past the hero, who would die
    // of a chaser he never saw.
    if (!isVisible()) return;
    switch (currentState) {
        case kRun:
            run();
            break;
        case kJump1:
            jump1();
            break;
        case kJump2:
            jump2();
            break;
        case kJump3:
            jump3();
            break;
        case kJiangLuo:
            jiangluo();
            break;
        case kLuoDi:
            luodi();
            break;
        case kCanGer:
            canger();
            break;
        case kXiangJiao:
            xiangjiao();
            break;
        case kShuiTong1:
            shuitong1();
            break;
        case kShuiTong2:
            shuitong2();
            break;
        case kNull:
            Null();
            break;
        case kYang:
            yang();
            break;
        case kYangLuoDi:
            yang_luodi();
            break;
        default:
            break;
    }
    // Runs on a state's entry tick too, so only vertical motion pauses there.
    update_SpeedX();
    update_testPoint();
}

void BaseChase::update_SpeedX() {
    setPositionX(getPositionX() + speedX);
}

void BaseChase::update_testPoint() {
    if (getPositionX() >= kLeftLimit && getPositionY() >= kBottomLimit) return;
    setPosition(kRespawnX, kRespawnY);
    // Kept only if the chaser was already in kJiangLuo; from another state, the next tick's entry
    // sets speedY to 5.
    speedY = 10.f;
    speedX = kRespawnSpeedX;
    isSt = false;
    currentState = kJiangLuo;
}

bool BaseChase::isJump() const {
    return currentState == kJump1 || currentState == kJump2 || currentState == kJump3 ||
           currentState == kCanGer || currentState == kXiangJiao || currentState == kShuiTong1;
}

void BaseChase::call_JiangLuo() {
    // Repeated calls don't restart the delay; the first one decides when the fall begins.
    if (fallPending) return;
    fallPending = true;
    scheduleOnce(
        [this](float) {
            fallPending = false;
            currentState = kJiangLuo;
        },
        kFallDelay, kFallKey);
}

void BaseChase::onFrameEvent(const std::string& event) {
    if (event == EnemyAssets::kEventHuaDao1)
        speedX = kSkidBack;
    else if (event == EnemyAssets::kEventHuaDao2)
        currentState = kJiangLuo;
}

void BaseChase::bianYang(eng::Ref* /*object*/) {
    currentState = kYang;
    speedX = kSheepBack;
    // Run here rather than on the next tick, so the animation changes even while qhState() is held
    // back by a pause. A chaser already in kYang only gets its speedX set again.
    yang();
}

// --- states -------------------------------------------------------------------

void BaseChase::run() {
    if (enterState()) {
        play(EnemyAssets::kChaseRun);
        // Not used while running, but luodi() and yang_luodi() set no speed of their own and start
        // from whatever is left here.
        speedY = 10.f;
    }
}

void BaseChase::jump1() {
    if (enterState()) {
        play(EnemyAssets::kChaseJump);
        speedY = 15.f;
        return;
    }
    fallStep();
    // With gravity 0.8 the speed is 0.6 after 18 steps and -0.2 after 19, about 133 px up; the
    // second jump then starts from there.
    if (speedY < 0) currentState = kJump2;
}

void BaseChase::jump2() {
    if (enterState()) {
        play(EnemyAssets::kChaseJump2);
        speedY = 15.f;
        return;
    }
    fallStep();
    if (speedY < 0) currentState = kJiangLuo;
}

void BaseChase::jump3() {
    if (enterState()) {
        play(EnemyAssets::kChaseFei);
        speedY = 20.f;
        return;
    }
    speedY -= grarvig;
    // Climbs about 240 px from a speed of 20, then holds its height while speedY keeps dropping.
    // Nothing here ends the flight; call_JiangLuo() can.
    if (speedY > 0) setPositionY(getPositionY() + speedY);
}

void BaseChase::jiangluo() {
    if (enterState()) {
        play(EnemyAssets::kChaseJiangLuo);
        speedY = 5.f;
        return;
    }
    fallStep();
}

void BaseChase::luodi() {
    if (enterState()) return;  // the current animation goes on
    fallStep();
}

void BaseChase::canger() {
    if (enterState()) {
        play(EnemyAssets::kChaseSiWang);
        // Stays in force after the state changes, since run() and the jumps don't touch speedX; a
        // respawn sets it forward again.
        speedX = kSlideBack;
    }
}

void BaseChase::xiangjiao() {
    if (enterState()) {
        play(EnemyAssets::kChaseHuaDao);
        speedX = kSlideBack;
    }
}

void BaseChase::shuitong1() {
    if (enterState()) play(EnemyAssets::kChaseShuiTong1);
}

void BaseChase::shuitong2() {
    if (enterState()) play(EnemyAssets::kChaseShuiTong2);
}

void BaseChase::Null() {
    if (enterState()) play(EnemyAssets::kChaseYuanDi);
}

void BaseChase::yang() {
    if (enterState()) play(EnemyAssets::kChaseYang);
}

void BaseChase::yang_luodi() {
    // The entry tick only records the state, so the sheep animation and current speedY carry on
    // into the fall.
    if (enterState()) return;
    fallStep();
}
