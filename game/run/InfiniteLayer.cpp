/*
 * Builds the run's bars, score and buttons, and turns touches on them into hero states, pause
 * changes, spent items and posted notifications. The widgets also store the run's values:
 * distance, pickups and dial charge live in their bars and energy in its text, so the getters read
 * them back from there. A touch on a menu button acts on release, through onTouchEnded() and
 * menu_jineng(), while jump and fly act as soon as they are touched. onEnter() and onExit() attach
 * and detach the observers and the touch listener as a pair.
 */
#include "game/run/InfiniteLayer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/services/NotificationCenter.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "game/actors/BaseHero.h"
#include "game/actors/BaseProp.h"
#include "game/actors/HeroFactory.h"
#include "game/actors/MyTiledMap.h"
#include "game/actors/PropFactory.h"
#include "game/actors/RunNotifications.h"
#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"
#include "game/core/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/data/ShopInfo.h"
#include "game/data/User.h"
#include "game/run/HudBar.h"
#include "game/run/PauseLayer.h"
#include "game/run/RunAssets.h"
#include "game/run/RunProfile.h"
#include "game/run/RunSprites.h"
#include "game/run/RunTags.h"

namespace {
constexpr const char* kCjlxKey = "InfiniteLayer::add_CJLX";
constexpr const char* kStartKey = "InfiniteLayer::start";
constexpr const char* kCloseSpeedKey = "InfiniteLayer::closeSpeed";
constexpr int kZHud = 100;
constexpr float kSubEnergy = 0.256f;    ///< per flight tick
constexpr float kFlyStartEnergy = 2.f;  ///< taken when flight starts
constexpr float kSkillSeconds = 5.f;
const eng::Size kButtonSize(120, 120);

GameGlobal* G() {
    return GameGlobal::getInstance();
}
eng::Size winSize() {
    return eng::Director::getInstance()->getWinSize();
}
void playSound(const char* name) {
    Music::getInstance()->playYxMusic(name);
}

/// Seconds of a bonus stretch: floor(role level / 4) x 0.4 + 12.
float bonusSeconds() {
    // The integer division makes the time grow only at every fourth level: levels 8 to 11 all give
    // 2 x 0.4 + 12 = 12.8 seconds.
    const int level = RunProfile::currentRole().getCurrentLevl();
    return float(level / 4) * 0.4f + 12.f;
}
}  // namespace

InfiniteLayer* InfiniteLayer::create() {
    return eng::createWith<InfiniteLayer>();
}

InfiniteLayer::~InfiniteLayer() = default;

bool InfiniteLayer::init() {
    if (!eng::Layer::init()) return false;
    // Set before buildButtons(), which draws the fly button from flyFrame.
    flyFrame = RunAssets::kFlyButton;
    flyPressedFrame = RunAssets::kFlyButtonPressed;
    buildBars();
    buildScore();
    buildButtons();
    buildCountdown();

    // The pause panel (hidden until the pause button shows it).
    pauseLayer = PauseLayer::create();
    pauseLayer->setVisible(false);
    // Sits above kZHud, so the open panel covers the bars and buttons.
    addChild(pauseLayer, 300);

    if (User* u = G()->user) {
        u->setJuliCount(1);
        u->setZongLuli(int(MyTiledMap::juli));
    }
    return true;
}

