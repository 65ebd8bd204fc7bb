/*
 * Turns the endless run into a guided lesson by laying a dark overlay and a hint bubble over it. A
 * lesson shows its hint, hides the controls that don't belong to it and raises the wanted one
 * above the overlay; the player's touch then hides the hint and clears the global pause flag.
 * Overlay visibility, control visibility and z-orders together are the lesson state, and
 * awaitedControl() reads the expected control back from them. The base layer's init() must run
 * first, since the tutorial rearranges the controls it made.
 */
#include "game/tutorial/XSYDLayer.h"

#include <algorithm>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/input/Touch.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "engine/services/NotificationCenter.h"
#include "game/actors/BaseHero.h"
#include "game/actors/BaseProp.h"
#include "game/actors/MyTiledMap.h"
#include "game/actors/PropFactory.h"
#include "game/actors/RunNotifications.h"
#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"
#include "game/core/GameGlobal.h"
#include "game/data/ShopInfo.h"
#include "game/data/User.h"
#include "game/run/HudBar.h"
#include "game/run/RunAssets.h"
#include "game/run/RunSprites.h"
#include "game/run/RunTags.h"
#include "game/tutorial/TutorialAssets.h"

namespace {
// Schedule keys: fei_close() and onExit() use this one to stop the per-frame watch.
constexpr const char* kWatchKey = "XSYDLayer::flyWatch";
constexpr const char* kSkillKey = "XSYDLayer::closeSpeed";
// Action tags let one blink or pop be stopped without ending other actions on the same node.
constexpr int kBlinkTag = 7101;
constexpr int kPopTag = 7102;
constexpr int kBanana = 3;              ///< the item the tutorial hands out (good index)
constexpr float kFrame = 1.f / 60.f;    ///< the fixed step
constexpr float kHeroWidth = 85.f;      ///< the hero's body box
constexpr float kHintHeightGap = 30.f;  ///< the bubble's gap below the top edge
const eng::Rect kSkillHintRect(0, 0, 526, 286);

GameGlobal* G() {
    return GameGlobal::getInstance();
}
eng::Size winSize() {
    return eng::Director::getInstance()->getWinSize();
}
}  // namespace

XSYDLayer* XSYDLayer::create() {
    return eng::createWith<XSYDLayer>();
}

XSYDLayer::~XSYDLayer() = default;

bool XSYDLayer::init() {
    if (!InfiniteLayer::init()) return false;
    buildTutorialChildren();
    return true;
}

