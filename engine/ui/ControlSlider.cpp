/*
 * Builds a horizontal slider from three pictures and maps between a point's x and a value. Touches
 * go through valueForLocation to setValue, while layout maps the value's fraction back to the
 * thumb's x and the length of the fill. The track's width is the scale in both directions, so the
 * thumb's centre lands under the finger within the track.
 */
#include "engine/ui/ControlSlider.h"

#include <algorithm>

#include "engine/base/Log.h"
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
        logWarning("ControlSlider: a picture is missing");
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
    // The midpoint on the left edge and a change rate along x alone make the bar grow from left to
    // right at full height.
    fill_->setMidpoint({0.f, 0.5f});
    fill_->setBarChangeRate({1.f, 0.f});
    fill_->setAnchorPoint({0.f, 0.5f});
    fill_->setPosition({0.f, size.height / 2});
    addChild(fill_);
    thumb_ = thumb;
    thumb_->setAnchorPoint({0.5f, 0.5f});
    thumb_->setPosition({0.f, size.height / 2});
    addChild(thumb_);

    initTouches();
    layout();
    return true;
}

// Sets just the thumb's x, so a y chosen by the caller survives value changes.
void ControlSlider::layout() {
    const float fraction = this->fraction();
    thumb_->setPositionX(fraction * getContentSize().width);
    fill_->setPercentage(fraction * 100.f);
}

float ControlSlider::valueForLocation(const Vec2& local) const {
    const float w = getContentSize().width;
    // Points beyond the ends give the end values, and a zero width gives the minimum instead of a
    // division by zero. With width 200, x 50 and a range of 0 to 10, the fraction is 0.25 and the
    // value 2.5.
    const float fraction = w > 0 ? std::clamp(local.x / w, 0.f, 1.f) : 0.f;
    return getMinimumValue() + fraction * (getMaximumValue() - getMinimumValue());
}

bool ControlSlider::touchBegan(Touch* touch) {
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    // The thumb can stick out past the track, so its box is joined in. Both rectangles are in the
    // slider's own space, as is local.
    const Rect area = Rect({0, 0}, getContentSize()).unionWithRect(thumb_->getBoundingBox());
    if (!area.containsPoint(local)) return false;
    setValue(valueForLocation(local));
    return true;
}

void ControlSlider::touchMoved(Touch* touch) {
    // No area test here: once claimed, the touch keeps steering the value even when the finger
    // leaves the slider.
    setValue(valueForLocation(convertToNodeSpace(touch->getLocation())));
}

void ControlSlider::valueChanged() {
    if (onChanged_) onChanged_(this, getValue());
}

}  // namespace eng
