/*
 * Starting an action sets both target pointers; stopping clears only target_, keeping
 * originalTarget_ readable.
 */
#include "engine/actions/Action.h"

namespace eng {

Action::~Action() = default;

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

}  // namespace eng
