/*
 * Builds cells and places their rectangle in the run scene. Every create overload ends in create()
 * and setCell, and getRect goes through getCurrentPoint, so the segment offset is added in one
 * place.
 */
#include "game/actors/Cell.h"

Cell* Cell::create() {
    return eng::createWith<Cell>();
}

Cell* Cell::create(float x, float y, float width, float height) {
    Cell* c = create();
    if (c) c->setCell(x, y, width, height);
    return c;
}

// Sets both types together, so a block later marked destroyed still knows its loaded type. The
// overloads without a type leave both at kDiMian.
Cell* Cell::create(float x, float y, float width, float height, CellType type) {
    Cell* c = create(x, y, width, height);
    if (c) {
        c->setType(type);
        c->setYuanType(type);
    }
    return c;
}

Cell* Cell::create(const eng::Vec2& point, const eng::Size& size) {
    return create(point.x, point.y, size.width, size.height);
}

Cell* Cell::create(const eng::Vec2& point, const eng::Size& size, CellType type) {
    return create(point.x, point.y, size.width, size.height, type);
}

void Cell::setCell(float x, float y, float width, float height) {
    cellPoint = eng::Vec2(x, y);
    size = eng::Size(width, height);
}

eng::Vec2 Cell::getCurrentPoint(const eng::Vec2& segmentPosition) const {
    return segmentPosition + cellPoint;
}

eng::Rect Cell::getRect(const eng::Vec2& segmentPosition) const {
    const eng::Vec2 c = getCurrentPoint(segmentPosition);
    const float w = size.width;
    const float h = size.height;
    // Example: centre x 300 and width 80 give x 250 to 270, straddling the left edge at 260.
    if (type == kEnemyBlock) return eng::Rect(c.x - w / 2 - 10, c.y - h / 2, 20, h);
    return eng::Rect(c.x - w / 2, c.y - h / 2, w, h);
}
