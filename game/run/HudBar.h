#pragma once
// A progress bar of the HUD: track, fill and thumb pictures with a maximum
// and a value kept within [0, maximum] (as a slider control keeps it). The
// fill shows value / maximum of its width from the left; the thumb rides on
// the fill's end. Not touchable: the run sets its value.

#include "engine/scene/Sprite.h"

class HudBar : public eng::Node {
public:
    /// Pictures by file name (missing files draw nothing; the size then
    /// comes from `fallback`).
    static HudBar* create(const char* track, const char* fill, const char* thumb,
                          const eng::Size& fallback = eng::Size(400, 30));
    bool init(const char* track, const char* fill, const char* thumb, const eng::Size& fallback);

    void setMaximumValue(float m);
    float getMaximumValue() const { return maximum; }
    /// Clamped to [0, maximum].
    void setValue(float v);
    float getValue() const { return value; }
    /// Moves the thumb up by `dy` (the distance bar raises it by 5).
    void setThumbRaise(float dy);

    HudBar() = default;

private:
    void refresh();

    eng::Sprite* trackSprite = nullptr;
    eng::Sprite* fillSprite = nullptr;
    eng::Sprite* thumbSprite = nullptr;
    float maximum = 100.f;
    float value = 0.f;
    float thumbRaise = 0.f;
};