void InfiniteLayer::buildBars() {
    const eng::Size w = winSize();
    HudBar* pickup =
        HudBar::create(RunAssets::kPickupTrack, RunAssets::kPickupFill, RunAssets::kCollider);
    pickup->setMaximumValue(kPickupMax);
    pickup->setValue(0);
    pickup->setPosition(w.width / 2, w.height - pickup->getContentSize().height / 2);
    // The bar is built in either mode and merely hidden when currentDGk is negative, so
    // add_jd_xing() and get_jd_xing() keep counting.
    pickup->setVisible(GkInfo::currentDGk >= 0);
    addChild(pickup, kZHud, kPickupBar);

    HudBar* distance = HudBar::create(RunAssets::kDistanceTrack, RunAssets::kDistanceFill,
                                      RunAssets::kDistanceThumb);
    distance->setThumbRaise(5);
    // Copies juli as it is now. isLuLi() later compares the clamped bar value with juli itself, so
    // the two have to agree for a lap to be noticed.
    distance->setMaximumValue(MyTiledMap::juli);
    distance->setValue(0);
    distance->setPosition(w.width / 2, distance->getContentSize().height / 2);
    addChild(distance, kZHud, kDistanceBar);

    // Exists only when currentDGk is negative. setCJLX(), add_CJLX() and clear_CJLX() therefore
    // test for a missing bar. It lies exactly on the distance bar because the two are shown in
    // turn.
    if (GkInfo::currentDGk < 0) {
        HudBar* bonus = HudBar::create(RunAssets::kDistanceTrack, RunAssets::kDistanceFill,
                                       RunAssets::kDistanceThumb);
        bonus->setThumbRaise(5);
        bonus->setMaximumValue(MyTiledMap::juli);
        bonus->setValue(0);
        bonus->setPosition(distance->getPosition());
        bonus->setVisible(false);
        addChild(bonus, 90, kBonusBar);
    }
}

void InfiniteLayer::buildScore() {
    const eng::Size w = winSize();
    eng::Sprite* panel = RunSprites::frame(RunAssets::kScorePanel, eng::Size(300, 70));
    panel->setAnchorPoint(eng::Vec2(0, 0));
    const eng::Size ps = panel->getContentSize();
    // Measured from the lower-left corner because of the anchor: in a 640 high window a 70 high
    // panel sits at y 550, and the energy bar below it at 550 - 70 - 20 = 460.
    panel->setPosition(20, w.height - ps.height - 20);
    addChild(panel, kZHud, kScorePanel);

    eng::Sprite* icon = RunSprites::frame(RunAssets::kScoreIcon, eng::Size(50, 50));
    icon->setAnchorPoint(eng::Vec2(0, 0));
    const eng::Size is = icon->getContentSize();
    icon->setPosition(15, (ps.height - is.height) / 2);
    panel->addChild(icon, kZHud);

    // The run goes on without this label; getSroce() then takes the score from GameGlobal.
    if (eng::LabelBMFont* score = eng::LabelBMFont::create("0", RunAssets::kNumberFont)) {
        score->setAnchorPoint(eng::Vec2(0, 0));
        score->setPosition(icon->getPositionX() + is.width + 30,
                           (ps.height - score->getContentSize().height) / 2);
        panel->addChild(score, kZHud, kScoreLabel);
    }

    HudBar* energy = HudBar::create(RunAssets::kEnergyTrack, RunAssets::kEnergyFill,
                                    RunAssets::kCollider, eng::Size(250, 24));
    energy->setMaximumValue(kEnergyMax);
    energy->setValue(kEnergyMax);
    energy->setAnchorPoint(eng::Vec2(0, 0));
    energy->setPosition(panel->getPositionX() + 8, panel->getPositionY() - ps.height - 20);
    addChild(energy, kZHud, kEnergyBar);

    // Set whether or not a label can be made, because get_tl() parses this string and not the
    // label.
    energyText = "100.0";
    if (eng::LabelBMFont* label = eng::LabelBMFont::create(energyText, RunAssets::kEnergyFont)) {
        label->setScale(0.7f);
        label->setAnchorPoint(eng::Vec2(0, 0.5f));
        label->setPosition(energy->getPositionX() + energy->getContentSize().width + 10,
                           energy->getPositionY() + energy->getContentSize().height / 2);
        addChild(label, kZHud);
        energyLabel = label;
    }

    if (GkInfo::currentDGk >= 0) {
        char text[64];
        // currentDGk counts from 0 and is shown from 1, while currentXGK is printed as it is.
        // snprintf() cuts off a text longer than the buffer.
        std::snprintf(text, sizeof text, RunAssets::kStageLabelFormat, GkInfo::currentDGk + 1,
                      GkInfo::currentXGK);
        if (eng::LabelTTF* stage = eng::LabelTTF::create(text, {}, 25.f)) {
            const eng::Size ls = stage->getContentSize();
            stage->setPosition(panel->getPositionX() + ps.width + ls.width / 2 + 10,
                               panel->getPositionY() + ps.height / 2);
            addChild(stage, 10, kStageLabel);
        }
    }
}

