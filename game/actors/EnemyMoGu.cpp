/*
 * Runs the mushroom's standing and squashed animations and defines the strip above it.
 */
#include "game/actors/EnemyMoGu.h"

#include "game/actors/EnemyAssets.h"

void EnemyMoGu::initEmemy() {
    play(EnemyAssets::kAnimMoGu);
    setCollider(false);
    setVisible(true);
}

void EnemyMoGu::dest() {
    destroyWith(EnemyAssets::kAnimMoGuSquashed, false);
}

void EnemyMoGu::resume() {
    armWith(EnemyAssets::kAnimMoGu);
}

eng::Rect EnemyMoGu::getRectTop(const eng::Vec2& mapPos) const {
    const eng::Vec2 c = getCurrentPoint(mapPos);
    const eng::Size s = getSize();
    // The left side is inset by 10 and the right side meets the edge: width 100 spans -40 to 50
    // around the centre.
    return eng::Rect(c.x - s.width / 2 + 10, c.y + s.height / 2 + 10, s.width - 10, 30);
}

void EnemyMoGu::onFrameEvent(const std::string& event) {
    if (event == EnemyAssets::kEventMoGu) play(EnemyAssets::kAnimMoGu);
}
