#include "game/actors/ChaseFactory.h"

BaseChase* ChaseFactory::create(int type) {
    if (type < BaseChase::kTuFei || type > BaseChase::kChaZiMo) return nullptr;
    BaseChase* c = eng::createWith<BaseChase>();
    if (c) c->setType(type);
    return c;
}