// Base controls are looked up by tag and skipped when absent, whereas the overlay, bubble, prompt
// and skip button are created here and later used by the hints.
void XSYDLayer::buildTutorialChildren() {
    const eng::Size w = winSize();

    // The run HUD's controls start hidden; the pause button gives way to the skip button.
    if (eng::Node* m = menu()) m->removeChildByTag(kPauseButton);
    for (int tag : {kProp0, kProp1, kProp2, kJump, kSkill})
        if (eng::Sprite* b = getButton(tag)) b->setVisible(false);
    if (flyButton) flyButton->setVisible(false);
    if (HudBar* pickup = getBar(kPickupBar)) pickup->setVisible(false);
    removeChildByTag(kStageLabel);  // the tutorial is no stage, whatever GkInfo names

    // The item bar: one button holding the banana.
    if (eng::Sprite* b = getButton(kProp0)) {
        // The button's picture child has the same tag as the button itself. The old one is removed
        // first so that a lookup by this tag finds the banana.
        b->removeChildByTag(kProp0);
        eng::Sprite* icon = RunSprites::frame(ShopInfo::getValue(kBanana), eng::Size(60, 60));
        icon->setPosition(b->getContentSize().width / 2, b->getContentSize().height / 2);
        b->addChild(icon, 0, kProp0);
    }

    // The skill gauge starts empty, 20 px left of the jump button.
    if (HudBar* gauge = getBar(kDial)) {
        const eng::Size gs = gauge->getContentSize();
        const float jumpX = getButtonCentre(kJump).x;
        // With the jump button at x 1000 and a 120 x 120 gauge this gives (860, 60). The skill
        // button is then laid on the same point, so the gauge has to be placed first.
        gauge->setPosition(jumpX - gs.width - 20, gs.height / 2);
        gauge->setValue(0);
        gauge->setVisible(false);
        if (eng::Sprite* skill = getButton(kSkill)) skill->setPosition(gauge->getPosition());
    }

    overlay = RunSprites::file(TutorialAssets::kOverlay, w);
    const eng::Size os = overlay->getContentSize();
    // Stretches the picture over the whole window, 480 px to 960 px at scale 2; a picture without
    // size is left unscaled to avoid dividing by zero.
    if (os.width > 0 && os.height > 0) {
        overlay->setScaleX(w.width / os.width);
        overlay->setScaleY(w.height / os.height);
    }
    overlay->setPosition(w.width / 2, w.height / 2);
    addChild(overlay, kZOverlay);

    bubble = RunSprites::frame(TutorialAssets::kBubble, eng::Size(600, 330));
    const eng::Size bs = bubble->getContentSize();
    // In a 640 px high window a 330 px bubble is centred at 640 - 165 - 30 = 445, so its top edge
    // is 30 px below the window's.
    bubble->setPosition(w.width / 2, w.height - bs.height / 2 - kHintHeightGap);
    hintSprite = RunSprites::frame(TutorialAssets::kHintIntro, eng::Size(526, 286));
    hintSprite->setPosition(bs.width / 2, bs.height / 2);
    bubble->addChild(hintSprite, 0, kHintPicture);
    hintPicture = TutorialAssets::kHintIntro;
    addChild(bubble, kZBubble);

    tapPrompt = RunSprites::file(TutorialAssets::kTapPrompt, eng::Size(360, 50));
    tapPrompt->setPosition(w.width / 2, tapPrompt->getContentSize().height);
    tapPrompt->runAction(eng::RepeatForever::create(eng::Blink::create(1.f, 1)));
    addChild(tapPrompt, 10, kTapPrompt);

    // The skip button, in a menu of its own above everything.
    eng::Node* skipMenu = eng::Node::create();
    // The skip button's box is compared with touch points in this layer's space, which works as
    // long as this parent stays at the origin and unscaled.
    skipMenu->setPosition(0, 0);
    addChild(skipMenu, kZSkip);
    skipButton = RunSprites::file(TutorialAssets::kSkipButton, eng::Size(150, 64));
    const eng::Size ks = skipButton->getContentSize();
    skipButton->setPosition(w.width - ks.width / 2 - 5, w.height - ks.height / 2 - 5);
    skipMenu->addChild(skipButton, 0, kSkip);
}

// Keeps the bar's maximum at 1 or more, so a zero or negative length can't reach it. The profile
// gets whole pixels: 1500.7 is stored as 1500.
void XSYDLayer::setCourseLength(float px) {
    const float length = std::max(px, 1.f);
    if (HudBar* d = getBar(kDistanceBar)) d->setMaximumValue(length);
    if (User* u = G()->user) u->setZongLuli(int(length));
}

void XSYDLayer::onEnter() {
    InfiniteLayer::onEnter();
    auto* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(
        this, [this](eng::Ref* o) { jump1(o); }, TutorialAssets::kXsJump1);
    nc->addObserver(
        this, [this](eng::Ref* o) { jump2(o); }, TutorialAssets::kXsJump2);
    nc->addObserver(
        this, [this](eng::Ref* o) { fei(o); }, TutorialAssets::kXsFei);
    nc->addObserver(
        this, [this](eng::Ref* o) { dj(o); }, TutorialAssets::kXsDj);
}

void XSYDLayer::onExit() {
    // The watch captures this layer, so it is stopped on leaving even when the fly lesson hasn't
    // ended.
    unschedule(kWatchKey);
    InfiniteLayer::onExit();  // removes every observer of this layer
}

// --- hints ----------------------------------------------------------------------

bool XSYDLayer::isOverlayShown() const {
    return overlay && overlay->isVisible();
}

