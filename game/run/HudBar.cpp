/*
 * Draws a value as a horizontally scaled picture with a marker at its end. Each setter stores its
 * number and ends in refresh(), which derives the scale and the marker position from maximum,
 * value and thumbRaise, so the pictures never need to be read back.
 */
#include "game/run/HudBar.h"

#include <algorithm>

#include "game/run/RunSprites.h"

HudBar* HudBar::create(const char* track, const char* fill, const char* thumb,
                       const eng::Size& fallback) {
    auto* b = new HudBar();
    if (b->init(track, fill, thumb, fallback)) {
        b->autorelease();
        return b;
    }
    delete b;
    return nullptr;
}

bool HudBar::init(const char* track, const char* fill, const char* thumb,
                  const eng::Size& fallback) {
    if (!eng::Node::init()) return false;
    trackSprite = RunSprites::file(track, fallback);
    fillSprite = RunSprites::file(fill, fallback);
    thumbSprite = RunSprites::file(thumb, eng::Size(1, 1));
    if (!trackSprite || !fillSprite || !thumbSprite) return false;
    const eng::Size size = trackSprite->getContentSize();
    setContentSize(size);
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    trackSprite->setPosition(size.width / 2, size.height / 2);
    fillSprite->setAnchorPoint(eng::Vec2(0, 0.5f));
    // Centres the fill while keeping its left edge fixed: a 380 wide fill in a 400 wide track
    // starts at x 10.
    fillSprite->setPosition((size.width - fillSprite->getContentSize().width) / 2, size.height / 2);
    addChild(trackSprite, 0);
    addChild(fillSprite, 1);
    addChild(thumbSprite, 2);
    refresh();
    return true;
}

void HudBar::setMaximumValue(float m) {
    maximum = m;
    // Clamps the old value again, since it may exceed a smaller maximum.
    setValue(value);
}

void HudBar::setValue(float v) {
    // std::clamp needs its low bound not above the high one, so a negative maximum counts as 0.
    value = std::clamp(v, 0.f, std::max(maximum, 0.f));
    refresh();
}

void HudBar::setThumbRaise(float dy) {
    thumbRaise = dy;
    refresh();
}

void HudBar::refresh() {
    // The setters may run before init() has made the pictures.
    if (!fillSprite) return;
    const float f = maximum > 0.f ? value / maximum : 0.f;
    fillSprite->setScaleX(f);
    const float fillW = fillSprite->getContentSize().width;
    thumbSprite->setPosition(fillSprite->getPositionX() + fillW * f,
                             getContentSize().height / 2 + thumbRaise);
}
