#pragma once
// Builds the chaser by kind (10001 to 10003).
// PENDING (chasers issue): every kind is a BaseChase for now.

#include "game/actors/BaseChase.h"

class ChaseFactory {
public:
    /// A new autoreleased chaser; null for any other kind.
    static BaseChase* create(int type);
};
