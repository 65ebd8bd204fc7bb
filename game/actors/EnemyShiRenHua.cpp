/*
 * Gives the flower its animations and "300" label, and replaces the base rectangles with its own
 * body and top zones.
 */
#include "game/actors/EnemyShiRenHua.h"

#include "game/actors/EnemyAssets.h"

void EnemyShiRenHua::initEmemy() {
    play(EnemyAssets::kAnimShiRenHua);
    huifuSf();
    setCollider(false);
    setVisible(true);
}

void EnemyShiRenHua::dest() {
    destroyWith(EnemyAssets::kAnimSmoke, true);
}

void EnemyShiRenHua::resume() {
    armWith(EnemyAssets::kAnimShiRenHua);
}

void EnemyShiRenHua::huifuSf() {
    resetScoreFont(EnemyAssets::kFontShiRenHua, "300", 10.f);
}

eng::Rect EnemyShiRenHua::getRect(const eng::Vec2& mapPos) const {
    const eng::Vec2 c = getCurrentPoint(mapPos);
    const eng::Size s = getSize();
    // Only the lower three quarters count as body: height 100 covers -50 to 25 around the centre.
    return eng::Rect(c.x - s.width / 2 + 20, c.y - s.height / 2, s.width - 10,
                     s.height - s.height / 4);
}

eng::Rect EnemyShiRenHua::getRectTop(const eng::Vec2& mapPos) const {
    const eng::Vec2 c = getCurrentPoint(mapPos);
    const eng::Size s = getSize();
    // Starts 10 below the upper edge and reaches 40 above it.
    return eng::Rect(c.x - s.width / 2, c.y + s.height / 2 - 10, s.width - 10, 50);
}
