#include "game/actors/BaseEnemy.h"

bool BaseEnemy::init() {
    if (!eng::Node::init()) return false;
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    return true;
}

eng::Size BaseEnemy::getSize() const {
    eng::Size s(160, 120);
    switch (type) {
        case kDici:
            s = eng::Size(100, 78);
            break;
        case kBrid:
            s = eng::Size(160, 120);
            break;
        case kFanQie:
            s = eng::Size(130, 137);
            break;
        case kShiRenHua:
            s = eng::Size(184, 207);
            break;
        case kWa:
            s = eng::Size(51, 87);
            break;
        case kMoGu:
            s = eng::Size(121, 105);
            break;
        case kShiTou:
            s = eng::Size(116, 113);
            break;
        default:
            break;
    }
    return eng::Size(s.width * getScaleX(), s.height * getScaleY());
}

eng::Vec2 BaseEnemy::getCurrentPoint(const eng::Vec2& mapPos) const {
    return eng::Vec2(mapPos.x + getPositionX(), mapPos.y + getPositionY());
}

eng::Rect BaseEnemy::getRect(const eng::Vec2& mapPos) const {
    const eng::Vec2 c = getCurrentPoint(mapPos);
    const eng::Size s = getSize();
    return eng::Rect(c.x - s.width / 2, c.y - s.height / 2, s.width, s.height);
}

eng::Rect BaseEnemy::getRectTop(const eng::Vec2& /*mapPos*/) const {
    return eng::Rect();
}

void BaseEnemy::dest() {
    collider = true;
}

void BaseEnemy::resume() {
    collider = false;
    setVisible(true);
}
