#pragma once
// Hero 2002 ("doubi"): the skill makes the hero grow.

#include "game/actors/BaseHero.h"

class HeroDouBi : public BaseHero {
public:
    bool init() override;
    ~HeroDouBi() override = default;
    void jineng() override;
    void close_jineng() override;
};
