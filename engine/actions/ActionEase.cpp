/*
 * Feeds an inner action reshaped progress: update() pins both ends, applies the subclass curve in
 * between and passes the result to the inner action's update(). Only the wrapper's clock runs; the
 * inner action gets no step() calls. Each create() leads through init() to initWithAction(), which
 * must succeed before the methods that use inner_ may be called. Copies and reverses are new
 * wrappers around a cloned or reversed inner action.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>
#include <numbers>

namespace eng {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

ActionEase::~ActionEase() {
    if (inner_) inner_->release();
}

// Null is refused before anything is stored, so inner_ stays null and the destructor has nothing
// to release. The duration is copied, so wrapper and inner action last equally long.
bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    inner_->retain();
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// The ends bypass ease(), so rounding in pow, sin or cos can't keep the inner action from getting
// exactly 0 or 1.
void ActionEase::update(float t) {
    inner_->update(t >= 1.f ? 1.f : (t <= 0.f ? 0.f : ease(t)));
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return createWith<EaseIn>(action, rate);
}
bool EaseIn::init(ActionInterval* action, float rate) {
    rate_ = rate;
    return initWithAction(action);
}
EaseIn* EaseIn::clone() const {
    return create(inner_->clone(), rate_);
}
ActionEase* EaseIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseOut::create(r, rate_) : nullptr;
}
float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return createWith<EaseOut>(action, rate);
}
bool EaseOut::init(ActionInterval* action, float rate) {
    rate_ = rate;
    return initWithAction(action);
}
EaseOut* EaseOut::clone() const {
    return create(inner_->clone(), rate_);
}
ActionEase* EaseOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseIn::create(r, rate_) : nullptr;
}
// The test avoids a division by zero: a rate of 0 or less gives linear progress. With rate 2, t =
// 0.25 becomes 0.5.
float EaseOut::ease(float t) const {
    return rate_ > 0.f ? std::pow(t, 1.f / rate_) : t;
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return createWith<EaseInOut>(action, rate);
}
bool EaseInOut::init(ActionInterval* action, float rate) {
    rate_ = rate;
    return initWithAction(action);
}
EaseInOut* EaseInOut::clone() const {
    return create(inner_->clone(), rate_);
}
ActionEase* EaseInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseInOut::create(r, rate_) : nullptr;
}
// Both halves meet at 0.5. With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t = 0.75 gives 1 -
// 0.125 = 0.875.
float EaseInOut::ease(float t) const {
    float u = t * 2.f;
    if (u < 1.f) return 0.5f * std::pow(u, rate_);
    return 1.f - 0.5f * std::pow(2.f - u, rate_);
}

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    return createWith<EaseSineIn>(action);
}
EaseSineIn* EaseSineIn::clone() const {
    return create(inner_->clone());
}
ActionEase* EaseSineIn::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseSineOut::create(r) : nullptr;
}
float EaseSineIn::ease(float t) const {
    return 1.f - std::cos(t * kPi * 0.5f);
}

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    return createWith<EaseSineOut>(action);
}
EaseSineOut* EaseSineOut::clone() const {
    return create(inner_->clone());
}
// The two sine curves are exact mirrors, sin(t * pi / 2) = 1 - f(1 - t), so swapping them plays
// the same motion backwards.
ActionEase* EaseSineOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseSineIn::create(r) : nullptr;
}
float EaseSineOut::ease(float t) const {
    return std::sin(t * kPi * 0.5f);
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    return createWith<EaseSineInOut>(action);
}
EaseSineInOut* EaseSineInOut::clone() const {
    return create(inner_->clone());
}
ActionEase* EaseSineInOut::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? EaseSineInOut::create(r) : nullptr;
}
float EaseSineInOut::ease(float t) const {
    return -0.5f * (std::cos(kPi * t) - 1.f);
}

}  // namespace eng
