#pragma once
// The stone (kind 7) obstacle.
// Body: a 20 px strip on its top, (cx - W/2 + 30, cy + H/2), (W - 32) x 20;
// top: the same place, 30 px high. Its block cell (1002) stops the hero
// from the side; the run scene turns it to 1007 when the stone breaks.

#include "game/actors/BaseEnemy.h"

class EnemyShiTou : public BaseEnemy {
public:
    void initEmemy() override;
    void dest() override;
    void resume() override;
    void huifuSf() override;
    eng::Rect getRect(const eng::Vec2& mapPos) const override;
    eng::Rect getRectTop(const eng::Vec2& mapPos) const override;

    EnemyShiTou() = default;
};
