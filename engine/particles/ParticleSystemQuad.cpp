/*
 * Simulates a particle emitter as a scene node and draws its particles as textured quads.
 * Initialisation copies the config, looks up the texture and schedules the step function, which
 * ages and moves the live particles, drops the dead ones and then emits new ones. Drawing reads
 * the same particle list and sends it to the renderer in batches. The position type decides in
 * which space a particle is stored, so the code that picks the birth position and the code that
 * picks the drawing transform must agree on it.
 */
#include "engine/particles/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/FileUtils.h"

namespace eng {

namespace {
// Four vertices per quad make 65532, so the highest index, 65531, still fits the 16-bit index
// type.
constexpr size_t kQuadsPerCall = 16383;
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

// Clamps before scaling, since the simulation lets colours drift outside 0..1; 0.5 becomes 128.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
}  // namespace

// Returns an autoreleased node, or null after deleting the half-built one when the file cannot be
// read or parsed.
ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* p = new ParticleSystemQuad();
    if (p->initWithFile(plistFile)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

ParticleSystemQuad* ParticleSystemQuad::createWithConfig(const ParticleConfig& config,
                                                         const std::string& textureDir) {
    auto* p = new ParticleSystemQuad();
    if (p->initWithConfig(config, textureDir)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

ParticleSystemQuad::~ParticleSystemQuad() {
    if (texture_) texture_->release();
}

bool ParticleSystemQuad::initWithFile(const std::string& plistFile) {
    FileUtils* fu = FileUtils::getInstance();
    if (fu->fullPathForFilename(plistFile).empty()) return false;  // logged by the lookup
    ParticleConfig config;
    if (!parseParticleConfigText(fu->getStringFromFile(plistFile), plistFile, config)) return false;
    return initWithConfig(config, FileUtils::directoryOf(plistFile));
}

// `textureDir` is put directly in front of the texture name, so it must be empty or end with a
// separator. A missing texture is logged but does not fail the call.
bool ParticleSystemQuad::initWithConfig(const ParticleConfig& config,
                                        const std::string& textureDir) {
    if (!Node::init()) return false;
    config_ = config;
    setAnchorPoint({0.5f, 0.5f});
    // Just a head start: a config allowing 100000 particles begins with room for 4096 and the
    // vector grows on demand.
    particles_.reserve(static_cast<size_t>(std::min(config_.maxParticles, 4096)));
    if (!config_.texture.empty()) {
        // Beside the .plist first, then through the search paths.
        FileUtils* fu = FileUtils::getInstance();
        const std::string beside = textureDir + config_.texture;
        const std::string name = fu->isFileExist(beside) ? beside : config_.texture;
        Texture2D* t =
            fu->isFileExist(name) ? TextureCache::getInstance()->addImage(name) : nullptr;
        if (t) {
            setTexture(t);
        } else {
            logWarning("Particles: texture %s not found; particles are drawn untextured",
                       config_.texture.c_str());
        }
    }
    // The key must match the one step() passes to unschedule.
    schedule([this](float dt) { step(dt); }, 0.f, "particles.step");
    return true;
}

void ParticleSystemQuad::setTexture(Texture2D* texture) {
    // Retaining the new texture before releasing the old one keeps it alive when both are the same
    // object. Null clears the texture.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

// Negative counts become 0. Lowering the limit cuts the surplus from the end of the list, where
// the newest particles are. The emission rate stays as it was, even if it was derived from the old
// limit.
void ParticleSystemQuad::setTotalParticles(int n) {
    config_.maxParticles = std::max(0, n);
    if (particles_.size() > static_cast<size_t>(config_.maxParticles))
        particles_.resize(static_cast<size_t>(config_.maxParticles));
}

// Restarts emission from time zero with no particles, unlike reset(), which clears the particles
// but leaves the emitter's clock and state alone.
void ParticleSystemQuad::resetSystem() {
    active_ = true;
    elapsed_ = 0.0;
    emitCounter_ = 0.0;
    totalEmitted_ = 0;
    particles_.clear();
}

// Ends emission only; particles already alive go on ageing in step() until they run out.
void ParticleSystemQuad::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0.0;
}

void ParticleSystemQuad::reset() {
    particles_.clear();
}

// Maps 0 to -1 and 4294967295 to 1, so `value + var * random11()` spans value - var to value +
// var.
float ParticleSystemQuad::random11() {
    // Our own mapping (not std::uniform_real_distribution) so every standard
    // library gives the same numbers for the same seed.
    return static_cast<float>(static_cast<double>(rng_()) / 4294967295.0 * 2.0 - 1.0);
}

// Gives the birth position in the space draw() expects: world for Free, so particles stay behind
// when the node moves; the parent's space for Relative; the node's own space for Grouped, so they
// follow it.
Vec2 ParticleSystemQuad::emitterPosition() const {
    switch (config_.positionType) {
        case ParticlePositionType::Free:
            return getNodeToWorldTransform().apply(getAnchorPointInPoints());
        case ParticlePositionType::Relative:
            return getPosition();
        case ParticlePositionType::Grouped:
            break;
    }
    return getAnchorPointInPoints();
}

void ParticleSystemQuad::emit() {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.f, c.life + c.lifeVar * random11());
    p.position =
        emitterPosition() + Vec2(c.positionVar.x * random11(), c.positionVar.y * random11());
    const float angle = (c.angle + c.angleVar * random11()) * kDegToRad;
    const float speed = c.speed + c.speedVar * random11();
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.size = std::max(0.f, c.startSize + c.startSizeVar * random11());
    // A negative end size copies this particle's randomised start size, which makes its size
    // change zero.
    const float endSize = c.endSize < 0.f ? p.size : c.endSize;
    // The floor keeps the divisions below finite for a particle born with no life; step() removes
    // it on its next run. The deltas are per second: size 32 to 0 over 2 s gives -16.
    const float life = std::max(p.timeToLive, 1e-6f);
    p.deltaSize = (endSize - p.size) / life;
    p.rotation = c.startSpin;
    p.deltaRotation = (c.endSpin - c.startSpin) / life;
    auto channel = [&](float start, float var) {
        return std::clamp(start + var * random11(), 0.f, 1.f);
    };
    p.color = {
        channel(c.startColor.r, c.startColorVar.r), channel(c.startColor.g, c.startColorVar.g),
        channel(c.startColor.b, c.startColorVar.b), channel(c.startColor.a, c.startColorVar.a)};
    // Measured from the randomised start colour, so particles with different starts still head for
    // the same end colour.
    p.deltaColor = {(c.endColor.r - p.color.r) / life, (c.endColor.g - p.color.g) / life,
                    (c.endColor.b - p.color.b) / life, (c.endColor.a - p.color.a) / life};
    particles_.push_back(p);
    ++totalEmitted_;
}

void ParticleSystemQuad::step(float dt) {
    // Written as a negated test so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0.f) || !std::isfinite(dt)) return;
    // Age and move the live particles first, so a new one starts at its birth state.
    size_t alive = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) continue;
        // Velocity changes before position, so gravity counts within the same step: -100 px/s^2
        // over 0.1 s takes 10 off the speed and 1 px off the position.
        p.velocity += config_.gravity * dt;
        p.position += p.velocity * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // Compacts in place. `alive` never passes `i`, so no unread particle is overwritten, and
        // the survivors keep their order, oldest first.
        particles_[alive++] = p;
    }
    particles_.resize(alive);

    if (active_) {
        if (config_.emissionRate > 0.f) {
            // The fraction carries over between steps: at 90 per second and 1/60 s, the counter
            // reaches 1.5 and emits one, then 2.0 and emits two.
            emitCounter_ += static_cast<double>(config_.emissionRate) * dt;
            // The small slack keeps 1/6 + 1/6 + ... from falling a hair short of a whole particle.
            while (emitCounter_ >= 1.0 - 1e-9) {
                emitCounter_ -= 1.0;
                if (particles_.size() >= static_cast<size_t>(config_.maxParticles)) {
                    emitCounter_ = 0.0;  // full: the surplus is dropped, not banked
                    break;
                }
                emit();
            }
        }
        elapsed_ += dt;
        // Checked after emitting, so a duration of 0 still gets one step's worth of particles. A
        // negative duration never ends here.
        if (config_.duration >= 0.f && elapsed_ >= config_.duration - 1e-9) stopSystem();
    }
    // Must stay last: removal can drop the final reference to this node, so no member may be
    // touched afterwards.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        unschedule("particles.step");
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystemQuad::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                              const Color3B& color) {
    if (particles_.empty()) return;
    // Particle space -> screen.
    AffineTransform toScreen = transform;
    if (config_.positionType == ParticlePositionType::Free) {
        toScreen = AffineTransform::identity();  // world space is the design screen
    } else if (config_.positionType == ParticlePositionType::Relative) {
        // Relative positions are in the parent's space, so the node's own transform is cancelled
        // with its inverse.
        toScreen = transform.concat(getNodeToParentTransform().inverse());
    }
    const float tint[3] = {color.r / 255.f, color.g / 255.f, color.b / 255.f};
    const float fade = opacity / 255.f;
    const BlendMode blend = config_.additive ? BlendMode::Additive : BlendMode::Alpha;
    size_t first = 0;
    while (first < particles_.size()) {
        const size_t count = std::min(particles_.size() - first, kQuadsPerCall);
        vertices_.resize(count * 4);
        for (size_t k = 0; k < count; ++k) {
            const Particle& p = particles_[first + k];
            const float h = p.size * 0.5f;
            const float r = -p.rotation * kDegToRad;  // clockwise
            // The half size is folded into the sine and cosine. With size 32 and no rotation, cr
            // is 16 and sr is 0, giving corners (-16,-16), (16,-16), (-16,16) and (16,16).
            const float cr = std::cos(r) * h, sr = std::sin(r) * h;
            const Color4B c{toByte(p.color.r * tint[0]), toByte(p.color.g * tint[1]),
                            toByte(p.color.b * tint[2]), toByte(p.color.a * fade)};
            const Vec2 corners[4] = {
                {-cr + sr, -sr - cr}, {cr + sr, sr - cr}, {-cr - sr, -sr + cr}, {cr - sr, sr + cr}};
            const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
            for (int v = 0; v < 4; ++v) {
                const Vec2 s = toScreen.apply(p.position + corners[v]);
                vertices_[k * 4 + static_cast<size_t>(v)] = {s.x, s.y, uv[v][0], uv[v][1], c};
            }
        }
        // The index pattern does not depend on the particles, so it is kept between draws and
        // extended only when a batch is larger than any before. Quad 1 gets 4, 5, 6, 6, 5, 7.
        if (indices_.size() < count * 6) {
            const size_t old = indices_.size() / 6;
            indices_.resize(count * 6);
            for (size_t q = old; q < count; ++q) {
                const auto b = static_cast<uint16_t>(q * 4);
                const uint16_t quad[6] = {b,
                                          static_cast<uint16_t>(b + 1),
                                          static_cast<uint16_t>(b + 2),
                                          static_cast<uint16_t>(b + 2),
                                          static_cast<uint16_t>(b + 1),
                                          static_cast<uint16_t>(b + 3)};
                std::copy(quad, quad + 6, &indices_[q * 6]);
            }
        }
        // The vertex buffer is refilled for the next batch right after this call, so its contents
        // hold for this call alone.
        renderer.drawTriangles(texture_, vertices_.data(), static_cast<int>(count * 4),
                               indices_.data(), static_cast<int>(count * 6), blend);
        first += count;
    }
}

}  // namespace eng