// An empty name stands for the skill hint, which is cut from a picture file and not taken from a
// named frame. The run's pause flag isn't touched here; pausing is up to whoever starts the
// lesson.
void XSYDLayer::showHint(const std::string& picture) {
    overlay->setVisible(true);
    hintPicture = picture;
    if (!picture.empty()) {
        RunSprites::show(hintSprite, picture);
    } else if (eng::Texture2D* t =
                   eng::TextureCache::getInstance()->addImage(TutorialAssets::kHintSkillFile)) {
        if (eng::SpriteFrame* f = eng::SpriteFrame::create(t, kSkillHintRect))
            hintSprite->setSpriteFrame(f);
    }
    // A pop still running would go on scaling the bubble against the new one, so it is stopped and
    // the bubble starts small again.
    bubble->stopActionByTag(kPopTag);
    bubble->setScale(0.01f);
    bubble->setVisible(true);
    eng::Action* pop = bubble->runAction(eng::ScaleTo::create(kPopSeconds, 1.f));
    pop->setTag(kPopTag);
}

// Hiding the overlay is what makes isOverlayShown() false, which lets fei() react again and makes
// awaitedControl() return -1. Blinking and z-orders stay as they are.
void XSYDLayer::hideHint() {
    overlay->setVisible(false);
    bubble->setVisible(false);
}

void XSYDLayer::resumeRun() {
    G()->setPause(false);
}

// Restarts from full opacity, so repeated calls don't stack blinks. One period fades to 70 and
// back to 255, half the time each way.
void XSYDLayer::blink(eng::Node* control) {
    if (!control) return;
    control->stopActionByTag(kBlinkTag);
    control->setOpacity(255);
    const float half = kBlinkSeconds / 2;
    eng::Action* a = control->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::FadeTo::create(half, 70), eng::FadeTo::create(half, 255), nullptr)));
    a->setTag(kBlinkTag);
}

// Stopping can catch the control half faded, hence the return to full opacity.
void XSYDLayer::stopBlink(eng::Node* control) {
    if (!control) return;
    control->stopActionByTag(kBlinkTag);
    control->setOpacity(255);
}

// Hiding also ends the blink, so the control comes back fully opaque; showing doesn't start one.
// Null is accepted, so lookups by tag can be passed straight in.
void XSYDLayer::setControlShown(eng::Node* control, bool shown) {
    if (!control) return;
    if (!shown) stopBlink(control);
    control->setVisible(shown);
}

// Moves the menu with all its buttons at once, so a lesson must hide the buttons it doesn't want
// to offer.
void XSYDLayer::liftMenu(int z) {
    if (eng::Node* m = menu()) m->setLocalZOrder(z);
}

void XSYDLayer::liftFly(int z) {
    if (flyButton) flyButton->setLocalZOrder(z);
}

void XSYDLayer::jump1(eng::Ref* /*object*/) {
    showHint(TutorialAssets::kHintJump);
    eng::Sprite* jump = getButton(kJump);
    setControlShown(jump, true);
    liftMenu(kZLifted);
    blink(jump);
}

// Starts no blink of its own; one begun by jump1() continues unless the jump button was hidden in
// between.
void XSYDLayer::jump2(eng::Ref* /*object*/) {
    showHint(TutorialAssets::kHintJump2);
    setControlShown(getButton(kJump), true);
    liftMenu(kZLiftedTop);
}

// flyWatch() posts on each tick while the fly button is not held. Without this check the bubble
// would restart its pop every time and never grow to full size.
void XSYDLayer::fei(eng::Ref* /*object*/) {
    if (isOverlayShown()) return;
    showHint(TutorialAssets::kHintFly);
    setControlShown(getButton(kJump), false);
    liftMenu(kZPutBack);
    setControlShown(flyButton, true);
    liftFly(kZBubble);
    blink(flyButton);
}

// Clears away both the jump and the fly control, because the item lesson may follow either; only
// then is the menu raised with the item button in it.
void XSYDLayer::dj(eng::Ref* /*object*/) {
    showHint(TutorialAssets::kHintItem);
    setControlShown(getButton(kJump), false);
    setControlShown(flyButton, false);
    liftFly(kZPutBack);
    eng::Sprite* item = getButton(kProp0);
    setControlShown(item, true);
    liftMenu(kZLifted);
    blink(item);
}

