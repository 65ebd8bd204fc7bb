/*
 * Builds a dial from three pictures and turns finger movement around its centre into value
 * changes. touchBegan records the starting point in lastLocal_; touchMoved measures the angle from
 * there to the new point, moves lastLocal_ along and hands the scaled turn to setValue. layout
 * goes the other way and draws the current fraction as a radial sweep and a thumb rotation.
 */
#include "engine/ui/ControlPotentiometer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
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

// Returns null when init fails. On success the dial is autoreleased, so the caller must retain it
// or add it to a parent to keep it.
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
        logWarning("ControlPotentiometer: a picture is missing");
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
    initTouches();
    // layout uses progress_ and thumb_ without a null check, so it has to come after both are set.
    layout();
    return true;
}

void ControlPotentiometer::layout() {
    const float fraction = this->fraction();
    progress_->setPercentage(fraction * 100.f);
    thumb_->setRotation(fraction * 360.f);
}

// Cross and dot product give the signed angle without normalising the vectors. From (0,1) to (1,0)
// about the origin, cross is -1 and dot is 0, so atan2 gives -90 degrees and the negation makes it
// 90 clockwise.
float ControlPotentiometer::angleBetween(const Vec2& centre, const Vec2& from, const Vec2& to) {
    const Vec2 a = from - centre, b = to - centre;
    const float cross = a.x * b.y - a.y * b.x;  // > 0: anticlockwise (y up)
    const float dot = a.x * b.x + a.y * b.y;
    return -std::atan2(cross, dot) * 180.f / 3.14159265358979f;
}

bool ControlPotentiometer::touchBegan(Touch* touch) {
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    const Size s = getContentSize();
    const Vec2 centre(s.width / 2, s.height / 2);
    // The radius is half the shorter side: a 100 by 80 track accepts touches up to 40 from its
    // centre, and its corners are left to others.
    if (local.distance(centre) > std::min(s.width, s.height) / 2) return false;
    lastLocal_ = local;
    return true;
}

void ControlPotentiometer::touchMoved(Touch* touch) {
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    const Size s = getContentSize();
    const Vec2 centre(s.width / 2, s.height / 2);
    // Too close to the centre the angle is noise.
    if (local.distance(centre) < 1.f || lastLocal_.distance(centre) < 1.f) {
        lastLocal_ = local;
        return;
    }
    const float turned = angleBetween(centre, lastLocal_, local);
    // Moving the reference point along means that each move adds just its own small turn, so a
    // finger can go past half a circle without the angle flipping sign.
    lastLocal_ = local;
    // With a range of 0 to 100, a quarter turn clockwise adds 90 / 360 * 100 = 25.
    setValue(getValue() + turned / 360.f * (getMaximumValue() - getMinimumValue()));
}

void ControlPotentiometer::valueChanged() {
    if (onChanged_) onChanged_(this, getValue());
}

}  // namespace eng
