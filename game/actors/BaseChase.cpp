#include "game/actors/BaseChase.h"

namespace {
constexpr float kBox = 85.f;
}

bool BaseChase::init() {
    if (!eng::Node::init()) return false;
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    setContentSize(eng::Size(kBox, kBox));
    return true;
}

eng::Size BaseChase::getSize() const {
    return eng::Size(kBox * getScaleX(), kBox * getScaleY());
}

eng::Rect BaseChase::getRect() const {
    const eng::Size s = getSize();
    return eng::Rect(getPositionX() - s.width / 2, getPositionY() - s.height / 2, s.width,
                     s.height);
}
