/*
 * Makes two class-wide names aliases of RunState::instance's fields, so they share storage.
 */
#include "game/data/GkInfo.h"

#include "game/data/RunState.h"

constinit int& GkInfo::currentDGk = RunState::instance.currentDGk;
constinit int& GkInfo::currentXGK = RunState::instance.currentXGK;
