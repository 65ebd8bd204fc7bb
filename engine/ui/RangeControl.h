#pragma once
// RangeControl: what the slider and the dial share — a value kept within
// [minimumValue, maximumValue], enabled and touchable flags, and one
// swallowing touch listener registered while the control is on the stage.
//
// Value: setting a bound moves the other one if they would cross and
// re-clamps the value; `valueChanged()` runs after every change (by touch or
// by setValue), with the control kept alive during it. Subclasses place their
// pictures for the current value in `layout()` and read touches in
// `touchBegan`/`touchMoved` (ended is a last move); touches reach them only
// while the control is enabled and touchable.

#include "engine/scene/Node.h"

namespace eng {

class EventListener;
class EventListenerTouchOneByOne;
class Touch;

class RangeControl : public Node {
public:
    ~RangeControl() override;

    void setMinimumValue(float v);
    void setMaximumValue(float v);
    float getMinimumValue() const { return min_; }
    float getMaximumValue() const { return max_; }
    /// Clamped into [minimum, maximum].
    void setValue(float v);
    float getValue() const { return value_; }

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    /// Whether touches move the value (independent of enabled).
    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    bool isTouchEnabled() const { return touchEnabled_; }
    /// The control's touch listener (registered while the control is on the stage).
    EventListener* getTouchListener() const;

    void onEnter() override;
    void onExit() override;
    /// Left and Right step the value by a tenth of the range while focused.
    bool onFocusArrow(KeyCode arrow) override;

protected:
    /// Creates the touch listener; call once from the subclass's init.
    void initTouches();
    /// The value's fraction of the range (0 when the range is empty).
    float fraction() const;

    virtual void layout() = 0;
    virtual void valueChanged() = 0;
    /// True claims (and swallows) the touch.
    virtual bool touchBegan(Touch* touch) = 0;
    virtual void touchMoved(Touch* touch) = 0;

private:
    float min_ = 0.f, max_ = 1.f, value_ = 0.f;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    EventListenerTouchOneByOne* listener_ = nullptr;  // retained
};

}  // namespace eng
