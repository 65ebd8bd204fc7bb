#pragma once
// ParticleSystemQuad: textured, coloured square particles emitted from the
// node's origin and drawn as one batch.
//
// Time: a timer of the node advances the system by the director's dt every
// frame while it is running. Emission: `emissionRate` particles per second
// (fractional counts carry over between frames) while active and fewer than
// `maxParticles` live; `duration` >= 0 stops emitting after that many seconds.
// Each particle lives life ± lifeVar seconds, starts at the emitter ±
// positionVar with speed ± speedVar along angle ± angleVar (degrees, 0 = right,
// 90 = up), accelerates by gravity (px/s^2), and moves its size, colour and
// spin linearly from start to end values over its life.
//
// Position types: Free (particles stay where they were born in world space),
// Relative (they follow the emitter's parent), Grouped (they follow the emitter).
//
// Randomness: a std::mt19937 seeded with `setSeed` (default 1): the same seed
// and the same steps give the same particles on every platform.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class Texture2D;

class ParticleSystemQuad : public Node {
public:
    struct Particle {
        Vec2 position;                              // in the space of the position type (see above)
        Vec2 velocity;                              // px/s
        float size = 0.f, deltaSize = 0.f;          // px, px/s
        float rotation = 0.f, deltaRotation = 0.f;  // degrees clockwise, deg/s
        Color4F color, deltaColor;                  // per second
        float timeToLive = 0.f;                     // s
    };

    /// From a particle .plist (through FileUtils); null (logged) on bad input.
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* createWithConfig(const ParticleConfig& config,
                                                const std::string& textureDir = {});
    bool initWithFile(const std::string& plistFile);
    bool initWithConfig(const ParticleConfig& config, const std::string& textureDir);
    ~ParticleSystemQuad() override;

    /// Starts (or restarts) emission from scratch: removes live particles.
    void resetSystem();
    /// Stops emitting; live particles finish their lives.
    void stopSystem();
    /// Removes every live particle; emission continues if active.
    void reset();
    bool isActive() const { return active_; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& getParticles() const { return particles_; }
    /// Every particle emitted since the last resetSystem.
    int getTotalEmitted() const { return totalEmitted_; }

    void setPositionType(ParticlePositionType t) { config_.positionType = t; }
    ParticlePositionType getPositionType() const { return config_.positionType; }
    void setEmissionRate(float perSecond) { config_.emissionRate = perSecond; }
    float getEmissionRate() const { return config_.emissionRate; }
    void setDuration(float seconds) { config_.duration = seconds; }
    void setGravity(const Vec2& g) { config_.gravity = g; }
    void setTotalParticles(int n);
    int getTotalParticles() const { return config_.maxParticles; }
    const ParticleConfig& getConfig() const { return config_; }
    /// Removes the node from its parent once emission has stopped and no particle is left.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    void setSeed(uint32_t seed) { rng_.seed(seed); }
    Texture2D* getTexture() const { return texture_; }
    void setTexture(Texture2D* texture);

    /// Advances by dt seconds (the node's timer calls it every frame).
    void step(float dt);

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

    ParticleSystemQuad() = default;

private:
    void emit();
    /// -1..1
    float random11();
    /// Where a new particle's origin is, in the position type's space.
    Vec2 emitterPosition() const;

    ParticleConfig config_;
    std::vector<Particle> particles_;
    Texture2D* texture_ = nullptr;  // retained
    std::mt19937 rng_{1};
    bool active_ = true;
    bool autoRemove_ = false;
    double elapsed_ = 0.0;
    double emitCounter_ = 0.0;
    int totalEmitted_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
};

}  // namespace eng
