#pragma once
// The chaser of every kind: the base behaviour on the kind's armature.

#include "game/actors/BaseChase.h"

class ChaseTuFei : public BaseChase {
public:
    void initChase() override;
    void onEnter() override;
    void onExit() override;
    ~ChaseTuFei() override;

    ChaseTuFei() = default;
};
