// Particle .plist reader (through the plist reader).
#include <cstddef>
#include <cstdint>

#include "engine/particles/ParticleConfig.h"
#include "tests/fuzz/FuzzSupport.h"

// Feeds the bytes to the config parser and drops its result, so accepted and rejected input both
// count as success.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietOnce();
    eng::ParticleConfig config;
    eng::parseParticleConfigText(fuzz::text(data, size), "fuzz.plist", config);
    return 0;
}
