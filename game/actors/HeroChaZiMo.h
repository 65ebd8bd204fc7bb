#pragma once
// Hero 2001 ("chazimo"): the skill turns the chaser into a sheep (frame
// event "yang" of its "jineng" animation, then "bianyang").

#include "game/actors/BaseHero.h"

class HeroChaZiMo : public BaseHero {
public:
    bool init() override;
    ~HeroChaZiMo() override = default;
    void jineng() override;
    void close_jineng() override;
};
