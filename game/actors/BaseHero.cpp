/*
 * Drives the hero as a state machine stepped by update, which runs the current state, limits the
 * height to the screen top, then moves him sideways. A new state is only stored; the next unpaused
 * tick notices it through enterState and starts its animation or speed. Both speeds live in
 * GameGlobal, shared with the rest of the run. Power-ups set flags and run engine actions, and
 * while addSpeed is set the flight and fall steps leave the height to those actions. A throw spans
 * several ticks, from diuDJ to a frame event of the role armature.
 */
#include "game/actors/BaseHero.h"

#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/services/NotificationCenter.h"
#include "game/actors/ActorArmature.h"
#include "game/actors/ActorAssets.h"
#include "game/actors/BaseProp.h"
#include "game/actors/MyTiledMap.h"
#include "game/actors/RunNotifications.h"
#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"
#include "game/core/GameGlobal.h"

namespace {
// The per-tick update and the one-shot revive timer both run on this node and are told apart by
// these keys.
constexpr const char* kUpdateKey = "BaseHero::update";
constexpr const char* kResumeKey = "BaseHero::update_resume";
constexpr int kEffectZ = 100;
constexpr float kJumpSpeed = 20.f;  ///< px/tick at the start of a jump
constexpr float kFlySpeed = 6.5f;   ///< px/tick set every flight tick (rises 5.5)
constexpr float kFlyWallSpeed = 10.f;
// Stored on entry to falling without moving him. The first real step subtracts gravity before it
// moves, so with gravity 1 that step is 5 px down.
constexpr float kFallStart = -4.f;
constexpr float kBackDrift = -2.f;   ///< px/tick while slowed
constexpr float kReviveGrace = 5.f;  ///< seconds
constexpr int kBobTag = 7001;
GameGlobal* G() {
    return GameGlobal::getInstance();
}
}  // namespace

BaseHero::BaseHero() {
    ActorArmature::addFile(ActorAssets::kEffectsFile);
}
BaseHero::~BaseHero() = default;

// Uses the whole texture as the sprite's picture. On a false return initUI has not run, so there
// is no update timer and the hero stays inert.
bool BaseHero::initWithFile(const std::string& file) {
    eng::Texture2D* tex = eng::TextureCache::getInstance()->addImage(file);
    if (!tex) return false;
    if (!initWithTexture(
            tex, eng::Rect(0, 0, float(tex->getPixelsWide()), float(tex->getPixelsHigh())), false))
        return false;
    initUI();
    return true;
}

void BaseHero::initUI() {
    // preState starts at 0, so the first tick sees a change and runs the entry actions of falling.
    setCurrentState(kJiangLuo);
    // Once per frame (the physics is per tick): a 0.005 s interval would make
    // the scheduler catch up with three or four calls per 1/60 s frame.
    schedule([this](float dt) { update(dt); }, 0.f, kUpdateKey);
}

// The callback captures this, so the armature must not fire frame events after the hero is gone. A
// null armature is accepted: playRole then does nothing, while the effect armature is still
// created.
void BaseHero::setHero(eng::Node* armature) {
    setRole(armature);
    const eng::Size s = getSize();
    if (armature)
        ActorArmature::onFrameEvent(armature, [this](const std::string& e) { onFrameEvent(e); });
    teXiao = ActorArmature::create(ActorAssets::kArmatureEffects);
    if (teXiao) {
        teXiao->setPosition(s.width / 2, s.height / 2);
        ActorArmature::play(teXiao, ActorAssets::kFxIdle);
        addChild(teXiao, kEffectZ);
    }
}

void BaseHero::playRole(const char* animation) {
    if (role) ActorArmature::play(role, animation);
}

void BaseHero::playEffect(const char* animation) {
    if (teXiao) ActorArmature::play(teXiao, animation);
}

void BaseHero::playSound(const char* name) {
    Music::getInstance()->playYxMusic(name);
}

// --- per tick -----------------------------------------------------------------