// The gauge has a z-order of its own, outside the menu, so both must be raised. They share one
// position, and the menu gets the separate kZLiftedTop level to carry the skill button.
void XSYDLayer::jn() {
    showHint(std::string());
    setControlShown(getButton(kJump), false);
    setControlShown(flyButton, false);
    HudBar* gauge = getBar(kDial);
    setControlShown(gauge, true);
    if (gauge) gauge->setLocalZOrder(kZLifted);
    eng::Sprite* skill = getButton(kSkill);
    setControlShown(skill, true);
    liftMenu(kZLiftedTop);
    blink(gauge);
    blink(skill);
}

void XSYDLayer::jump_close() {
    setControlShown(getButton(kJump), false);
    liftMenu(kZPutBack);
}

// Runs both from outside and from flyWatch() itself. Clearing the flag and the schedule stops
// further pausing, and the hero is put into kJiangLuo so that no flight outlasts the lesson.
void XSYDLayer::fei_close() {
    flyLesson = false;
    setControlShown(flyButton, false);
    liftFly(kZPutBack);
    if (hero) hero->setCurrentState(BaseHero::kJiangLuo);
    unschedule(kWatchKey);
}

// Leaves no control for the player, so once the intro is gone awaitedControl() gives -1. The skip
// button isn't among the hidden ones.
void XSYDLayer::guoGuan() {
    showHint(TutorialAssets::kHintEnd);
    for (int tag : {kProp0, kProp1, kProp2, kJump, kSkill}) setControlShown(getButton(tag), false);
    setControlShown(flyButton, false);
    setControlShown(getBar(kDial), false);
}

// --- the fly lesson --------------------------------------------------------------

float XSYDLayer::flyLessonEnd(const MyTiledMap* segment, float cellX, float heroX) {
    // Returns the segment's x at which the hero, standing still at heroX while the map scrolls,
    // has the gap behind him. Without a segment the limit is 0.
    if (!segment) return 0.f;
    // The ground that reaches the bottom of the segment, left to right.
    std::vector<const Cell*> ground;
    // Pieces more than half a unit above the bottom are platforms and don't count as ground beside
    // a gap.
    for (const auto& c : segment->cells)
        if (c->getYuanType() == Cell::kDiMian && c->getCellPoint().y <= 0.5f)
            ground.push_back(c.get());
    // The gap search compares neighbours, so the pieces must run from left to right.
    std::stable_sort(ground.begin(), ground.end(), [](const Cell* a, const Cell* b) {
        return a->getCellPoint().x < b->getCellPoint().x;
    });
    // Stays at the segment's end when no gap is found after the lesson's cell.
    float farSide = segment->getWidth();
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // list.
    for (size_t i = 0; i + 1 < ground.size(); ++i) {
        const float lip = ground[i]->getCellPoint().x + ground[i]->getSize().width;
        const float next = ground[i + 1]->getCellPoint().x;
        // Passes over gaps that end before the lesson's cell, and allows half a unit so that
        // pieces which merely touch don't count as a gap.
        if (lip > cellX && next > lip + 0.5f) {
            farSide = next;
            break;
        }
    }
    // Ground from 0 to 400 and again from 700, with cellX 300, gives farSide 700. For heroX 200
    // the limit is 200 - 785 = -585: there the far ground begins at 115 on screen, one hero width
    // behind him.
    return heroX - (farSide + kHeroWidth);
}

void XSYDLayer::startFlyLesson(MyTiledMap* segment) {
    flyLesson = true;
    lessonMap = segment;
    float cellX = 0.f;
    // With several kFei cells the last one decides; with none cellX stays 0 and the first gap
    // counts.
    if (segment)
        for (const auto& c : segment->xsCells)
            if (c->getYuanType() == XSCell::kFei) cellX = c->getXSCellPoint().x;
    // The hero's resting x is a fixed share of the window width, so the limit suits this window
    // size.
    lessonEnd = flyLessonEnd(segment, cellX, winSize().width * GameGlobal::kHeroRestShare);
    // Every frame (the lesson is per tick like the run).
    schedule([this](float dt) { flyWatch(dt); }, 0.f, kWatchKey);
}

