#pragma once
// Builds the hero of a kind with its role armature.

#include "game/actors/BaseHero.h"

class HeroFactory {
public:
    enum HeroType { kNian = 2000, kChaZiMo = 2001, kDouBi = 2002 };

    /// A new autoreleased hero, or null for any other type (or when the box
    /// picture is missing). The role armature's data must be loaded already;
    /// without it the hero runs with no visible character (logged).
    static BaseHero* create(int type);
    /// The armature name of a hero type ("" for unknown types).
    static const char* armatureName(int type);
};
