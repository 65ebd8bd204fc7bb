/*
 * Gives the stone its animations and "200" label, and puts both of its hit zones on its upper edge
 * instead of around its centre.
 */
#include "game/actors/EnemyShiTou.h"

#include "game/actors/EnemyAssets.h"

void EnemyShiTou::initEmemy() {
    play(EnemyAssets::kAnimShiTou);
    huifuSf();
    setCollider(false);
    setVisible(true);
}

void EnemyShiTou::dest() {
    destroyWith(EnemyAssets::kAnimSmoke, true);
}

void EnemyShiTou::resume() {
    armWith(EnemyAssets::kAnimShiTou);
}

void EnemyShiTou::huifuSf() {
    resetScoreFont(EnemyAssets::kFontShiTou, "200", 14.f);
}

eng::Rect EnemyShiTou::getRect(const eng::Vec2& mapPos) const {
    const eng::Vec2 c = getCurrentPoint(mapPos);
    const eng::Size s = getSize();
    return eng::Rect(c.x - s.width / 2 + 30, c.y + s.height / 2, s.width - 32, 20);
}

eng::Rect EnemyShiTou::getRectTop(const eng::Vec2& mapPos) const {
    const eng::Vec2 c = getCurrentPoint(mapPos);
    const eng::Size s = getSize();
    // Shares its origin with the body strip and reaches 10 px higher. Width 100 spans -20 to 48
    // around the centre.
    return eng::Rect(c.x - s.width / 2 + 30, c.y + s.height / 2, s.width - 32, 30);
}
