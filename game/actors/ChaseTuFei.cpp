/*
 * Forwards the setup and scene hooks to BaseChase without adding behaviour.
 */
#include "game/actors/ChaseTuFei.h"

ChaseTuFei::~ChaseTuFei() = default;

void ChaseTuFei::initChase() {
    BaseChase::initChase();
}

void ChaseTuFei::onEnter() {
    BaseChase::onEnter();
}

void ChaseTuFei::onExit() {
    BaseChase::onExit();
}
