#pragma once
// Builds the chaser by kind: 10001 on the "tufei" armature, 10002 "doubi",
// 10003 "chazimo" (the armature data must already be loaded).

#include "game/actors/BaseChase.h"

class ChaseFactory {
public:
    /// A new autoreleased ChaseTuFei; null for any other kind or when the
    /// armature data is not loaded (logged).
    static BaseChase* create(int type);
    /// The armature name of a kind, or null.
    static const char* armatureFor(int type);
};
