#include "engine/ui/ControlPotentiometer.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/SpriteByName.h"

namespace eng {

ControlPotentiometer* ControlPotentiometer::create(const std::string& track,
                                                   const std::string& progress,
                                                   const std::string& thumb) {
    return create(createSpriteByName(track), createSpriteByName(progress),
                  createSpriteByName(thumb));
}

ControlPotentiometer* ControlPotentiometer::create(Sprite* track, Sprite* progress, Sprite* thumb) {
    auto* p = new ControlPotentiometer();
    if (!p->initWithSprites(track, progress, thumb)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool ControlPotentiometer::initWithSprites(Sprite* track, Sprite* progress, Sprite* thumb) {
    if (!track || !progress || !thumb) {
        log("ControlPotentiometer: a picture is missing");
        return false;
    }
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    const Size size = track->getContentSize();
    setContentSize(size);
    const Vec2 centre(size.width / 2, size.height / 2);
    track_ = track;
    track_->setAnchorPoint({0.5f, 0.5f});
    track_->setPosition(centre);
    addChild(track_);
    progress_ = ProgressTimer::create(progress);
    progress_->setType(ProgressTimer::Type::Radial);
    progress_->setPosition(centre);
    addChild(progress_);
    thumb_ = thumb;
    thumb_->setAnchorPoint({0.5f, 0.5f});
    thumb_->setPosition(centre);
    addChild(thumb_);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->retain();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchMoved(t); };
    layout();
    return true;
}

ControlPotentiometer::~ControlPotentiometer() {
    if (listener_) {
        if (listener_->isRegistered())
            Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
    }
}

void ControlPotentiometer::onEnter() {
    Node::onEnter();
    if (!listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener_, this);
}

void ControlPotentiometer::onExit() {
    if (listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    Node::onExit();
}

void ControlPotentiometer::setMinimumValue(float v) {
    min_ = v;
    if (max_ < min_) max_ = min_;
    setValue(value_);
    layout();
}

void ControlPotentiometer::setMaximumValue(float v) {
    max_ = v;
    if (min_ > max_) min_ = max_;
    setValue(value_);
    layout();
}

void ControlPotentiometer::setValue(float v) {
    const float clamped = std::clamp(v, min_, max_);
    const bool changed = clamped != value_;
    value_ = clamped;
    layout();
    if (changed && onChanged_) {
        RefPtr<ControlPotentiometer> keep(this);
        onChanged_(this, value_);
    }
}

void ControlPotentiometer::layout() {
    const float range = max_ - min_;
    const float fraction = range > 0 ? (value_ - min_) / range : 0.f;
    progress_->setPercentage(fraction * 100.f);
    thumb_->setRotation(fraction * 360.f);
}

float ControlPotentiometer::angleBetween(const Vec2& centre, const Vec2& from, const Vec2& to) {
    const Vec2 a = from - centre, b = to - centre;
    const float cross = a.x * b.y - a.y * b.x;  // > 0: anticlockwise (y up)
    const float dot = a.x * b.x + a.y * b.y;
    return -std::atan2(cross, dot) * 180.f / 3.14159265358979f;
}

bool ControlPotentiometer::onTouchBegan(Touch* touch) {
    if (!enabled_ || !touchEnabled_) return false;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    const Size s = getContentSize();
    const Vec2 centre(s.width / 2, s.height / 2);
    if (local.distance(centre) > std::min(s.width, s.height) / 2) return false;
    lastLocal_ = local;
    return true;
}

void ControlPotentiometer::onTouchMoved(Touch* touch) {
    if (!enabled_ || !touchEnabled_) return;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    const Size s = getContentSize();
    const Vec2 centre(s.width / 2, s.height / 2);
    // Too close to the centre the angle is noise.
    if (local.distance(centre) < 1.f || lastLocal_.distance(centre) < 1.f) {
        lastLocal_ = local;
        return;
    }
    const float turned = angleBetween(centre, lastLocal_, local);
    lastLocal_ = local;
    setValue(value_ + turned / 360.f * (max_ - min_));
}

}  // namespace eng
