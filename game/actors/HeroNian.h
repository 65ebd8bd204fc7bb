#pragma once
// Hero 2000 ("nian1"): the skill speeds the map up by 500 px/s.

#include "game/actors/BaseHero.h"

class HeroNian : public BaseHero {
public:
    bool init() override;
    ~HeroNian() override = default;
    void jineng() override;
    void close_jineng() override;
};
