#pragma once
// ControlSlider: a horizontal bar with a fill and a thumb.
//
// Pictures: the track (background), the fill (shown from the left edge up to
// the value, as a bar progress timer over the track) and the thumb (centred
// on the value's point of the track). Each picture name is a sprite frame of
// the frame cache when one is registered under it, otherwise a picture file.
//
// Geometry: content size = the track's; anchor (0.5, 0.5). The thumb's x is
// value's fraction of the track's width; its y starts at half the track's
// height and is the caller's to change (getThumbSprite()->setPositionY).
//
// Value: always within [minimumValue, maximumValue] (setting a bound moves the
// other one if they would cross and re-clamps the value). The call-back runs
// when the value changes, by touch or by setValue.
//
// Touches: only when enabled and touchable. A began on the track or the thumb
// claims (and swallows) the touch and moves the value there; moving and
// ending follow the finger along x.

#include <functional>
#include <string>

#include "engine/scene/Sprite.h"
#include "engine/ui/RangeControl.h"

namespace eng {

class ProgressTimer;

class ControlSlider : public RangeControl {
public:
    using ValueChangedCallback = std::function<void(ControlSlider* slider, float value)>;

    static ControlSlider* create(const std::string& track, const std::string& fill,
                                 const std::string& thumb);
    /// Null when any sprite is null.
    static ControlSlider* create(Sprite* track, Sprite* fill, Sprite* thumb);
    bool initWithSprites(Sprite* track, Sprite* fill, Sprite* thumb);

    void setValueChangedCallback(ValueChangedCallback cb) { onChanged_ = std::move(cb); }

    Sprite* getBackgroundSprite() const { return track_; }
    ProgressTimer* getProgressTimer() const { return fill_; }
    Sprite* getThumbSprite() const { return thumb_; }

    /// The value for a point in the slider's space (x only), clamped.
    float valueForLocation(const Vec2& local) const;

    ControlSlider() = default;

protected:
    void layout() override;
    void valueChanged() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;

private:
    Sprite* track_ = nullptr;  // children
    ProgressTimer* fill_ = nullptr;
    Sprite* thumb_ = nullptr;
    ValueChangedCallback onChanged_;
};

}  // namespace eng