eng::Sprite* InfiniteLayer::addButton(int tag, const char* normal, const eng::Vec2& pos) {
    eng::Sprite* b = RunSprites::frame(normal, kButtonSize);
    b->setPosition(pos);
    // The tag is the button's identity from here on: getButton(), the hit tests and menu_jineng()
    // all work by it. The menu node must already exist.
    menu()->addChild(b, 0, tag);
    return b;
}

void InfiniteLayer::buildButtons() {
    const eng::Size w = winSize();
    eng::Node* buttons = eng::Node::create();
    // Keeps the menu's coordinates equal to the layer's. The hit tests compare a touch in layer
    // space directly with the bounding boxes of buttons inside this node.
    buttons->setPosition(0, 0);
    addChild(buttons, kZHud, kMenu);

    for (int i = 0; i < 3; ++i) {
        // kProp0, kProp1 and kProp2 have to be consecutive, since menu_jineng() turns a tag back
        // into a slot with tag - kProp0.
        const int tag = kProp0 + i;
        eng::Sprite* b = addButton(tag, RunAssets::kPropButton, eng::Vec2());
        const eng::Size s = b->getContentSize();
        // Placed after creation because the position depends on the picture's size. With a 640
        // high window and 120 high buttons the three centres are at y 240, 360 and 480.
        b->setPosition(s.width / 2 + 10, w.height / 2 - s.height + float(i) * s.height + 40);
        const int item = G()->shopList[i];
        if (item == -1) {
            // An empty slot keeps its button, hidden and without an icon. menuButtonAt() skips
            // invisible buttons, so it cannot be pressed.
            b->setVisible(false);
            continue;
        }
        eng::Sprite* icon = RunSprites::frame(ShopInfo::getValue(item), eng::Size(60, 60));
        icon->setPosition(s.width / 2, s.height / 2);
        // The icon carries the same tag as its button, which is how menu_jineng() finds it among
        // the button's children.
        b->addChild(icon, 0, tag);
    }

    eng::Sprite* pause = addButton(kPauseButton, RunAssets::kPauseButton, eng::Vec2());
    pause->setPosition(w.width - pause->getContentSize().width / 2 - 5,
                       w.height - pause->getContentSize().height / 2 - 5);

    eng::Sprite* jump = addButton(kJump, RunAssets::kJumpButton, eng::Vec2());
    jump->setPosition(w.width - jump->getContentSize().width / 2 - 5,
                      jump->getContentSize().height / 2);

    HudBar* dial = HudBar::create(RunAssets::kDialTrack, RunAssets::kDialProgress,
                                  RunAssets::kCollider, eng::Size(120, 120));
    dial->setMaximumValue(kDialMax);
    dial->setValue(kDialMax);
    const eng::Size ds = dial->getContentSize();
    // Placed relative to the jump button, so that one has to be built first; the skill button in
    // turn takes the dial's position.
    dial->setPosition(jump->getPositionX() - ds.width - 80, ds.height / 2);
    addChild(dial, kZHud, kDial);

    addButton(kSkill, RunAssets::kSkillButton, dial->getPosition());
    // The dial starts full while the skill starts disabled; the first update_Add() outside a pause
    // finds it full and enables the button. The skill button must exist by now, since its picture
    // is swapped here.
    jinengControl(false);

    flyButton = RunSprites::frame(flyFrame, kButtonSize);
    flyButton->setPosition(flyButton->getContentSize().width / 2 + 5,
                           flyButton->getContentSize().height / 2);
    // A child of the layer and not of the menu node, which is why getButton() treats kFly
    // separately.
    addChild(flyButton, kZHud, kFly);
}

void InfiniteLayer::buildCountdown() {
    const eng::Size w = winSize();
    for (int i = 0; i < 3; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, RunAssets::kCountdownFormat, i + 1);
        eng::Sprite* s = RunSprites::frame(name, eng::Size(76, 96));
        s->setPosition(w.width / 2, w.height / 2);
        s->setVisible(false);
        addChild(s, kZHud);
        // Slot i holds the picture numbered i + 1, so showNum() subtracts one from the countdown.
        countdownSprites[size_t(i)] = s;
    }
}

