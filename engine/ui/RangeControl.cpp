/*
 * Keeps a value between two bounds and turns touches and arrow keys into changes of it, while a
 * subclass supplies the pictures and the touch arithmetic. Both bound setters and the arrow
 * handler go through setValue, which clamps, lays out and then notifies. A subclass runs
 * initTouches before the control enters the stage, since onEnter registers the listener only if it
 * exists.
 */
#include "engine/ui/RangeControl.h"

#include <algorithm>

#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"

namespace eng {

RangeControl::~RangeControl() {
    if (listener_) {
        if (listener_->isRegistered())
            Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
    }
}

void RangeControl::initTouches() {
    listener_ = EventListenerTouchOneByOne::create();
    listener_->retain();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) {
        return enabled_ && touchEnabled_ && touchBegan(t);
    };
    listener_->onTouchMoved = [this](Touch* t, Event*) {
        if (enabled_ && touchEnabled_) touchMoved(t);
    };
    listener_->onTouchEnded = listener_->onTouchMoved;
}

void RangeControl::onEnter() {
    Node::onEnter();
    if (listener_ && !listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener_, this);
}

void RangeControl::onExit() {
    if (listener_ && listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    Node::onExit();
}

void RangeControl::setMinimumValue(float v) {
    min_ = v;
    if (max_ < min_) max_ = min_;
    setValue(value_);
    layout();
}

void RangeControl::setMaximumValue(float v) {
    max_ = v;
    if (min_ > max_) min_ = max_;
    setValue(value_);
    layout();
}

void RangeControl::setValue(float v) {
    const float clamped = std::clamp(v, min_, max_);
    // Compared before the store: with bounds 0 and 1, setting 1.5 on a value of 1 clamps to 1, so
    // the layout runs again but valueChanged does not.
    const bool changed = clamped != value_;
    value_ = clamped;
    layout();
    if (changed) {
        RefPtr<RangeControl> keep(this);
        valueChanged();
    }
}

float RangeControl::fraction() const {
    const float range = max_ - min_;
    // With bounds 20 and 60, a value of 30 gives 10 / 40 = 0.25; equal bounds would divide by
    // zero.
    return range > 0 ? (value_ - min_) / range : 0.f;
}

EventListener* RangeControl::getTouchListener() const {
    return listener_;
}

bool RangeControl::onFocusArrow(KeyCode arrow) {
    if (arrow != KeyCode::Left && arrow != KeyCode::Right) return false;
    const float step = (max_ - min_) / 10.f;
    setValue(value_ + (arrow == KeyCode::Left ? -step : step));
    return true;
}

}  // namespace eng
