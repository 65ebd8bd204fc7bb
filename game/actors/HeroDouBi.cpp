/*
 * Ties the skill to growth: jineng starts jisu only when enterState succeeds, and close_jineng
 * ends it with close_jisu.
 */
#include "game/actors/HeroDouBi.h"

#include "game/actors/ActorAssets.h"
#include "game/core/GameGlobal.h"

bool HeroDouBi::init() {
    return BaseHero::init();
}

void HeroDouBi::jineng() {
    if (!enterState()) return;
    playRole(ActorAssets::kAnimJiNeng);
    jisu();
}

void HeroDouBi::close_jineng() {
    setIsJiNeng(false);
    GameGlobal::getInstance()->setJinengAddSpeed(0.f);
    close_jisu();
}
