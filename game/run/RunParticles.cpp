#include "game/run/RunParticles.h"

// Pending the engine's particle systems: an empty node stands in, so the
// portal and the missile keep their place, order and visibility.
namespace RunParticles {

eng::Node* create(const std::string& /*plist*/) {
    return eng::Node::create();
}

void restart(eng::Node* /*system*/) {}

}  // namespace RunParticles