void InfiniteLayer::onEnter() {
    eng::Layer::onEnter();
    auto* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(
        this, [this](eng::Ref* o) { notifi_update_score(o); }, RunNotifications::kAddScore);
    nc->addObserver(
        this, [this](eng::Ref* o) { pause_notification(o); }, RunNotifications::kPause);

    auto* listener = eng::EventListenerTouchOneByOne::create();
    // A touch for which onTouchBegan() returns true is kept from the listeners behind this layer.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return onTouchBegan(t); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event*) { onTouchEnded(t); };
    // A cancelled touch ends like a lifted one, so the pressed pictures and pressedButton are
    // reset in both cases.
    listener->onTouchCancelled = [this](eng::Touch* t, eng::Event*) { onTouchEnded(t); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, this);
    touchListener = listener;
}

void InfiniteLayer::onExit() {
    // The observers and the listener hold lambdas that capture this layer, so they must not stay
    // registered once it has left the scene.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    if (touchListener) {
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(
            static_cast<eng::EventListener*>(touchListener));
        touchListener = nullptr;
    }
    eng::Layer::onExit();
}

// --- values -------------------------------------------------------------------

HudBar* InfiniteLayer::getBar(int tag) const {
    return dynamic_cast<HudBar*>(getChildByTag(tag));
}

// Adds d to the distance instead of replacing it. The bar clamps at its maximum, so whatever
// exceeds the end of a lap is dropped.
void InfiniteLayer::setLuli(float d) {
    if (HudBar* b = getBar(kDistanceBar)) b->setValue(b->getValue() + d);
}

float InfiniteLayer::getLuLI() const {
    HudBar* b = getBar(kDistanceBar);
    return b ? b->getValue() : 0.f;
}

bool InfiniteLayer::isLuLi() {
    HudBar* b = getBar(kDistanceBar);
    // An empty ring has no laps.
    if (!b || MyTiledMap::juli <= 0.f || b->getValue() < MyTiledMap::juli) return false;
    // Asking uses the lap up: the count rises and the bar returns to 0, so a second call straight
    // away gives false. Call it once per check and keep the result.
    ++lapCount;
    b->setValue(0);
    return true;
}

void InfiniteLayer::add_jd_xing() {
    if (HudBar* b = getBar(kPickupBar)) b->setValue(b->getValue() + 1);
}

int InfiniteLayer::get_jd_xing() const {
    HudBar* b = getBar(kPickupBar);
    return b ? int(b->getValue()) : 0;
}

int InfiniteLayer::getSroce() const {
    eng::Node* panel = getChildByTag(kScorePanel);
    auto* label =
        panel ? dynamic_cast<eng::GlyphLabel*>(panel->getChildByTag(kScoreLabel)) : nullptr;
    // The label shows the score as of the last kAddScore notification; GameGlobal is asked only
    // when there is no label.
    if (!label) return G()->getScore();
    return std::atoi(label->getString().c_str());
}

float InfiniteLayer::get_tl() const {
    return std::strtof(energyText.c_str(), nullptr);
}

// Sets the energy text first, then the label and the bar from it. The stored value is thus rounded
// to two decimals at every change: 100 - 0.256 is kept as 99.74, and the next tick gives 99.48.
// Callers do the limiting, as the text itself is not clamped.
void InfiniteLayer::set_tl(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(value));
    energyText = text;
    if (auto* label = dynamic_cast<eng::GlyphLabel*>(energyLabel)) label->setString(energyText);
    if (HudBar* b = getBar(kEnergyBar)) b->setValue(get_tl());
}

void InfiniteLayer::sub_tl() {
    const float v = get_tl();
    // Stops at zero, so the text never turns negative.
    set_tl(v < kSubEnergy ? 0.f : v - kSubEnergy);
}

void InfiniteLayer::add_tl() {
    // A getCnl() of 0 gains 0.08 per call and one of 50 gains 0.5 x 0.08 + 0.08 = 0.12.
    const float gain = float(RunProfile::currentRole().getCnl()) / 100.f * 0.08f + 0.08f;
    const float v = get_tl() + gain;
    set_tl(v >= kEnergyMax ? kEnergyMax : v);
}

void InfiniteLayer::fly_sub_tl() {
    const float v = get_tl();
    set_tl(v < kFlyStartEnergy ? 0.f : v - kFlyStartEnergy);
}

// --- skill dial ---------------------------------------------------------------

