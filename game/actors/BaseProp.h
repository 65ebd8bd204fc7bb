#pragma once
// A collectable of the run: coin or star, power-up, or throwable item.
//
// Map props live in their segment (child at drawing order 10, retained in
// its prop list) and are reset with regani() each time the segment scrolls
// in again; item-bar props belong to the run scene. Positions: x and y are in
// the parent's space; getCurrentPoint/getRect give the on-screen place for a
// prop that lives in a segment (the segment's y is taken as 0).

#include <string>

#include "engine/scene/Sprite.h"

class MyTiledMap;

class BaseProp : public eng::Sprite {
public:
    enum PropType {
        kStar = 10000,     ///< coin or star ("xingxing" and unknown names)
        kCoin = 10001,     ///< coin or star, worth its points only
        kMagnet = 10002,   ///< "citie"
        kShield = 10003,   ///< "dun"
        kSpinach = 10004,  ///< "bocai": sprint
        kGrow = 10005,     ///< "jisu"
        kBanana = 10006,   ///< "xiangjiao": thrown at the chaser
        kThorn = 10007,    ///< "canger": thrown at the chaser
        kBucket = 10008,   ///< item bar only
    };

    static BaseProp* create();
    static BaseProp* create(const std::string& file);
    /// Null when the atlas frame is unknown.
    static BaseProp* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual int getType() const { return type; }
    virtual void setType(int t) { type = t; }
    virtual int getYuanType() const { return yuanType; }
    virtual void setYuanType(int t) { yuanType = t; }
    virtual bool getCollider() const { return collider; }
    virtual void setCollider(bool c) { collider = c; }
    virtual eng::Vec2 getStatrPoint() const { return statrPoint; }
    virtual void setStatrPoint(const eng::Vec2& p) { statrPoint = p; }
    virtual std::string getYuanImage() const { return yuanImage; }
    virtual void setYuanImage(const std::string& s) { yuanImage = s; }
    int getScore() const { return score; }
    void setScore(int s) { score = s; }

    /// (map.x + x, y): the prop's point on screen, `map` being its segment.
    eng::Vec2 getCurrentPoint(eng::Node* map) const;
    /// The unscaled content rectangle centred on getCurrentPoint(map).
    eng::Rect getRect(eng::Node* map) const;

    /// Collected: marks it collided, hides it, adds its score and starts its
    /// power-up by notification (spinach, magnet, shield, grow).
    void collderHou(bool bonus);
    /// Adds the score to the run score (with the bonus: truncated
    /// (run score + points) + points x 0.05), then posts "addScore".
    void sendScore(bool bonus);
    /// One magnet step: x += dx * k * 5, y += dy * k * 12.
    void moveByRole(float dx, float dy, float k);

    /// Thrown from the hero's hand, for a prop picked up in its segment: it is
    /// moved to the hero's position in the segment's space and arcs 200 px
    /// back onto the cell below it.
    void luodi(const eng::Vec2& heroPos);
    /// Thrown from the item bar (the prop is a child of the run scene): moved
    /// by heroPos from its creation place, arcs onto the cell of `map` under
    /// it, then scrolls with the map and removes itself past x = -100.
    void luodi(const eng::Vec2& heroPos, eng::Ref* map);
    /// One step of the bucket's flight: x += (tx - x) * 0.2, y += (ty - y) * 0.4,
    /// rotation + 45 degrees.
    void shuitongMove(const eng::Vec2& target);

    /// Back to its placed state: start point, type, picture, score, shown.
    void regani();
    void regainType();
    /// A pet's errand: a random power-up or item in its place (type 10001 + r).
    void randomChangeType();
    /// A pet's errand: a big gold coin worth 200.
    void jinbiDa();

    /// Shows the atlas frame `name` (ignored when unknown).
    void setPicture(const std::string& name);

    BaseProp() = default;
    ~BaseProp() override = default;

private:
    /// The item-bar prop's scroll step after landing.
    void move_update(float dt);
    /// Index of the first cell of `map` whose span [x, x + width] holds `x`
    /// (segment space), or -1.
    static int landingCell(MyTiledMap* map, float x);
    void flyTo(const eng::Vec2& from, float landingTop, bool scrollAfter);

    int type = kSpinach;
    int yuanType = kSpinach;
    bool collider = false;
    eng::Vec2 statrPoint;
    std::string yuanImage;
    int score = 0;
};
