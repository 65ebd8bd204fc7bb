/*
 * Drives a node's position, scale and rotation from a progress value t. For each action,
 * startWithTarget records the node's current state and update(t) works from that record, so it has
 * to run before the first update. MoveBy and BezierBy also remember the position they last wrote
 * and carry on from wherever the node has been moved since; the other actions work from the
 * recorded start alone. Copies and reversed actions are built from the configured values through
 * create, so they share no running state with the action they came from.
 */
#include "engine/actions/ActionTransform.h"

#include "engine/scene/Node.h"

namespace eng {
namespace {
// Returns b itself at the end because a + (b - a) can round: with a = 1e8 and b = 1 it gives 0 in
// float. Values of t above 1 also give b.
float lerp(float a, float b, float t) {
    return t >= 1.f ? b : a + (b - a) * t;
}
Vec2 lerp(const Vec2& a, const Vec2& b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}
}  // namespace

// --- MoveBy / MoveTo -------------------------------------------------------------

MoveBy* MoveBy::create(float seconds, const Vec2& delta) {
    return createWith<MoveBy>(seconds, delta);
}
bool MoveBy::init(float seconds, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(seconds);
}
MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}
// Negates only the offset. The new action starts from wherever the node is at that time, so it
// leads back to the old place only when run after this one.
MoveBy* MoveBy::reverse() const {
    return create(duration_, -delta_);
}

// Making previous_ equal to start_ lets the first update see no outside movement.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

// Example on one axis: from 0 with a delta of 100, t = 0.5 writes 50. If something else then moves
// the node to 60, the next step shifts start_ by 10 and t = 1 ends at 110. Two of these on one
// node add up in this way.
void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever else moved the node since the last step shifts our path too.
    start_ += target_->getPosition() - previous_;
    Vec2 p = t >= 1.f ? start_ + delta_ : start_ + delta_ * t;
    target_->setPosition(p);
    // Has to be the position just written, or the next step would count our own movement as
    // someone else's.
    previous_ = p;
}

MoveTo* MoveTo::create(float seconds, const Vec2& position) {
    return createWith<MoveTo>(seconds, position);
}
bool MoveTo::init(float seconds, const Vec2& position) {
    end_ = position;
    return initWithDuration(seconds);
}
MoveTo* MoveTo::clone() const {
    return create(duration_, end_);
}

// The start is read here and not at creation, so an action made early still begins where the node
// is when it runs.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

// Sets a point on the line fixed at the start; movement from elsewhere between steps is
// overwritten.
void MoveTo::update(float t) {
    if (target_) target_->setPosition(lerp(start_, end_, t));
}

// --- ScaleTo / ScaleBy -----------------------------------------------------------

ScaleTo* ScaleTo::create(float seconds, float scale) {
    return create(seconds, scale, scale);
}
ScaleTo* ScaleTo::create(float seconds, float scaleX, float scaleY) {
    return createWith<ScaleTo>(seconds, scaleX, scaleY);
}
bool ScaleTo::init(float seconds, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(seconds);
}
ScaleTo* ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}

// Each axis has its own start and end, so a node with unequal scales reaches both targets at the
// same time.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float seconds, float factor) {
    return create(seconds, factor, factor);
}
ScaleBy* ScaleBy::create(float seconds, float factorX, float factorY) {
    return createWith<ScaleBy>(seconds, factorX, factorY);
}
// The factors passed to ScaleTo::init only fill endX_ and endY_ until startWithTarget computes the
// real end scales.
bool ScaleBy::init(float seconds, float factorX, float factorY) {
    factorX_ = factorX;
    factorY_ = factorY;
    return ScaleTo::init(seconds, factorX, factorY);
}
// Copies the factors, since after a start endX_ and endY_ hold results worked out for one
// particular node.
ScaleBy* ScaleBy::clone() const {
    return create(duration_, factorX_, factorY_);
}
// Uses the inverse factors: 2 becomes 0.5. A zero factor has no inverse, so the result is then
// null and callers have to check for it.
ScaleBy* ScaleBy::reverse() const {
    if (factorX_ == 0.f || factorY_ == 0.f) return nullptr;
    return create(duration_, 1.f / factorX_, 1.f / factorY_);
}

