#pragma once
// The mushroom (kind 6) obstacle.
// No points label. Squashed ("mogu2"), it pops back up ("mogu1") on the
// "mogu" frame event but stays disarmed until the segment is reused.
// Top rectangle: (cx - W/2 + 10, cy + H/2 + 10), (W - 10) x 30.

#include "game/actors/BaseEnemy.h"

class EnemyMoGu : public BaseEnemy {
public:
    void initEmemy() override;
    void dest() override;
    void resume() override;
    eng::Rect getRectTop(const eng::Vec2& mapPos) const override;
    void onFrameEvent(const std::string& event) override;

    EnemyMoGu() = default;
};