void BaseHero::update(float dt) {
    GameGlobal* g = G();
    // Pausing skips the states and the movement, but not engine actions already running on the
    // node. A dead hero is therefore moved by stopXiangJiang instead.
    if (g->getPause()) return;
    // The state step comes first because it changes the height that is clamped below.
    testState();
    // The top of the screen is a ceiling for every climb (jumps, bounces, flight).
    const float ceiling = eng::Director::getInstance()->getWinSize().height - getSize().height / 2;
    // getSize follows the scale: at scale 1 the centre stops 42.5 px below the top, at 1.5 it
    // stops 63.75 px below.
    if (getPositionY() > ceiling) {
        setPositionY(ceiling);
        // Dropping the rest of the climb makes a jump turn into a fall on its next step, since 0
        // minus gravity is negative. Flight is left out because its speed is rewritten just below.
        if (g->getHeroFallSpeed() > 0.f && currentState != kFly) g->setHeroFallSpeed(0.f);
    }
    // Runs after testState, so jump3 uses this value on the next tick. With gravity 1 he rises 5.5
    // px per tick, or 9 px against a wall, which lifts him over it sooner.
    if (currentState == kFly) g->setHeroFallSpeed(rightColliderCell ? kFlyWallSpeed : kFlySpeed);
    // Against a wall he is carried left at the run speed, in px/s times dt, and the sideways step
    // below is skipped. At 300 px/s and 1/60 s that is 5 px.
    if (rightColliderCell) {
        setPositionX(getPositionX() - g->getSpeed() * dt);
        return;
    }
    // Gravity also brakes the sideways speed: 3 becomes 2 with gravity 1. While subSpeed is set,
    // the result is replaced by the fixed backward drift, whatever was stored before.
    g->setHeroTransfromSpeedX(g->getHeroTransfromSpeedX() - g->getGravity());
    if (subSpeed) g->setHeroTransfromSpeedX(kBackDrift);
    setPositionX(getPositionX() + g->getHeroTransfromSpeedX());
}

void BaseHero::testState() {
    // The throw animation holds the state machine here, so his height does not change by a state
    // step. Only the throw frame event clears the flag.
    if (isDiuDaoJu) return;
    switch (currentState) {
        case kJump1:
            jump1();
            break;
        case kJump2:
            jump2();
            break;
        case kFly:
            jump3();
            break;
        case kRun:
            run();
            break;
        case kLuoDi:
            luodi();
            break;
        case kJiangLuo:
            jiangluo();
            break;
        case kJiNeng:
            jineng();
            break;
        case kDaoJu:
            daoju();
            break;
        case kYuanDi:
            yuandi();
            break;
        default:
            break;  // 10007, 10008 and unknown values do nothing
    }
}

bool BaseHero::isJump1_jump2_jump3() const {
    return currentState == kJump1 || currentState == kJump2 || currentState == kFly ||
           currentState == kDaoJu;
}

// Compares the state with the one last handled. Setting the state he is already in does not replay
// the entry actions, nor does a change that is undone before the next tick.
bool BaseHero::enterState() {
    if (currentState == preState) return false;
    preState = currentState;
    return true;
}

// --- states -------------------------------------------------------------------

namespace {
/// One climbing step of a jump; switches to falling once the speed is spent.
void climb(BaseHero* hero) {
    // With gravity 1 a jump from 20 moves 19, 18, down to 0, a rise of 190 px in 20 steps. The
    // next step moves 1 px down and switches to falling, whose entry then sets its own starting
    // speed.
    GameGlobal* g = G();
    g->setHeroFallSpeed(g->getHeroFallSpeed() - g->getGravity());
    hero->setPositionY(hero->getPositionY() + g->getHeroFallSpeed());
    if (g->getHeroFallSpeed() < 0) hero->setCurrentState(BaseHero::kJiangLuo);
}
}  // namespace

void BaseHero::jump1() {
    if (enterState()) {
        playRole(ActorAssets::kAnimJump);
        G()->setHeroFallSpeed(kJumpSpeed);
        return;
    }
    climb(this);
}

void BaseHero::jump2() {
    if (enterState()) {
        playRole(ActorAssets::kAnimJump2);
        // Replaces whatever speed is left, so a second jump gains the same height whether he was
        // climbing or falling.
        G()->setHeroFallSpeed(kJumpSpeed);
        return;
    }
    climb(this);
}

void BaseHero::jump3() {
    // No speed is set on entry: update stores the flight speed later in the same tick.
    if (enterState()) {
        playRole(ActorAssets::kAnimFei);
        playSound(SoundNames::kFly1);
        return;
    }
    playSound(SoundNames::kFly1);
    if (addSpeed) return;  // the sprint moves the hero by actions
    const float ceiling = eng::Director::getInstance()->getWinSize().height - getSize().height / 2;
    if (getPositionY() > ceiling) return;
    GameGlobal* g = G();
    g->setHeroFallSpeed(g->getHeroFallSpeed() - g->getGravity());
    setPositionY(getPositionY() + g->getHeroFallSpeed());
}

void BaseHero::run() {
    if (enterState()) {
        // Refilled once on entering the run, not on each tick of it.
        G()->setHeroJumpCount(2);
        playRole(ActorAssets::kAnimRun);
    }
}

