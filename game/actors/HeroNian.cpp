/*
 * Runs a skill that adds speed to the run and plays effects matching the hero's active magnet and
 * shield.
 */
#include "game/actors/HeroNian.h"

#include "game/actors/ActorAssets.h"
#include "game/core/GameGlobal.h"

namespace {
constexpr float kSkillSpeed = 500.f;  ///< px/s added to the run speed
}

bool HeroNian::init() {
    return BaseHero::init();
}

void HeroNian::jineng() {
    GameGlobal* g = GameGlobal::getInstance();
    // While getAddSpeed() holds, the skill is cancelled and its speed cleared, so the two boosts
    // do not add up.
    if (getAddSpeed()) {
        setIsJiNeng(false);
        g->setJinengAddSpeed(0.f);
        return;
    }
    if (!enterState()) return;
    g->setJinengAddSpeed(kSkillSpeed);
    playRole(ActorAssets::kAnimJiNeng);
    playEffect(ActorAssets::kFxSkill);
    // The combined case comes first; otherwise the magnet branch would hide it.
    if (getCiTie() && getHuDun())
        playEffect(ActorAssets::kFxSkillShieldMagnet);
    else if (getCiTie())
        playEffect(ActorAssets::kFxSkillMagnet);
    else if (getHuDun())
        playEffect(ActorAssets::kFxSkillShield);
}

void HeroNian::close_jineng() {
    setIsJiNeng(false);
    GameGlobal::getInstance()->setJinengAddSpeed(0.f);
    if (!getAddSpeed()) playIdleEffect();
}