float InfiniteLayer::getDialValue() const {
    HudBar* b = getBar(kDial);
    return b ? b->getValue() : 0.f;
}

void InfiniteLayer::update_Add() {
    // The skill does not charge while the game is paused.
    if (G()->getPause()) return;
    HudBar* dial = getBar(kDial);
    if (!dial) return;
    const int level = RunProfile::currentRole().getCurrentLevl();
    const int a = level <= 20   ? 100
                  : level <= 40 ? 150
                  : level <= 60 ? 200
                  : level <= 80 ? 280
                                : 300;
    dial->setValue(dial->getValue() + dial->getMaximumValue() / 2500.f + float(level / a));
    // The bar clamps at its maximum, so a full dial satisfies this on every call and the button is
    // simply made ready again.
    if (dial->getValue() >= dial->getMaximumValue()) jinengControl(true);
}

void InfiniteLayer::jinengControl(bool ready) {
    // The flag and the picture change together here; menuButtonAt() and menu_jineng() go by the
    // flag.
    skillEnabled = ready;
    RunSprites::show(getButton(kSkill),
                     ready ? RunAssets::kSkillButtonReady : RunAssets::kSkillButton);
}

// --- bonus countdown ------------------------------------------------------------

void InfiniteLayer::setCJLX() {
    HudBar* bonus = getBar(kBonusBar);
    if (!bonus) return;
    bonus->setVisible(true);
    bonus->setMaximumValue(bonusSeconds());
    bonus->setValue(0);
    if (HudBar* d = getBar(kDistanceBar)) d->setVisible(false);
    schedule([this](float dt) { add_CJLX(dt); }, 1.f / 60.f, kCjlxKey);
}

void InfiniteLayer::add_CJLX(float /*dt*/) {
    HudBar* bonus = getBar(kBonusBar);
    if (!bonus) return;
    bonus->setVisible(true);
    // Advances by a fixed step and ignores the elapsed time: a maximum of 12 takes 12 x 48 = 576
    // calls to fill.
    bonus->setValue(bonus->getValue() + 1.f / 48.f);
}

void InfiniteLayer::clear_CJLX() {
    if (HudBar* bonus = getBar(kBonusBar)) {
        bonus->setVisible(false);
        bonus->setValue(0);
    }
    if (HudBar* d = getBar(kDistanceBar)) d->setVisible(true);
    unschedule(kCjlxKey);
}

// --- buttons --------------------------------------------------------------------

eng::Sprite* InfiniteLayer::getButton(int tag) const {
    if (tag == kFly) return flyButton;
    eng::Node* m = menu();
    return m ? dynamic_cast<eng::Sprite*>(m->getChildByTag(tag)) : nullptr;
}

eng::Vec2 InfiniteLayer::getButtonCentre(int tag) const {
    eng::Sprite* b = getButton(tag);
    // A missing button gives the origin, which callers cannot tell from a real position.
    if (!b) return eng::Vec2();
    const eng::Rect r = b->getBoundingBox();
    return eng::Vec2(r.getMidX(), r.getMidY());
}

bool InfiniteLayer::onButton(int tag, const eng::Vec2& p) const {
    eng::Sprite* b = getButton(tag);
    return b && b->getBoundingBox().containsPoint(p);
}

// Finds the button that would act at p, with 0 for none, so no button may use tag 0. Jump and fly
// are left out because onTouchBegan() handles them on touch and not on release.
int InfiniteLayer::menuButtonAt(const eng::Vec2& p) const {
    for (int tag : {kProp0, kProp1, kProp2, kSkill, kPauseButton}) {
        eng::Sprite* b = getButton(tag);
        if (!b || !b->isVisible()) continue;
        // A skill that is not charged lets the touch through to the jump and fly tests.
        if (tag == kSkill && !skillEnabled) continue;
        if (b->getBoundingBox().containsPoint(p)) return tag;
    }
    return 0;
}

void InfiniteLayer::menu_jineng(eng::Ref* sender) {
    if (auto* n = dynamic_cast<eng::Node*>(sender)) menu_jineng(n->getTag());
}