void BaseHero::luodi() {
    if (enterState()) playRole(ActorAssets::kAnimLuoDi);
}

void BaseHero::jiangluo() {
    if (enterState()) {
        playRole(ActorAssets::kAnimJiangLuo);
        G()->setHeroFallSpeed(kFallStart);
        return;
    }
    if (addSpeed) return;
    GameGlobal* g = G();
    g->setHeroFallSpeed(g->getHeroFallSpeed() - g->getGravity());
    setPositionY(getPositionY() + g->getHeroFallSpeed());
}

void BaseHero::daoju() {
    if (enterState()) {
        // From the next tick testState returns early, so this state runs just once per throw.
        isDiuDaoJu = true;
        playRole(ActorAssets::kAnimDiuDaoJu);
    }
}

void BaseHero::yuandi() {
    if (enterState()) playRole(ActorAssets::kAnimYuanDi);
}

// --- frame events, throw ------------------------------------------------------

void BaseHero::onFrameEvent(const std::string& event) {
    G()->MyLog("%s", event.c_str());
    if (event == ActorAssets::kEventThrow) {
        // Cleared before the prop check, so the state machine resumes even when there is no prop
        // to release.
        isDiuDaoJu = false;
        if (!throwProp) return;
        // An item-bar prop gets the current segment passed in, because it is placed in scene
        // space. Without DJC the prop finds the segment through its own parent.
        if (DJC) {
            if (throwProp->getYuanType() == 10008)
                eng::NotificationCenter::getInstance()->postNotification(
                    RunNotifications::kSendShuitong);
            else
                throwProp->luodi(getPosition(), currentMap);
        } else {
            throwProp->luodi(getPosition());
        }
        // The flag and the pointer apply to one throw. Both are reset after the release, and the
        // hero starts falling on the next tick.
        setDJC(false);
        setCurrentState(kJiangLuo);
        throwProp = nullptr;
    } else if (event == ActorAssets::kEventSheep) {
        playSound(SoundNames::kBy);
        close_jineng();
    }
}

// Only records the request. The animation starts when the next tick enters the throw state, and
// the prop must stay alive until the frame event.
void BaseHero::diuDJ(BaseProp* prop) {
    throwProp = prop;
    setCurrentState(kDaoJu);
}

// --- geometry -----------------------------------------------------------------

eng::Size BaseHero::getSize(float w, float h) const {
    return eng::Size(w * getScaleX(), h * getScaleY());
}

eng::Rect BaseHero::getRect(float w, float h) const {
    const eng::Size s = getSize(w, h);
    return eng::Rect(getPositionX() - s.width / 2, getPositionY() - s.height / 2, s.width,
                     s.height);
}

// Starts at the centre and reaches right. At scale 1 it spans x to x + 55 and y - 17 to y + 23;
// the 30 and the 40 do not grow with the scale.
eng::Rect BaseHero::getButtomRect(float w, float h) const {
    const eng::Size s = getSize(w, h);
    return eng::Rect(getPositionX(), getPositionY() - s.height / 5, s.width - 30, 40);
}

// At scale 1 it starts 21.25 px right of and above the centre, is about 28.3 px wide and ends at y
// + 85, above the body box.
eng::Rect BaseHero::getTopRect(float w, float h) const {
    const eng::Size s = getSize(w, h);
    return eng::Rect(getPositionX() + s.width / 4, getPositionY() + s.height / 4,
                     s.width - s.width / 1.5f, s.height - s.height / 4);
}

// --- power-ups ----------------------------------------------------------------

void BaseHero::playIdleEffect() {
    if (ciTie && huDun)
        playEffect(ActorAssets::kFxMagnetShield);
    else if (ciTie)
        playEffect(ActorAssets::kFxMagnet);
    else if (huDun)
        playEffect(ActorAssets::kFxShield);
    else
        playEffect(ActorAssets::kFxIdle);
}

void BaseHero::hudun() {
    if (huDun) return;
    huDun = true;
    playEffect(ActorAssets::kFxShield);
    // The last effect played wins. Sprint is tested before the magnet because bocai sets ciTie as
    // well.
    if (addSpeed)
        playEffect(ActorAssets::kFxSprintShield);
    else if (ciTie)
        playEffect(ActorAssets::kFxMagnetShield);
}

void BaseHero::close_hudun() {
    huDun = false;
    if (ciTie)
        playEffect(ActorAssets::kFxMagnet);
    else if (addSpeed)
        playEffect(ActorAssets::kFxSprint);
    if (!ciTie && !addSpeed) playEffect(ActorAssets::kFxIdle);
}

