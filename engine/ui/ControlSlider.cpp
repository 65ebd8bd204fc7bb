#include "engine/ui/ControlSlider.h"

#include <algorithm>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/SpriteByName.h"

namespace eng {

ControlSlider* ControlSlider::create(const std::string& track, const std::string& fill,
                                     const std::string& thumb) {
    return create(createSpriteByName(track), createSpriteByName(fill), createSpriteByName(thumb));
}

ControlSlider* ControlSlider::create(Sprite* track, Sprite* fill, Sprite* thumb) {
    auto* s = new ControlSlider();
    if (!s->initWithSprites(track, fill, thumb)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool ControlSlider::initWithSprites(Sprite* track, Sprite* fill, Sprite* thumb) {
    if (!track || !fill || !thumb) {
        log("ControlSlider: a picture is missing");
        return false;
    }
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    const Size size = track->getContentSize();
    setContentSize(size);
    track_ = track;
    track_->setAnchorPoint({0.5f, 0.5f});
    track_->setPosition({size.width / 2, size.height / 2});
    addChild(track_);
    fill_ = ProgressTimer::create(fill);
    fill_->setType(ProgressTimer::Type::Bar);
    fill_->setMidpoint({0.f, 0.5f});
    fill_->setBarChangeRate({1.f, 0.f});
    fill_->setAnchorPoint({0.f, 0.5f});
    fill_->setPosition({0.f, size.height / 2});
    addChild(fill_);
    thumb_ = thumb;
    thumb_->setAnchorPoint({0.5f, 0.5f});
    thumb_->setPosition({0.f, size.height / 2});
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

ControlSlider::~ControlSlider() {
    if (listener_) {
        if (listener_->isRegistered())
            Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
    }
}

void ControlSlider::onEnter() {
    Node::onEnter();
    if (!listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener_, this);
}

void ControlSlider::onExit() {
    if (listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    Node::onExit();
}

void ControlSlider::setMinimumValue(float v) {
    min_ = v;
    if (max_ < min_) max_ = min_;
    setValue(value_);
    layout();
}

void ControlSlider::setMaximumValue(float v) {
    max_ = v;
    if (min_ > max_) min_ = max_;
    setValue(value_);
    layout();
}

void ControlSlider::setValue(float v) {
    const float clamped = std::clamp(v, min_, max_);
    const bool changed = clamped != value_;
    value_ = clamped;
    layout();
    if (changed && onChanged_) {
        RefPtr<ControlSlider> keep(this);
        onChanged_(this, value_);
    }
}

void ControlSlider::layout() {
    const float range = max_ - min_;
    const float fraction = range > 0 ? (value_ - min_) / range : 0.f;
    thumb_->setPositionX(fraction * getContentSize().width);
    fill_->setPercentage(fraction * 100.f);
}

float ControlSlider::valueForLocation(const Vec2& local) const {
    const float w = getContentSize().width;
    const float fraction = w > 0 ? std::clamp(local.x / w, 0.f, 1.f) : 0.f;
    return min_ + fraction * (max_ - min_);
}

bool ControlSlider::onTouchBegan(Touch* touch) {
    if (!enabled_ || !touchEnabled_) return false;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    const Rect area = Rect({0, 0}, getContentSize()).unionWithRect(thumb_->getBoundingBox());
    if (!area.containsPoint(local)) return false;
    setValue(valueForLocation(local));
    return true;
}

void ControlSlider::onTouchMoved(Touch* touch) {
    if (!enabled_ || !touchEnabled_) return;
    setValue(valueForLocation(convertToNodeSpace(touch->getLocation())));
}

}  // namespace eng