void InfiniteLayer::menu_jineng(int tag) {
    G()->setmoguSpeed(0);
    // Applies to every button, pause included: without a living hero nothing below runs.
    if (!hero || hero->getSiWang()) return;
    switch (tag) {
        case kProp0:
        case kProp1:
        case kProp2: {
            eng::Sprite* button = getButton(tag);
            auto* icon = button ? dynamic_cast<eng::Sprite*>(button->getChildByTag(tag)) : nullptr;
            // The icon must still be visible here, as sendDj() takes its visibility to mean that
            // the item is unspent. Hiding the button afterwards stops further presses and makes
            // HudPrompts drop its badge.
            sendDj(icon, G()->shopList[tag - kProp0]);
            if (button) button->setVisible(false);
            break;
        }
        case kSkill: {
            // Checked again because a tag can be passed in without going through menuButtonAt().
            if (!skillEnabled) break;
            if (HudBar* dial = getBar(kDial)) dial->setValue(0);
            // The charge is spent before the hero's type is looked at, so a type not listed below
            // empties the dial with no further effect here.
            jinengControl(false);
            auto* nc = eng::NotificationCenter::getInstance();
            if (hero->getType() == HeroFactory::kChaZiMo) {
                hero->setCurrentState(BaseHero::kJiNeng);
                hero->setIsJiNeng(true);
                // This skill is ended by closeSpeed() after kSkillSeconds; the other two only post
                // a notification and start no timer here.
                scheduleOnce([this](float dt) { closeSpeed(dt); }, kSkillSeconds, kCloseSpeedKey);
            } else if (hero->getType() == HeroFactory::kNian) {
                nc->postNotification(RunNotifications::kCwct);
            } else if (hero->getType() == HeroFactory::kDouBi) {
                nc->postNotification(RunNotifications::kBianDa);
            }
            break;
        }
        case kPauseButton: {
            // One toggle serves both directions: a press pauses, and start() comes through here to
            // resume after the countdown. Only pausing touches the panel; resuming leaves its
            // visibility as it is.
            G()->setPause(!G()->getPause());
            const bool paused = G()->getPause();
            RunSprites::show(getButton(kPauseButton),
                             paused ? RunAssets::kPauseButtonPaused : RunAssets::kPauseButton);
            if (paused && pauseLayer) pauseLayer->setVisible(true);
            break;
        }
        default:
            break;
    }
}

void InfiniteLayer::sendDj(eng::Sprite* icon, int item) {
    // Covers an empty slot, a missing icon and an item already used, since the icon is hidden on
    // use.
    if (item == -1 || !icon || !icon->isVisible()) return;
    // The item is taken from the profile before its effect is chosen, whatever happens in the
    // switch.
    RunProfile::spendGood(item);
    icon->setVisible(false);
    auto* nc = eng::NotificationCenter::getInstance();
    switch (item) {
        case 1:
            nc->postNotification(RunNotifications::kHuDun);
            break;
        case 2:
            ++stCount;
            nc->postNotification(RunNotifications::kReadyShuitong);
            break;
        case 3:
        case 4: {
            const bool banana = item == 3;
            BaseProp* prop = PropFactory::create(banana ? BaseProp::kBanana : BaseProp::kThorn);
            if (!prop || !hero || !getParent()) break;
            hero->setDJC(true);
            prop->setVisible(false);
            // The prop goes to the HUD's parent so that it is not part of the HUD itself. It is
            // still hidden when it is handed to the hero's diuDJ().
            getParent()->addChild(prop, RunTags::kZThrown,
                                  banana ? RunTags::kThrownBanana : RunTags::kThrownThorn);
            hero->diuDJ(prop);
            break;
        }
        case 5:
            nc->postNotification(RunNotifications::kJiaSuDu);
            break;
        default:
            break;  // item 0 is spent without effect
    }
}

void InfiniteLayer::closeSpeed(float /*dt*/) {
    if (hero) hero->close_jineng();
}

void InfiniteLayer::notifi_update_score(eng::Ref* /*object*/) {
    eng::Node* panel = getChildByTag(kScorePanel);
    auto* label =
        panel ? dynamic_cast<eng::GlyphLabel*>(panel->getChildByTag(kScoreLabel)) : nullptr;
    if (label) label->setString(std::to_string(G()->getScore()));
}

