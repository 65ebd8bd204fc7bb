#pragma once
// The run's particle effects (exit portal sparks, fighter-pet missile).

#include <string>

#include "engine/scene/Node.h"

namespace RunParticles {

/// A running particle system from `plist`, autoreleased; null (logged) when
/// the file cannot be read.
eng::Node* create(const std::string& plist);
/// Restarts emission (the missile is restarted on every shot).
void restart(eng::Node* system);

}  // namespace RunParticles
