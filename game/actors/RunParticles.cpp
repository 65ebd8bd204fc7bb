/*
 * Hides the engine's particle class behind Node pointers; restart does nothing for null or another
 * kind of node.
 */
#include "game/actors/RunParticles.h"

#include "engine/particles/ParticleSystemQuad.h"

namespace RunParticles {

eng::Node* create(const std::string& plist) {
    return eng::ParticleSystemQuad::create(plist);
}

void restart(eng::Node* system) {
    if (auto* p = dynamic_cast<eng::ParticleSystemQuad*>(system)) p->resetSystem();
}

}  // namespace RunParticles
