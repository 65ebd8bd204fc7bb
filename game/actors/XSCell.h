#pragma once
// A hint cell of the tutorial map: an invisible rectangle of the object group
// "xs" of a segment (it lives with the segments that read it; the tutorial
// run, game/tutorial/, acts on it). When the hero's body first meets it, the tutorial run
// pauses and shows the hint of its type (XSYDScene); `collider` records that
// it has fired, and nothing resets it, so each hint fires once per tutorial
// even when its segment scrolls in again.
//
// `XSCellPoint` is the object's x and y in its segment's space, taken as the
// rectangle's centre (getRect), as the run does for its collision cells.

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

class XSCell : public eng::Ref {
public:
    enum XSCellType {
        kNone = -1,  ///< no hint (an object name the tutorial does not know)
        kJump = 0,   ///< "jump": the jump button
        kJump2 = 1,  ///< "jump2": the double jump
        kFei = 2,    ///< "fei": the fly button and the flying stretch
        kFei1 = 3,   ///< "fei1": the end of the jump lesson
        kDj = 4,     ///< "dj": the item bar
        kJn = 5,     ///< "jn": the skill button
    };

    static XSCell* create();
    static XSCell* create(float x, float y, float width, float height);
    static XSCell* create(float x, float y, float width, float height, XSCellType type);
    static XSCell* create(const eng::Vec2& point, const eng::Size& size);
    static XSCell* create(const eng::Vec2& point, const eng::Size& size, XSCellType type);

    bool init() { return true; }
    ~XSCell() override = default;

    /// The hint type of an "xs" object name; kNone for a name it does not know.
    static XSCellType typeForName(const std::string& name);

    virtual eng::Vec2 getXSCellPoint() const { return XSCellPoint; }
    virtual void setXSCellPoint(const eng::Vec2& p) { XSCellPoint = p; }
    virtual XSCellType getType() const { return type; }
    virtual void setType(XSCellType t) { type = t; }
    virtual XSCellType getYuanType() const { return yuanType; }
    virtual void setYuanType(XSCellType t) { yuanType = t; }
    virtual eng::Size getSize() const { return size; }
    virtual void setSize(const eng::Size& s) { size = s; }
    virtual bool getCollider() const { return collider; }
    virtual void setCollider(bool c) { collider = c; }

    void setXSCell(float x, float y, float width, float height);
    /// mapPos + XSCellPoint: the cell's point in the run scene.
    eng::Vec2 getCurrentPoint(const eng::Vec2& mapPos) const;
    /// The rectangle of the cell's size centred on getCurrentPoint(mapPos).
    eng::Rect getRect(const eng::Vec2& mapPos) const;

    XSCell() = default;

private:
    eng::Vec2 XSCellPoint;
    XSCellType type = kNone;
    XSCellType yuanType = kNone;
    eng::Size size;
    bool collider = false;
};
