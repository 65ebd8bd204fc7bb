#include "game/actors/BasePet.h"

#include "engine/actions/Actions.h"

bool BasePet::init() {
    if (!eng::Node::init()) return false;
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    return true;
}

void BasePet::shengli() {
    runAction(eng::ScaleTo::create(4.f, 0.01f));
}
