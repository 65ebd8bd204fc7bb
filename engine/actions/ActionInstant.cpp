/*
 * Runs one-off work behind a latch: starting clears done_, the first update sets it and calls
 * execute(), and later updates do nothing until the next start. The progress value is ignored, so
 * update(0) from a parent triggers the work just as update(1) does. Subclasses supply the work and
 * a clone that carries over their stored function or position.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace eng {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::update(float) {
    if (done_) return;
    // Set before the work, so a nested update from a call-back can't run it twice. Nothing here
    // touches the object after execute().
    done_ = true;
    execute();
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    return createWith<CallFunc>(std::move(fn));
}
bool CallFunc::init(std::function<void()> fn) {
    fn_ = std::move(fn);
    return true;
}
CallFunc* CallFunc::clone() const {
    return create(fn_);
}
void CallFunc::execute() {
    // Calling an empty std::function would throw, so it counts as nothing to do.
    if (fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return createWith<CallFuncN>(std::move(fn));
}
bool CallFuncN::init(std::function<void(Node*)> fn) {
    fn_ = std::move(fn);
    return true;
}
CallFuncN* CallFuncN::clone() const {
    return create(fn_);
}
void CallFuncN::execute() {
    if (fn_) fn_(target_);
}

Show* Show::create() {
    return createWith<Show>();
}
Show* Show::clone() const {
    return create();
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}
void Show::execute() {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return createWith<Hide>();
}
Hide* Hide::clone() const {
    return create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}
void Hide::execute() {
    if (target_) target_->setVisible(false);
}

RemoveSelf* RemoveSelf::create() {
    return createWith<RemoveSelf>();
}
RemoveSelf* RemoveSelf::clone() const {
    return create();
}
void RemoveSelf::execute() {
    if (target_) target_->removeFromParentAndCleanup(true);
}

Place* Place::create(const Vec2& position) {
    return createWith<Place>(position);
}
bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}
Place* Place::clone() const {
    return create(position_);
}
void Place::execute() {
    if (target_) target_->setPosition(position_);
}

}  // namespace eng
