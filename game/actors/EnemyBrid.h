#pragma once
// The bird (kind 2) obstacle.
//
// Hover and swoop: while the bird is in the hero's segment, armed and on
// screen within 200 px of the right edge, the run scene calls fly(dt) every
// tick. The first call starts a 1.5 s timer; until it fires every call moves
// the bird right by the run's scroll step (getSpeed() x dt), so it hovers at
// its place on screen. Then it plays "brid2" and swoops left by two screen
// widths over 4 s on top of the scroll. A bird disarmed meanwhile does not
// swoop.

#include "game/actors/BaseEnemy.h"

class EnemyBrid : public BaseEnemy {
public:
    void initEmemy() override;
    void dest() override;
    void resume() override;
    void huifuSf() override;
    virtual bool getIsFly() const { return isFly; }
    virtual void setIsFly(bool v) { isFly = v; }
    /// One hover step (see above).
    void fly(float dt);
    /// End of the hover: the swoop.
    void update_animation(float dt);

    static constexpr float kHoverSeconds = 1.5f;
    static constexpr float kSwoopSeconds = 4.f;
    static constexpr int kSwoopTag = 7101;

    EnemyBrid() = default;

private:
    bool isFly = false;
};
