/*
 * Implements the items of a run: picking them up, throwing them behind the hero and changing or
 * restoring their kind. A pickup adds score, hides the prop and posts its power-up as a
 * notification, so the prop can be brought back by regani. A throw places the prop at the hand,
 * finds the cell below and flies an arc to that cell's top. Coordinates matter throughout: map
 * props live in their segment's space, item-bar props in the scene's.
 */
#include "game/actors/BaseProp.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/services/NotificationCenter.h"
#include "game/actors/ActorAssets.h"
#include "game/actors/MyTiledMap.h"
#include "game/actors/PropFactory.h"
#include "game/actors/RunNotifications.h"
#include "game/core/GameGlobal.h"
#include "game/core/GameRandom.h"

namespace {
constexpr const char* kScrollKey = "BaseProp::move_update";
constexpr float kThrowSeconds = 0.3f;
constexpr float kThrowBack = 200.f;  ///< lands this far behind the hand
constexpr float kLeaveX = -100.f;    ///< an item-bar prop is removed past this x
}  // namespace

BaseProp* BaseProp::create() {
    return eng::createWith<BaseProp>();
}

BaseProp* BaseProp::create(const std::string& file) {
    eng::Texture2D* tex = eng::TextureCache::getInstance()->addImage(file);
    // A missing texture or a failed init gives null. On success the prop is autoreleased, so the
    // caller must add it to a parent or retain it.
    if (!tex) return nullptr;
    auto* p = new BaseProp();
    if (p->initWithTexture(
            tex, eng::Rect(0, 0, float(tex->getPixelsWide()), float(tex->getPixelsHigh())),
            false)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

BaseProp* BaseProp::createWithSpriteFrameName(const std::string& name) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) return nullptr;
    auto* p = new BaseProp();
    if (p->initWithSpriteFrame(frame)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool BaseProp::init() {
    return eng::Sprite::init();
}
void BaseProp::onEnter() {
    eng::Sprite::onEnter();
}
void BaseProp::onExit() {
    eng::Sprite::onExit();
}

eng::Vec2 BaseProp::getCurrentPoint(eng::Node* map) const {
    // Only the segment's x is added: a prop at 500 in a segment at -300 is at 200 on screen. A
    // null map leaves the position unchanged.
    const float mx = map ? map->getPositionX() : 0.f;
    return eng::Vec2(mx + getPositionX(), getPositionY());
}

eng::Rect BaseProp::getRect(eng::Node* map) const {
    const eng::Vec2 c = getCurrentPoint(map);
    const eng::Size s = getContentSize();
    // Built from the content size, so the prop's own scale does not change it.
    return eng::Rect(c.x - s.width / 2, c.y - s.height / 2, s.width, s.height);
}

void BaseProp::collderHou(bool bonus) {
    // Marks the prop as taken and hides it instead of removing it; regani reverses both.
    setCollider(true);
    setVisible(false);
    sendScore(bonus);
    auto* nc = eng::NotificationCenter::getInstance();
    switch (type) {
        case kSpinach:
            nc->postNotification(RunNotifications::kJiaSuDu);
            break;
        case kMagnet:
            nc->postNotification(RunNotifications::kCwct);
            break;
        case kShield:
            nc->postNotification(RunNotifications::kHuDun);
            break;
        case kGrow:
            nc->postNotification(RunNotifications::kBianDa);
            break;
        default:
            break;  // coins, stars and the throwables carry no power-up
    }
}

void BaseProp::sendScore(bool bonus) {
    GameGlobal* g = GameGlobal::getInstance();
    if (bonus) {
        // The bonus is 5 % of this prop's score, and the fraction of the total is dropped: 100
        // plus a prop of 50 gives 152.5, stored as 152.
        const double total = double(g->getScore() + score) + double(score) * 0.05;
        g->setScore(static_cast<int>(total));
    } else {
        g->setScore(g->getScore() + score);
    }
    // Posted after the score is stored, so observers read the new total.
    eng::NotificationCenter::getInstance()->postNotification(RunNotifications::kAddScore);
}

void BaseProp::moveByRole(float dx, float dy, float k) {
    // The vertical offset counts 2.4 times as much as the horizontal: dx = dy = 10 with k = 0.1
    // moves it by 5 and 12.
    setPosition(getPositionX() + dx * k * 5.f, getPositionY() + dy * k * 12.f);
}

// x must be in the segment's space. Both edges count as inside, so where two cells meet the
// earlier one in the list wins. Returns -1 over a gap or without a map.
int BaseProp::landingCell(MyTiledMap* map, float x) {
    if (!map) return -1;
    for (size_t i = 0; i < map->cells.size(); ++i) {
        const Cell* c = map->cells[i].get();
        const float cx = c->getCellPoint().x;
        if (cx <= x && x <= cx + c->getSize().width) return static_cast<int>(i);
    }
    return -1;
}

void BaseProp::flyTo(const eng::Vec2& from, float landingTop, bool scrollAfter) {
    eng::BezierConfig curve;
    // From (300, 200) with a top of 120, the arc is pulled towards (200, 400) and ends at (100,
    // 120).
    curve.controlPoint1 = from;
    curve.controlPoint2 = eng::Vec2(from.x - 100.f, from.y + 200.f);
    curve.endPosition = eng::Vec2(from.x - kThrowBack, landingTop);
    eng::FiniteTimeAction* arc = eng::BezierTo::create(kThrowSeconds, curve);
    if (!scrollAfter) {
        runAction(arc);
        return;
    }
    // Scrolling starts only once the arc has ended, because both write the prop's position.
    runAction(eng::Sequence::create(arc, eng::CallFunc::create([this] {
                                        schedule([this](float dt) { move_update(dt); }, 1.f / 60.f,
                                                 kScrollKey);
                                    }),
                                    nullptr));
}

void BaseProp::luodi(const eng::Vec2& heroPos) {
    setPicture(yuanType == kThorn ? ActorAssets::kThornFlying : ActorAssets::kBananaFlying);
    auto* map = dynamic_cast<MyTiledMap*>(getParent());
    const eng::Vec2 mapPos = map ? map->getPosition() : eng::Vec2();
    // Converts the hero's scene position to the parent segment's space: 300 with the segment at
    // -500 becomes 800. As a child of the segment the prop moves with it, so no scrolling is
    // needed.
    setPosition(heroPos.x - mapPos.x, heroPos.y - mapPos.y);
    setVisible(true);
    const int i = landingCell(map, getPositionX());
    // Over a gap there is no arc; the prop stays visible where it was placed.
    if (i < 0) return;
    const Cell* c = map->cells[size_t(i)].get();
    // The curve runs in the segment's space: the cell's top there.
    const float top = c->getCellPoint().y + c->getSize().height;
    flyTo(getPosition(), top, false);
}

void BaseProp::luodi(const eng::Vec2& heroPos, eng::Ref* mapRef) {
    setPicture(yuanType == kThorn ? ActorAssets::kThornFlying : ActorAssets::kBananaFlying);
    // The prop's previous position is kept as an offset from the hero.
    setPosition(getPosition() + heroPos);
    setVisible(true);
    auto* map = dynamic_cast<MyTiledMap*>(mapRef);
    if (!map) return;
    // The prop is in the run scene's space; the cells are in the segment's.
    const int i = landingCell(map, getPositionX() - map->getPositionX());
    if (i < 0) return;
    const Cell* c = map->cells[size_t(i)].get();
    // Adding the segment's y brings the cell's top into the scene space the arc runs in.
    const float top = map->getPositionY() + c->getCellPoint().y + c->getSize().height;
    flyTo(getPosition(), top, true);
}

void BaseProp::move_update(float dt) {
    setPositionX(getPositionX() - GameGlobal::getInstance()->getSpeed() * dt);
    if (getPositionX() < kLeaveX) {
        // The timer is stopped first, and removal comes last because it may release the prop; no
        // member may be used after it.
        unschedule(kScrollKey);
        removeFromParentAndCleanup(true);
    }
}

void BaseProp::shuitongMove(const eng::Vec2& target) {
    const eng::Vec2 p = getPosition();
    // Each call covers 20 % of the remaining horizontal gap and 40 % of the vertical one. From (0,
    // 0) to (100, 100) it goes to (20, 40), then (36, 64), slowing as it nears.
    setPosition(p.x + (target.x - p.x) * 0.2f, p.y + (target.y - p.y) * 0.4f);
    setRotation(getRotation() + 45.f);
}

void BaseProp::regani() {
    setPosition(statrPoint);
    regainType();
    setCollider(false);
    setVisible(true);
    setScale(1.f);
}

// Undoes randomChangeType and jinbiDa, which leave yuanType and yuanImage alone. A star's score
// depends on its picture; other kinds get 50.
void BaseProp::regainType() {
    setScale(1.f);
    setType(yuanType);
    setPicture(yuanImage);
    score = (yuanType == kStar) ? PropFactory::starScoreForImage(yuanImage) : 50;
}

void BaseProp::randomChangeType() {
    // Drawn from the run's generator so that a run replays from its seed.
    const int r = GameRandom::next(0, 7);
    // The type is an offset from kCoin, so the cases below depend on the order of those
    // enumerators. A draw of 2 gives kCoin + 2 and the shield picture.
    setType(kCoin + r);
    const char* image = ActorAssets::kThorn;
    switch (r) {
        case 1:
            image = ActorAssets::kMagnet;
            break;
        case 2:
            image = ActorAssets::kShield;
            break;
        case 3:
            image = ActorAssets::kSpinach;
            break;
        case 4:
            image = ActorAssets::kGrow;
            break;
        case 5:
            image = ActorAssets::kBanana;
            break;
        default:
            break;
    }
    setPicture(image);
    score = 50;
    setScale(1.f);
}

// Changes the picture and the score but not the type, so a pickup still acts by the old type.
void BaseProp::jinbiDa() {
    setPicture(ActorAssets::kGoldCoin);
    score = 200;
}

void BaseProp::setPicture(const std::string& name) {
    // An empty or unknown name keeps the current picture.
    if (name.empty()) return;
    if (eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->findSpriteFrame(name))
        setSpriteFrame(f);
}
