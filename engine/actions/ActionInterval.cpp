/*
 * Turns elapsed seconds into progress from 0 to 1 and passes it down trees of actions. The
 * outermost action gets step(); Sequence, Spawn and Repeat then drive their children through
 * update(), starting and stopping them as progress crosses their borders. RepeatForever and Speed
 * instead pass step() on, so their inner action keeps its own clock. Parents retain their children
 * and release them when destroyed. A call-back may stop the tree in the middle of an update, so a
 * null target_ after a child's update means leave at once.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {

// --- ActionInterval ---------------------------------------------------------------

bool ActionInterval::initWithDuration(float seconds) {
    // Negative durations become 0, which step() treats as finished at once.
    duration_ = std::max(0.f, seconds);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = 1.f;
    // Uses the same tolerance as isDone(), so the step that makes the action done is also the one
    // that sends exactly 1. The clamp keeps progress at 0 if a negative dt has taken the clock
    // below zero.
    if (duration_ > 0.f && elapsed_ < duration_ - kTimeEpsilon)
        t = std::clamp(static_cast<float>(elapsed_ / duration_), 0.f, 1.f);
    update(t);
}

bool ActionInterval::isDone() const {
    return elapsed_ >= duration_ - kTimeEpsilon;
}

// --- DelayTime ----------------------------------------------------------------------

DelayTime* DelayTime::create(float seconds) {
    return createWith<DelayTime>(seconds);
}
DelayTime* DelayTime::clone() const {
    return create(duration_);
}
DelayTime* DelayTime::reverse() const {
    return create(duration_);
}

// --- Sequence -----------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : actions) {
        if (!a) break;
        list.push_back(a);
    }
    if (list.empty()) {
        logWarning("Sequence::create: no actions");
        return nullptr;
    }
    if (list.size() == 1) return createWithTwoActions(list[0], DelayTime::create(0.f));
    FiniteTimeAction* chain = list[0];
    for (size_t i = 1; i + 1 < list.size(); ++i) chain = createWithTwoActions(chain, list[i]);
    return createWithTwoActions(chain, list.back());
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return createWith<Sequence>(one, two);
}

bool Sequence::init(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (!one || !two) return false;
    initWithDuration(one->getDuration() + two->getDuration());
    actions_[0] = one;
    actions_[1] = two;
    one->retain();
    two->retain();
    // The share of the total time taken by the first child: 1 s and 3 s give 0.25. A total of 0
    // gives 1, so the second child is reached only at t = 1.
    split_ = duration_ > 0.f ? one->getDuration() / duration_ : 1.f;
    return true;
}

Sequence::~Sequence() {
    if (actions_[0]) actions_[0]->release();
    if (actions_[1]) actions_[1]->release();
}

Sequence* Sequence::clone() const {
    return createWithTwoActions(actions_[0]->clone(), actions_[1]->clone());
}

Sequence* Sequence::reverse() const {
    FiniteTimeAction* a = actions_[1]->reverse();
    FiniteTimeAction* b = actions_[0]->reverse();
    if (!a || !b) return nullptr;
    return createWithTwoActions(a, b);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Children are started by update() when their turn comes, so the second one reads its start
    // values from the state the first one left behind.
    last_ = -1;
}

void Sequence::stop() {
    if (last_ >= 0) actions_[last_]->stop();
    last_ = -1;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    int found;
    float local;
    if (t < split_) {
        found = 0;
        local = split_ > 0.f ? t / split_ : 1.f;
    } else {
        found = 1;
        local = split_ < 1.f ? (t - split_) / (1.f - split_) : 1.f;
    }
    if (found == 1 && last_ != 1) {
        // The first action ends (possibly within this very step): finish it exactly.
        if (last_ == -1) actions_[0]->startWithTarget(target_);
        actions_[0]->update(1.f);
        if (!target_) return;  // a call-back stopped this sequence
        actions_[0]->stop();
    } else if (found == 0 && last_ == 1) {
        // Going backwards (easing that overshoots): rewind the second action.
        actions_[1]->update(0.f);
        if (!target_) return;
        actions_[1]->stop();
    }
    // A child of zero length would otherwise be updated again on each later call.
    if (found == last_ && actions_[found]->isDone() && actions_[found]->getDuration() <= 0.f)
        return;  // an instant already ran
    if (found != last_) actions_[found]->startWithTarget(target_);
    // Recorded before the update, so that a call-back which stops the sequence also stops this
    // child.
    last_ = found;
    actions_[found]->update(std::clamp(local, 0.f, 1.f));
}

// --- Spawn --------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : actions) {
        if (!a) break;
        list.push_back(a);
    }
    if (list.empty()) {
        logWarning("Spawn::create: no actions");
        return nullptr;
    }
    if (list.size() == 1) return createWithTwoActions(list[0], DelayTime::create(0.f));
    FiniteTimeAction* group = list[0];
    for (size_t i = 1; i + 1 < list.size(); ++i) group = createWithTwoActions(group, list[i]);
    return createWithTwoActions(group, list.back());
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return createWith<Spawn>(one, two);
}

bool Spawn::init(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (!one || !two) return false;
    float d1 = one->getDuration(), d2 = two->getDuration();
    initWithDuration(std::max(d1, d2));
    // The shorter one is padded with a delay so both map t the same way.
    if (d1 > d2)
        two = Sequence::createWithTwoActions(two, DelayTime::create(d1 - d2));
    else if (d2 > d1)
        one = Sequence::createWithTwoActions(one, DelayTime::create(d2 - d1));
    one_ = one;
    two_ = two;
    one_->retain();
    two_->retain();
    return true;
}

Spawn::~Spawn() {
    if (one_) one_->release();
    if (two_) two_->release();
}

Spawn* Spawn::clone() const {
    return createWithTwoActions(one_->clone(), two_->clone());
}

// A padded child reverses to delay first, action second, so the shorter action ends together with
// the longer one, as a mirror in time requires.
Spawn* Spawn::reverse() const {
    FiniteTimeAction* a = one_->reverse();
    FiniteTimeAction* b = two_->reverse();
    if (!a || !b) return nullptr;
    return createWithTwoActions(a, b);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    one_->startWithTarget(target);
    two_->startWithTarget(target);
}

void Spawn::stop() {
    one_->stop();
    two_->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    one_->update(t);
    if (!target_) return;  // a call-back stopped this spawn
    two_->update(t);
}

// --- Repeat -------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createWith<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    times_ = times;
    // Zero times gives a duration of 0, so the action finishes on its first step without starting
    // the inner one.
    initWithDuration(action->getDuration() * static_cast<float>(times));
    inner_ = action;
    inner_->retain();
    return true;
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

Repeat* Repeat::clone() const {
    return create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerRunning_ = false;
    if (times_ > 0) {
        inner_->startWithTarget(target);
        innerRunning_ = true;
    }
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

// With 3 times, t = 0.5 gives scaled = 1.5: one run is finished off, the next is started and gets
// 0.5. A large jump finishes each run in between with update(1), so none is skipped.
void Repeat::update(float t) {
    if (times_ == 0) return;
    const double scaled = t >= 1.f ? static_cast<double>(times_) : static_cast<double>(t) * times_;
    // Runs wholly behind us at this t (the tolerance absorbs float error at the joins).
    unsigned whole =
        t >= 1.f ? times_ : std::min(times_ - 1, static_cast<unsigned>(std::floor(scaled + 1e-5)));
    while (completed_ < whole) {
        // The first run was started by startWithTarget(); each later one needs a fresh start,
        // which also lets an instant run again.
        if (!innerRunning_) inner_->startWithTarget(target_);
        inner_->update(1.f);
        if (!target_) return;  // a call-back stopped this repeat
        inner_->stop();
        innerRunning_ = false;
        ++completed_;
    }
    if (completed_ >= times_) return;
    if (!innerRunning_) {
        inner_->startWithTarget(target_);
        innerRunning_ = true;
    }
    // The tolerance can count a run slightly early, which makes the difference a little negative;
    // the clamp turns that into 0.
    inner_->update(std::clamp(static_cast<float>(scaled - completed_), 0.f, 1.f));
}

// --- RepeatForever --------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createWith<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    inner_->retain();
    return true;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

// With a 0.5 s action and a step of 1.2 s, the first run leaves 0.7 s over, the second 0.2 s, and
// the third is left running at 0.2 s. The guard limits the restarts per call when the duration is
// tiny compared with dt.
void RepeatForever::step(float dt) {
    inner_->step(dt);
    if (!target_) return;  // a call-back stopped this action
    // Restart as often as the step covers; the time past the end carries over.
    for (int guard = 0; guard < 1000 && inner_->isDone(); ++guard) {
        // isDone() may turn true a tolerance before the full duration, which would make the
        // remainder negative.
        double over = std::max(0.0, inner_->getElapsed() - inner_->getDuration());
        inner_->stop();
        inner_->startWithTarget(target_);
        if (inner_->getDuration() <= 0.f) break;  // an instant runs once per frame
        inner_->step(static_cast<float>(over));
        if (!target_) return;
    }
}

// --- Speed ----------------------------------------------------------------------------

Speed* Speed::create(ActionInterval* action, float speed) {
    return createWith<Speed>(action, speed);
}

bool Speed::init(ActionInterval* action, float speed) {
    if (!action) return false;
    inner_ = action;
    inner_->retain();
    speed_ = speed;
    return true;
}

Speed::~Speed() {
    if (inner_) inner_->release();
}

Speed* Speed::clone() const {
    return create(inner_->clone(), speed_);
}

Speed* Speed::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r, speed_) : nullptr;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    inner_->stop();
    Action::stop();
}

// Scales time, not progress: at speed 2 a 1 s action ends after 0.5 s. A new speed affects later
// steps only, and 0 holds the inner clock still.
void Speed::step(float dt) {
    inner_->step(dt * speed_);
}

bool Speed::isDone() const {
    return inner_->isDone();
}

}  // namespace eng