// The map moves left, so its x falls until it passes lessonEnd. That test comes first, so the
// lesson ends even while the button is held or the hero is dead.
void XSYDLayer::flyWatch(float /*dt*/) {
    if (!lessonMap || lessonMap->getPositionX() < lessonEnd) {
        fei_close();
        return;
    }
    // Holding the button lets the run go on. Letting go clears flyHeld, so the next tick pauses
    // again and brings the hint back, until the gap is crossed.
    if (!flyLesson || flyHeld || (hero && hero->getSiWang())) return;
    G()->setPause(true);
    eng::NotificationCenter::getInstance()->postNotification(TutorialAssets::kXsFei);
}

// --- per frame --------------------------------------------------------------------

void XSYDLayer::update_Add() {
    // A paused run must not charge the gauge while the player reads a hint.
    if (G()->getPause()) return;
    HudBar* gauge = getBar(kDial);
    if (!gauge) return;
    // Charges by the distance covered in one fixed step: a speed of 300 adds 5 per call, up to
    // kGaugeMax.
    gauge->setValue(std::min(kGaugeMax, gauge->getValue() + G()->getBackgroundSpeed() * kFrame));
    // skillEnabled keeps the call from being repeated on later ticks while the gauge stays full.
    if (gauge->getValue() >= kGaugeMax && !skillEnabled) jinengControl(true);
}

// --- buttons and touches ------------------------------------------------------------

void XSYDLayer::useItem() {
    // A dead hero can't throw, and the hint and the button are then left as they are.
    if (!hero || hero->getSiWang()) return;
    hideHint();
    resumeRun();
    setControlShown(getButton(kProp0), false);
    // The tutorial hands the banana out: the player's stock of it is not touched.
    BaseProp* banana = PropFactory::create(BaseProp::kBanana);
    if (!banana || !getParent()) return;
    hero->setDJC(true);
    banana->setVisible(false);
    // Added to this layer's parent, so the banana is a sibling of the HUD and not part of it;
    // without a parent nothing is thrown.
    getParent()->addChild(banana, RunTags::kZThrown, RunTags::kThrownBanana);
    hero->diuDJ(banana);
}

// Ignores the tap until the gauge has filled, since update_Add() asks for the skill to be enabled
// only then.
void XSYDLayer::useSkill() {
    if (!skillEnabled || !hero || hero->getSiWang()) return;
    resumeRun();
    HudBar* gauge = getBar(kDial);
    // Emptied before the skill is switched off; a gauge left full would make the next update_Add()
    // enable it again.
    if (gauge) gauge->setValue(0);
    jinengControl(false);
    setControlShown(gauge, false);
    setControlShown(getButton(kSkill), false);
    hideHint();
    eng::NotificationCenter::getInstance()->postNotification(RunNotifications::kCwct);
    // The effect ends by timer, kSkillSeconds after the tap.
    scheduleOnce([this](float dt) { closeSpeed(dt); }, kSkillSeconds, kSkillKey);
}

void XSYDLayer::menu_jineng(int tag) {
    G()->setmoguSpeed(0);
    if (tag == kProp0)
        useItem();
    else if (tag == kSkill)
        useSkill();
    else
        InfiniteLayer::menu_jineng(tag);  // the resume countdown's pause button
}

// The prompt's pointer is cleared after removal, so a second call passes over it. From here on
// touches reach the controls.
void XSYDLayer::dismissIntro() {
    if (tapPrompt) {
        tapPrompt->stopAllActions();
        removeChild(tapPrompt);
        tapPrompt = nullptr;
    }
    hideHint();
    resumeRun();
    introPending = false;
}

// Returns -1 when nothing is awaited, 0 when a tap anywhere will do, and otherwise the control's
// tag. A control counts if it is visible and its z-order lies above the overlay.
int XSYDLayer::awaitedControl() const {
    if (!isOverlayShown()) return -1;
    if (introPending) return 0;
    const eng::Node* m = menu();
    const bool menuLifted = m && m->getLocalZOrder() > kZOverlay;
    // The fly button is checked apart from the menu because it has its own z-order.
    if (flyButton && flyButton->isVisible() && flyButton->getLocalZOrder() > kZOverlay) return kFly;
    if (menuLifted) {
        for (int tag : {kJump, kProp0}) {
            eng::Sprite* b = getButton(tag);
            if (b && b->isVisible()) return tag;
        }
        eng::Sprite* skill = getButton(kSkill);
        // The skill counts only once enabled, since useSkill() ignores earlier taps.
        if (skill && skill->isVisible() && skillEnabled) return kSkill;
    }
    return -1;
}

