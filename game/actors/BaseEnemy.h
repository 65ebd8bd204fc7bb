#pragma once
// An obstacle standing on a map segment (kinds 1 to 7), drawn by the one
// obstacle armature "zhangaiwu"; the kinds differ by the animations they play.
//
// Lifetime: created by the segment from its "prop" object group and kept for
// the whole run: armed (idle animation, collider false) -> destroyed or
// disarmed (collider true) -> armed again by resume() when the segment
// scrolls in again. Never removed during a run; dest() does not hide it.
//
// Geometry: position = the armature's anchor (its centre) in the segment's
// space; getCurrentPoint(mapPos) is its point on screen. getSize is the
// kind's W x H at scale 1 times the scale. getRect is the body the hero's
// body is tested against (kinds 1, 2, 3, 5; 4 and, for a grown hero, 7 as
// well); getRectTop is the strip the hero's feet stomp (4, 6, 7).
//
// Points label: a character map child (z 10) created on first use, shown by
// font_action() when the obstacle is destroyed: it rises 100 px and fades in
// 1 s, then hides and fades back in while hidden.

#include <string>

#include "engine/armature/Armature.h"

class Cell;

namespace eng {
class LabelAtlas;
}

class BaseEnemy : public eng::Armature {
public:
    enum EnemyType { kDici = 1, kBrid, kFanQie, kShiRenHua, kWa, kMoGu, kShiTou };

    ~BaseEnemy() override;
    bool init() override;
    /// The armature by name, the frame-event handler, then initEmemy().
    bool init(const std::string& name) override;
    /// By name and parent bone: the parent bone is not used by obstacles.
    bool init(const std::string& name, eng::Bone* parentBone) override;

    virtual int getType() const { return type; }
    virtual void setType(int t) { type = t; }
    virtual bool getCollider() const { return collider; }
    virtual void setCollider(bool c) { collider = c; }
    /// Entering: idle animation, points label reset, armed, shown.
    virtual void initEmemy() {}
    /// Destroyed by a contact: points label (all but the mushroom), disarmed,
    /// destroyed animation. Stays visible.
    virtual void dest() {}
    /// The segment is used again: idle animation, armed, shown. (It takes the
    /// node's resume slot; the node's own resume of timers and actions runs too.)
    void resume() override {}
    /// The points label rises and fades.
    virtual void font_action();
    virtual void onFrameEvent(const std::string& event);
    /// W x H of the kind at scale 1 (any other kind 160 x 120), times the scale.
    virtual eng::Size getSize() const;
    /// Body rectangle on screen (per kind; see the table in the .cpp).
    virtual eng::Rect getRect(const eng::Vec2& mapPos) const;
    virtual eng::Vec2 getStatrPoint() const { return statrPoint; }
    virtual void setStatrPoint(const eng::Vec2& p) { statrPoint = p; }
    virtual bool getBridFly() const { return bridFly; }
    virtual void setBridFly(bool v) { bridFly = v; }
    virtual Cell* getcell() const { return cell; }
    virtual void setcell(Cell* c) { cell = c; }
    /// Top rectangle for stomping; empty in the base.
    virtual eng::Rect getRectTop(const eng::Vec2& mapPos) const;
    /// Creates the points label if needed, then hides and resets it.
    virtual void huifuSf() {}

    /// (mapPos.x + x, mapPos.y + y): the obstacle's point on screen.
    eng::Vec2 getCurrentPoint(const eng::Vec2& mapPos) const;
    /// The animation last started ("" before any).
    const std::string& getPlaying() const { return playing; }
    eng::LabelAtlas* getScoreFont() const { return scoreFont; }

    /// Plays `animation` with the data's own blend and loop.
    void play(const char* animation);

    BaseEnemy() = default;

protected:
    /// The label of the kind (font picture, text); `xDivisor` places it at
    /// (W / xDivisor, H / 10).
    void resetScoreFont(const char* font, const char* text, float xDivisor = 10.f);
    /// Disarms and plays `animation`; with `points` the label shows first.
    void destroyWith(const char* animation, bool points);
    /// Arms, shows and plays `animation` (a label in flight is reset).
    void armWith(const char* animation);

private:
    int type = 0;
    bool collider = false;
    eng::Vec2 statrPoint;
    bool bridFly = false;
    Cell* cell = nullptr;                  ///< not owned (the segment holds it)
    eng::LabelAtlas* scoreFont = nullptr;  ///< child
    std::string playing;
};
