#pragma once
// An obstacle standing on a map segment (kinds 1 to 7).
//
// PENDING (enemies issue): this is the part of the enemy that the segment
// and the run scene call today — kind, size, solid cell link, reset, the
// disarmed flag and the body rectangle. The armature, animations, points
// label, the bird's hover and swoop and the per-kind rectangles are added
// with the enemies.

#include "engine/scene/Node.h"

class Cell;

class BaseEnemy : public eng::Node {
public:
    enum EnemyType { kDici = 1, kBrid, kFanQie, kShiRenHua, kWa, kMoGu, kShiTou };

    bool init() override;

    virtual int getType() const { return type; }
    virtual void setType(int t) { type = t; }
    virtual bool getCollider() const { return collider; }
    virtual void setCollider(bool c) { collider = c; }
    virtual eng::Vec2 getStatrPoint() const { return statrPoint; }
    virtual void setStatrPoint(const eng::Vec2& p) { statrPoint = p; }
    virtual Cell* getcell() const { return cell; }
    virtual void setcell(Cell* c) { cell = c; }

    /// W x H of the kind at scale 1 (any other kind 160 x 120), times the scale.
    virtual eng::Size getSize() const;
    /// (mapPos.x + x, mapPos.y + y).
    eng::Vec2 getCurrentPoint(const eng::Vec2& mapPos) const;
    /// Body rectangle centred on the enemy (per-kind shapes come with the enemies).
    virtual eng::Rect getRect(const eng::Vec2& mapPos) const;
    /// Top rectangle for stomping; empty in the base.
    virtual eng::Rect getRectTop(const eng::Vec2& mapPos) const;

    /// Destroyed by a contact: disarmed (stays in its segment).
    virtual void dest();
    /// The segment is used again: armed and shown.
    virtual void resume();

    BaseEnemy() = default;

private:
    int type = 0;
    bool collider = false;
    eng::Vec2 statrPoint;
    Cell* cell = nullptr;  ///< not owned (the segment holds it)
};
