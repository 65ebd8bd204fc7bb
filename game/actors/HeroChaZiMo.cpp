/*
 * Plays the skill animation if enterState allows it, and on closing clears the skill state before
 * posting kBianYang, so observers find the skill already ended.
 */
#include "game/actors/HeroChaZiMo.h"

#include "engine/services/NotificationCenter.h"
#include "game/actors/ActorAssets.h"
#include "game/actors/RunNotifications.h"
#include "game/core/GameGlobal.h"

bool HeroChaZiMo::init() {
    return BaseHero::init();
}

void HeroChaZiMo::jineng() {
    if (enterState()) playRole(ActorAssets::kAnimJiNeng);
}

void HeroChaZiMo::close_jineng() {
    setIsJiNeng(false);
    GameGlobal::getInstance()->setJinengAddSpeed(0.f);
    eng::NotificationCenter::getInstance()->postNotification(RunNotifications::kBianYang);
}
