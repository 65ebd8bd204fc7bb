#pragma once
// A collision rectangle of a map segment, in the segment's own space.
//
// `cellPoint` is the object's x and y as the tile map reports them; the run
// treats it as the rectangle's centre (getRect), while the landing and
// chaser tests read cell x / cell right = x + width and cell y / top =
// y + height directly. `yuanType` is the type the cell was loaded with;
// destroyed blocks (1007) get it back when their segment scrolls in again.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

class Cell : public eng::Ref {
public:
    enum CellType {
        kDiMian = 1000,      ///< "dimian": ground
        kJump1 = 1001,       ///< "jump1": block (landed on, blocks from the side)
        kEnemyBlock = 1002,  ///< made for stones, mushrooms and unknown enemies
        kFei = 1003,         ///< "fei": chaser marker, falls
        kMarker = 1004,      ///< any other name: chaser marker, jumps
        kShengLi = 1005,     ///< "shengli": finish line
        kQiao = 1006,        ///< "qiao": bridge, solid while the bridge layer shows
        kDestroyed = 1007,   ///< destroyed enemy block: matches no test
    };

    static Cell* create();
    static Cell* create(float x, float y, float width, float height);
    static Cell* create(float x, float y, float width, float height, CellType type);
    static Cell* create(const eng::Vec2& point, const eng::Size& size);
    static Cell* create(const eng::Vec2& point, const eng::Size& size, CellType type);

    bool init() { return true; }

    void setCell(float x, float y, float width, float height);

    virtual eng::Vec2 getCellPoint() const { return cellPoint; }
    virtual void setCellPoint(const eng::Vec2& p) { cellPoint = p; }
    virtual CellType getType() const { return type; }
    virtual void setType(CellType t) { type = t; }
    virtual CellType getYuanType() const { return yuanType; }
    virtual void setYuanType(CellType t) { yuanType = t; }
    virtual eng::Size getSize() const { return size; }
    virtual void setSize(const eng::Size& s) { size = s; }

    /// segmentPosition + cellPoint: the cell's point in the run scene.
    eng::Vec2 getCurrentPoint(const eng::Vec2& segmentPosition) const;
    /// The cell's rectangle in the run scene, centred on getCurrentPoint. For
    /// an enemy block (1002) only a strip 20 wide at its left side:
    /// (cx - w/2 - 10, cy - h/2, 20, h).
    eng::Rect getRect(const eng::Vec2& segmentPosition) const;

    Cell() = default;

private:
    eng::Vec2 cellPoint;
    eng::Size size;
    CellType type = kDiMian;
    CellType yuanType = kDiMian;
};
