#pragma once
// The man-eating flower (kind 4) obstacle.
// Body (cx - W/2 + 20, cy - H/2), (W - 10) x (H - H/4); top
// (cx - W/2, cy + H/2 - 10), (W - 10) x 50.

#include "game/actors/BaseEnemy.h"

class EnemyShiRenHua : public BaseEnemy {
public:
    void initEmemy() override;
    void dest() override;
    void resume() override;
    void huifuSf() override;
    eng::Rect getRect(const eng::Vec2& mapPos) const override;
    eng::Rect getRectTop(const eng::Vec2& mapPos) const override;

    EnemyShiRenHua() = default;
};
