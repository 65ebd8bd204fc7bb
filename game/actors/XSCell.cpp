/*
 * Holds a hint's rectangle and type and places it in the run scene: the stored point is relative
 * to the segment, so position queries take the segment's current position. The create overloads
 * all end in the plain create().
 */
#include "game/actors/XSCell.h"

#include <string>

XSCell* XSCell::create() {
    return eng::createWith<XSCell>();
}

XSCell* XSCell::create(float x, float y, float width, float height) {
    XSCell* c = create();
    if (c) c->setXSCell(x, y, width, height);
    return c;
}

XSCell* XSCell::create(float x, float y, float width, float height, XSCellType type) {
    XSCell* c = create(x, y, width, height);
    // type and yuanType start out equal; the overloads without a type leave both at kNone.
    if (c) {
        c->setType(type);
        c->setYuanType(type);
    }
    return c;
}

XSCell* XSCell::create(const eng::Vec2& point, const eng::Size& size) {
    return create(point.x, point.y, size.width, size.height);
}

XSCell* XSCell::create(const eng::Vec2& point, const eng::Size& size, XSCellType type) {
    return create(point.x, point.y, size.width, size.height, type);
}

// Names must match exactly, including case.
XSCell::XSCellType XSCell::typeForName(const std::string& name) {
    if (name == "jump") return kJump;
    if (name == "jump2") return kJump2;
    if (name == "fei") return kFei;
    if (name == "fei1") return kFei1;
    if (name == "dj") return kDj;
    if (name == "jn") return kJn;
    return kNone;
}

void XSCell::setXSCell(float x, float y, float width, float height) {
    XSCellPoint = eng::Vec2(x, y);
    size = eng::Size(width, height);
}

eng::Vec2 XSCell::getCurrentPoint(const eng::Vec2& mapPos) const {
    return mapPos + XSCellPoint;
}

eng::Rect XSCell::getRect(const eng::Vec2& mapPos) const {
    const eng::Vec2 c = getCurrentPoint(mapPos);
    // Shifts from centre to corner: point (100, 50), size 40 x 20 and a map at (500, 0) give
    // centre (600, 50) and a rectangle starting at (580, 40).
    return eng::Rect(c.x - size.width / 2, c.y - size.height / 2, size.width, size.height);
}
