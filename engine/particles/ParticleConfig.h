#pragma once
// Particle-system description read from a particle ".plist" (one dict; absent
// keys take the defaults below; see engine/formats/README.md):
//   texture, maxParticles [100], duration [-1 = forever], emissionRate
//   [maxParticles / life], life/lifeVar [1, 0], speed/speedVar [100, 0],
//   angle/angleVar [90, 0] (degrees, 0 = right, 90 = up), gravityX/gravityY [0]
//   (px/s^2), positionVarX/positionVarY [0], startSize/startSizeVar/endSize
//   [32, 0, -1 = keep], startSpin/endSpin [0] (degrees clockwise),
//   startColor/startColorVar/endColor "{r,g,b,a}" 0..1 [{1,1,1,1}, {0,0,0,0},
//   {1,1,1,0}], additive [false], positionType free|relative|grouped [free].
// Bad input (not a plist, not a dict, a value of the wrong type, numbers out of
// range) fails with one log line naming the file and the problem.

#include <string>

#include "engine/base/Types.h"
#include "engine/resources/Plist.h"

namespace eng {

enum class ParticlePositionType { Free, Relative, Grouped };

struct ParticleConfig {
    std::string texture;  // as written (resolved by the system)
    int maxParticles = 100;
    float duration = -1.f;
    float emissionRate = 0.f;  // particles per second
    float life = 1.f, lifeVar = 0.f;
    float speed = 100.f, speedVar = 0.f;
    float angle = 90.f, angleVar = 0.f;
    Vec2 gravity;
    Vec2 positionVar;
    float startSize = 32.f, startSizeVar = 0.f, endSize = -1.f;
    float startSpin = 0.f, endSpin = 0.f;
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0}, endColor{1, 1, 1, 0};
    bool additive = false;
    ParticlePositionType positionType = ParticlePositionType::Free;
};

/// Reads a parsed plist dict; `source` names the file in log lines.
bool parseParticleConfig(const PlistValue& dict, const std::string& source, ParticleConfig& out);
/// Parses plist text and reads it.
bool parseParticleConfigText(const std::string& xml, const std::string& source,
                             ParticleConfig& out);

}  // namespace eng