// The order sets the priority: skip comes first so that it works even during the intro, then the
// intro, the menu buttons, fly and jump.
bool XSYDLayer::onTouchBegan(eng::Touch* touch) {
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    GameGlobal* g = G();
    if (skipButton && skipButton->isVisible() && skipButton->getBoundingBox().containsPoint(p)) {
        Music::getInstance()->playYxMusic(SoundNames::kBuy);
        skipPressed = true;
        return true;
    }
    if (introPending) {
        // The first tap anywhere only dismisses the intro.
        dismissIntro();
        // Leaving here keeps the dismissing tap from also pressing a button or making the hero
        // jump.
        return false;
    }
    g->setmoguSpeed(0);
    // 0 means no button. The tag is kept because the action waits for the release.
    pressedButton = menuButtonAt(p);
    if (pressedButton) {
        Music::getInstance()->playYxMusic(SoundNames::kBuy);
        return true;
    }
    if (flyButton && flyButton->isVisible() && onButton(kFly, p)) {
        // Set before the run resumes, so that flyWatch() doesn't pause it again on its next tick.
        flyHeld = true;
        stopBlink(flyButton);
        hideHint();
        resumeRun();
        // Too little energy prevents the flight alone; the hint is already closed and the run goes
        // on.
        if (get_tl() >= kFlyEnergy && hero) {
            fly_sub_tl();
            RunSprites::show(flyButton, flyPressedFrame);
            hero->setCurrentState(BaseHero::kFly);
        }
    } else if (eng::Sprite* jump = getButton(kJump);
               jump && jump->isVisible() && onButton(kJump, p)) {
        RunSprites::show(jump, RunAssets::kJumpButtonPressed);
        hideHint();
        resumeRun();
        // The counter holds the jumps left: at 2 the tap starts kJump1 and leaves 1, at 1 it
        // starts kJump2 and leaves 0. Other values start no jump.
        const int jumps = g->getHeroJumpCount();
        if (hero && jumps == 2) {
            hero->setCurrentState(BaseHero::kJump1);
            Music::getInstance()->playYxMusic(SoundNames::kJump1);
            ++jumpCount;
        } else if (hero && jumps == 1) {
            hero->setCurrentState(BaseHero::kJump2);
            Music::getInstance()->playYxMusic(SoundNames::kJump2);
            ++jumpCount;
        }
        g->setHeroJumpCount(jumps - 1);
    }
    // Kept for onTouchEnded(), which needs to know where the touch began. Skip, intro and menu
    // touches have returned before this.
    touchPoint = p;
    return true;
}

void XSYDLayer::onTouchEnded(eng::Touch* touch) {
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    if (skipPressed) {
        skipPressed = false;
        // Counts only if the finger is still on the button, so sliding off cancels the skip.
        if (skipButton && skipButton->getBoundingBox().containsPoint(p))
            eng::NotificationCenter::getInstance()->postNotification(RunNotifications::kJieSuan);
        return;
    }
    if (pressedButton) {
        const int tag = pressedButton;
        pressedButton = 0;
        // The release must hit the button that was pressed; sliding to another one triggers
        // neither.
        if (menuButtonAt(p) == tag) menu_jineng(tag);
        return;
    }
    G()->setmoguSpeed(0);
    RunSprites::show(flyButton, flyFrame);
    // Lets flyWatch() pause and prompt again if the lesson is still on.
    flyHeld = false;
    eng::Sprite* jump = getButton(kJump);
    // Tests where the touch began, not where it ended, so sliding off the jump button still
    // restores its picture. A release of other touches, such as the fly button, puts the hero into
    // kJiangLuo and so ends the flight.
    if (jump && jump->isVisible() && jump->getBoundingBox().containsPoint(touchPoint))
        RunSprites::show(jump, RunAssets::kJumpButton);
    else if (hero)
        hero->setCurrentState(BaseHero::kJiangLuo);
}
