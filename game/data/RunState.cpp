#include "game/data/RunState.h"

// Constant-initialised, so the class-wide references bound to its fields are
// valid before any other static initialiser runs.
constinit RunState RunState::instance{};

void RunState::forgetRun() {
    juli = 0.f;
    winCell = nullptr;
}

void RunState::reset() {
    *this = RunState{};
}