// The base call comes first because it reads startX_ and startY_. A node at scale 1.5 with factor
// 2 gets the end scale 3, and the inherited ScaleTo::update does the rest.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

// --- RotateTo / RotateBy ---------------------------------------------------------

RotateTo* RotateTo::create(float seconds, float degrees) {
    return createWith<RotateTo>(seconds, degrees);
}
bool RotateTo::init(float seconds, float degrees) {
    end_ = degrees;
    return initWithDuration(seconds);
}
RotateTo* RotateTo::clone() const {
    return create(duration_, end_);
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
// Going from 350 to 10 degrees passes 180 at t = 0.5, a turn of 340 degrees backwards.
void RotateTo::update(float t) {
    if (target_) target_->setRotation(lerp(start_, end_, t));
}

RotateBy* RotateBy::create(float seconds, float degrees) {
    return createWith<RotateBy>(seconds, degrees);
}
bool RotateBy::init(float seconds, float degrees) {
    delta_ = degrees;
    return initWithDuration(seconds);
}
RotateBy* RotateBy::clone() const {
    return create(duration_, delta_);
}
RotateBy* RotateBy::reverse() const {
    return create(duration_, -delta_);
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
// The sum is not reduced to one turn: a start of 90 and a delta of 720 end at 810, so several full
// turns are possible.
void RotateBy::update(float t) {
    if (target_) target_->setRotation(t >= 1.f ? start_ + delta_ : start_ + delta_ * t);
}

// --- BezierBy / BezierTo ---------------------------------------------------------

Vec2 BezierBy::pointAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float t) {
    float u = 1.f - t;
    // The weights of the four points add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and
    // 0.125.
    float a = u * u * u, b = 3.f * u * u * t, c = 3.f * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

BezierBy* BezierBy::create(float seconds, const BezierConfig& config) {
    return createWith<BezierBy>(seconds, config);
}
bool BezierBy::init(float seconds, const BezierConfig& config) {
    config_ = config;
    return initWithDuration(seconds);
}
BezierBy* BezierBy::clone() const {
    return create(duration_, config_);
}

BezierBy* BezierBy::reverse() const {
    // Seen from the end point, the curve runs back through the control points
    // in the opposite order.
    BezierConfig r;
    // On one axis, control points 10 and 30 with the end at 40 become -10 and -30 with the end at
    // -40.
    r.controlPoint1 = config_.controlPoint2 - config_.endPosition;
    r.controlPoint2 = config_.controlPoint1 - config_.endPosition;
    r.endPosition = -config_.endPosition;
    return create(duration_, r);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

// Follows outside movement as MoveBy::update does. The curve is evaluated from the origin because
// config_ is relative to start_, which is added afterwards.
void BezierBy::update(float t) {
    if (!target_) return;
    start_ += target_->getPosition() - previous_;
    Vec2 p = t >= 1.f ? start_ + config_.endPosition
                      : start_ + pointAt({0.f, 0.f}, config_.controlPoint1, config_.controlPoint2,
                                         config_.endPosition, t);
    target_->setPosition(p);
    previous_ = p;
}

BezierTo* BezierTo::create(float seconds, const BezierConfig& config) {
    return createWith<BezierTo>(seconds, config);
}
// The given points are kept in absolute_ because startWithTarget overwrites config_ with relative
// ones.
bool BezierTo::init(float seconds, const BezierConfig& config) {
    absolute_ = config;
    return BezierBy::init(seconds, config);
}
// Has to copy absolute_: once started, config_ is relative to this node's start position.
BezierTo* BezierTo::clone() const {
    return create(duration_, absolute_);
}

// The base call sets start_, which the subtractions need: a start of 100 and an end of 250 give a
// relative end of 150. Working from absolute_ every time lets the action be started again from
// another place.
void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    config_.controlPoint1 = absolute_.controlPoint1 - start_;
    config_.controlPoint2 = absolute_.controlPoint2 - start_;
    config_.endPosition = absolute_.endPosition - start_;
}

// Outside movement shifts the curve along the way through BezierBy::update, but the last step
// still lands on the end position as given.
void BezierTo::update(float t) {
    if (!target_) return;
    if (t >= 1.f) {
        target_->setPosition(absolute_.endPosition);
        previous_ = absolute_.endPosition;
        return;
    }
    BezierBy::update(t);
}

}  // namespace eng