void BaseHero::citie() {
    if (ciTie) return;
    ciTie = true;
    playEffect(ActorAssets::kFxMagnet);
    if (huDun) playEffect(ActorAssets::kFxMagnetShield);
}

void BaseHero::close_citie() {
    // Cleared first, then the remaining flags choose the effect. During a sprint without a shield
    // nothing is played, so the sprint effect stays.
    ciTie = false;
    if (huDun) playEffect(ActorAssets::kFxShield);
    if (!huDun && !addSpeed) playEffect(ActorAssets::kFxIdle);
}

void BaseHero::bocai() {
    if (addSpeed) return;
    setCurrentState(kFly);
    G()->setAddSpeed(1000.f);
    G()->setJinengAddSpeed(0.f);
    addSpeed = true;
    // Set directly instead of through citie, which would start the magnet effect.
    ciTie = true;
    playEffect(ActorAssets::kFxSprint);
    if (huDun) playEffect(ActorAssets::kFxSprintShield);
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // Relative, so that the run lifting him over a platform on the way up holds.
    const eng::Vec2 to(win.width * GameGlobal::kHeroRestShare, win.height / 2);
    runAction(eng::MoveBy::create(0.3f, to - getPosition()));
    eng::MoveBy* up = eng::MoveBy::create(0.4f, eng::Vec2(0, 100));
    // Runs alongside the move to mid-screen. Both are relative, so their offsets add up, and one
    // full bob brings no net change in height.
    eng::Action* bob =
        runAction(eng::RepeatForever::create(eng::Sequence::create(up, up->reverse(), nullptr)));
    bob->setTag(kBobTag);
}

void BaseHero::close_bocai() {
    setCurrentState(kJiangLuo);
    // Ends every action on the hero, not just the bob.
    stopAllActions();
    // Must come before close_citie, which returns to the idle effect only when addSpeed is false.
    addSpeed = false;
    G()->setAddSpeed(0.f);
    close_citie();
}

void BaseHero::jisu() {
    if (bianDa) return;
    bianDa = true;
    // Growing pushes the lower edge of the box down by 21.25 px, from 42.5 to 63.75 below the
    // centre. The 50 px lift more than covers this, so the edge ends 28.75 px higher.
    runAction(eng::MoveBy::create(0.2f, eng::Vec2(0, 50)));
    runAction(eng::ScaleTo::create(0.2f, 1.5f));
}

void BaseHero::close_jisu() {
    bianDa = false;
    runAction(eng::ScaleTo::create(0.2f, 1.f));
}

void BaseHero::shengli() {
    setCurrentState(kFly);
    // Called directly so that the flight animation starts now instead of on the next tick.
    // addSpeed is set afterwards and leaves the height to the move below.
    jump3();
    G()->setJinengAddSpeed(0.f);
    addSpeed = true;
    ciTie = true;
    playEffect(ActorAssets::kFxSprint);
    if (huDun) playEffect(ActorAssets::kFxSprintShield);
    const float h = eng::Director::getInstance()->getWinSize().height;
    runAction(eng::MoveTo::create(2.5f, eng::Vec2(1500.f, h / 2)));
    runAction(eng::ScaleTo::create(4.f, 0.01f));
}

// --- death and revive -----------------------------------------------------------

void BaseHero::stop() {
    // During the revive protection a death is ignored completely: no pause, no flag, no animation.
    if (isResume) return;
    G()->setPause(true);
    siWang = true;
    playRole(ActorAssets::kAnimSiWang);
}

void BaseHero::resume() {
    setCurrentState(kFly);
    isResume = true;
    G()->setPause(false);
    siWang = false;
    // A wall contact left from the death would push him left on the first tick.
    rightColliderCell = false;
    // Posted after the flags are set, so observers already see a living, protected hero. Spinach
    // props and one pet kind post the same notification.
    eng::NotificationCenter::getInstance()->postNotification(RunNotifications::kJiaSuDu);
    scheduleOnce([this](float dt) { update_resume(dt); }, kReviveGrace, kResumeKey);
}

void BaseHero::update_resume(float /*dt*/) {
    isResume = false;
}

// Same step as the fall state, but outside the state machine, so it works while update is paused.
// The caller repeats it for each tick of the fall.
void BaseHero::stopXiangJiang() {
    GameGlobal* g = G();
    g->setHeroFallSpeed(g->getHeroFallSpeed() - g->getGravity());
    setPositionY(getPositionY() + g->getHeroFallSpeed());
}
