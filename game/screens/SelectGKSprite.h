#pragma once
// One chapter card of the level select's carousel: four cards in a ring
// (NextSprite to the right, preSprite to the left), the one in the middle
// has Check set. Its card index MGk (0 to 3) equals its tag; card 3 is the
// coming-soon card (Qidai). A locked card shows the lock "gs6.png" centred.
//
// Rotating (left_crile / right_crile) is called on the middle card and
// moves every card to a neighbour's resting position (StartPoint) over
// kMoveTime seconds (at once when `immediate`); side cards end at kSmall,
// the new middle card at kLarge. Positions are in the parent's space.
//
// Keys and pad: the middle card is the one that takes the focus; while it
// has it, Left and Right turn the ring as a swipe would (the left or right
// neighbour comes to the middle) and `onTurned` is told.

#include <functional>
#include <string>

#include "engine/scene/Sprite.h"

class SelectGKSprite : public eng::Sprite {
public:
    static constexpr float kSmall = 0.7f;
    static constexpr float kLarge = 1.0f;
    static constexpr float kMoveTime = 0.2f;
    static constexpr float kRegTime = 0.1f;

    /// A card showing sprite frame (or picture) `frame`; never null unless
    /// allocation fails (a missing picture gives an empty card).
    static SelectGKSprite* create(const std::string& frame);
    bool initCard(const std::string& frame);

    /// The right neighbour comes to the middle (a swipe to the left).
    void left_crile(int length, bool immediate);
    /// The left neighbour comes to the middle (a swipe to the right).
    void right_crile(int length, bool immediate);
    /// Starting here and following right neighbours, `length` cards move by
    /// (-dx, 0) over kRegTime.
    void left_reg(float dx, int length);

    SelectGKSprite* getNextSprite() const { return NextSprite; }
    void setNextSprite(SelectGKSprite* s) { NextSprite = s; }
    SelectGKSprite* getpreSprite() const { return preSprite; }
    void setpreSprite(SelectGKSprite* s) { preSprite = s; }
    bool getCheck() const { return Check; }
    /// The middle card (also the one that takes the focus).
    void setCheck(bool v);
    bool onFocusArrow(eng::KeyCode arrow) override;
    /// Called after Left or Right turned the ring from this card.
    std::function<void()> onTurned;
    eng::Vec2 getStartPoint() const { return StartPoint; }
    void setStartPoint(const eng::Vec2& p) { StartPoint = p; }
    eng::Vec2 getCurrentPoint() const { return CurrentPoint; }
    void setCurrentPoint(const eng::Vec2& p) { CurrentPoint = p; }
    int getMGk() const { return MGk; }
    void setMGk(int v) { MGk = v; }
    bool getQidai() const { return Qidai; }
    void setQidai(bool v) { Qidai = v; }
    /// Shows or hides the lock overlay.
    void setLock(bool locked);
    bool isLock() const { return locked; }
    eng::Sprite* getLockSprite() const { return lockSprite; }

    SelectGKSprite() = default;

private:
    /// Whether this card and every card `length` steps either way is linked.
    bool linked(int length) const;
    /// Moves to `target` and scales to `scale` over `d` (at once when 0).
    void moveTo(const eng::Vec2& target, float scale, float d);

    // The ring links are weak: the level select owns every card.
    SelectGKSprite* NextSprite = nullptr;
    SelectGKSprite* preSprite = nullptr;
    bool Check = false;
    bool Qidai = false;
    bool locked = false;
    int MGk = 0;
    eng::Vec2 StartPoint;
    eng::Vec2 CurrentPoint;
    eng::Sprite* lockSprite = nullptr;  ///< child
};
