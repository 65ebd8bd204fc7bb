#pragma once
// ControlPotentiometer: a dial. Pictures: the track (the dial's face), the
// progress (a radial progress timer over it, swept clockwise from twelve
// o'clock to the value) and the thumb (centred, turned by the value: the
// whole range is one full turn clockwise). Picture names are sprite frames of
// the frame cache when registered, otherwise picture files.
//
// Value: within [minimumValue, maximumValue]; the call-back runs when it
// changes. Touches (when enabled and touchable): a began inside the dial's
// circle claims (and swallows) the touch; each move adds the angle the finger
// turned about the centre (clockwise = up), one full turn = the whole range.

#include <functional>
#include <string>

#include "engine/scene/Sprite.h"
#include "engine/ui/RangeControl.h"

namespace eng {

class ProgressTimer;

class ControlPotentiometer : public RangeControl {
public:
    using ValueChangedCallback = std::function<void(ControlPotentiometer* dial, float value)>;

    static ControlPotentiometer* create(const std::string& track, const std::string& progress,
                                        const std::string& thumb);
    static ControlPotentiometer* create(Sprite* track, Sprite* progress, Sprite* thumb);
    bool initWithSprites(Sprite* track, Sprite* progress, Sprite* thumb);

    void setValueChangedCallback(ValueChangedCallback cb) { onChanged_ = std::move(cb); }

    Sprite* getTrackSprite() const { return track_; }
    ProgressTimer* getProgressTimer() const { return progress_; }
    Sprite* getThumbSprite() const { return thumb_; }

    /// Degrees clockwise from `from` to `to` seen from `centre`, in (-180, 180].
    static float angleBetween(const Vec2& centre, const Vec2& from, const Vec2& to);

    ControlPotentiometer() = default;

protected:
    void layout() override;
    void valueChanged() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;

private:
    Sprite* track_ = nullptr;  // children
    ProgressTimer* progress_ = nullptr;
    Sprite* thumb_ = nullptr;
    Vec2 lastLocal_;
    ValueChangedCallback onChanged_;
};

}  // namespace eng