// Starts the count back into the run. From 3, the first picture appears at once and start()
// follows every 2/3 s: the first two calls show 2 and 1, and the third ends the pause, 2 seconds
// after the notification.
void InfiniteLayer::pause_notification(eng::Ref* /*object*/) {
    schedule([this](float dt) { start(dt); }, 2.f / 3.f, kStartKey);
    showNum();
}

void InfiniteLayer::showNum() {
    playSound(SoundNames::kContinue);
    // Keeps the array index within 0 to 2.
    if (countdown >= 1 && countdown <= 3) {
        eng::Sprite* s = countdownSprites[size_t(countdown - 1)];
        s->setScale(3.f);
        s->setVisible(true);
        // The half second of shrinking ends before start() hides the picture 2/3 s after it
        // appeared.
        s->runAction(eng::ScaleTo::create(0.5f, 0.5f));
    }
    // Lowered after showing, so between ticks countdown is also the index of the picture on
    // screen, which start() relies on to hide it.
    --countdown;
}

void InfiniteLayer::start(float /*dt*/) {
    if (countdown <= 2 && countdown >= 0) countdownSprites[size_t(countdown)]->setVisible(false);
    if (countdown > 0) {
        showNum();
        return;
    }
    // Flips the pause flag, so the game has to be paused at this point for the run to resume.
    menu_jineng(kPauseButton);
    // Ready for the next pause; without this showNum() would find 0 and show no picture.
    countdown = 3;
    unschedule(kStartKey);
}

// --- touches --------------------------------------------------------------------

bool InfiniteLayer::onTouchBegan(eng::Touch* touch) {
    GameGlobal* g = G();
    g->setmoguSpeed(0);
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    // Menu buttons are tested before the pause check, so the pause button can still be pressed
    // while the game is paused.
    pressedButton = menuButtonAt(p);
    if (pressedButton) {
        playSound(SoundNames::kBuy);
        return true;
    }
    // Takes the touch without acting on it, so that nothing behind the HUD reacts during a pause.
    if (g->getPause()) return true;
    // While sprinting the touch is refused, so jump and fly do nothing and onTouchEnded() is not
    // called for it.
    if (hero && hero->getAddSpeed()) return false;
    if (onButton(kFly, p)) {
        // Flight needs at least kFlyEnergy to start and costs kFlyStartEnergy straight away; with
        // less, the button does not even change its picture.
        if (get_tl() >= kFlyEnergy && hero) {
            fly_sub_tl();
            RunSprites::show(flyButton, flyPressedFrame);
            hero->setCurrentState(BaseHero::kFly);
        }
    } else if (onButton(kJump, p)) {
        RunSprites::show(getButton(kJump), RunAssets::kJumpButtonPressed);
        const int jumps = g->getHeroJumpCount();
        // The count holds the jumps left: 2 gives kJump1 and leaves 1, 1 gives kJump2 and leaves
        // 0, and from then on a touch changes no hero state until the count is set again.
        if (hero && jumps == 2) {
            hero->setCurrentState(BaseHero::kJump1);
            playSound(SoundNames::kJump1);
            ++jumpCount;
        } else if (hero && jumps == 1) {
            hero->setCurrentState(BaseHero::kJump2);
            playSound(SoundNames::kJump2);
            ++jumpCount;
        }
        g->setHeroJumpCount(jumps - 1);
    }
    // Remembers where the touch began, because the finger may have left the button by the time it
    // is lifted.
    touchPoint = p;
    return true;
}

void InfiniteLayer::onTouchEnded(eng::Touch* touch) {
    const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
    if (pressedButton) {
        const int tag = pressedButton;
        pressedButton = 0;
        // Acts only if the finger is lifted over the button it pressed, so sliding off takes the
        // press back. The button is looked up afresh, so one hidden or disabled meanwhile does not
        // fire.
        if (menuButtonAt(p) == tag) menu_jineng(tag);
        return;
    }
    G()->setmoguSpeed(0);
    RunSprites::show(flyButton, flyFrame);
    // A touch that began on the jump button only gets its picture back, and the jump goes on. Any
    // other touch, such as holding the fly button, puts the hero into kJiangLuo when it ends.
    if (onButton(kJump, touchPoint))
        RunSprites::show(getButton(kJump), RunAssets::kJumpButton);
    else if (hero)
        hero->setCurrentState(BaseHero::kJiangLuo);
}
