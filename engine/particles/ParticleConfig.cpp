/*
 * Turns a plist dictionary into a ParticleConfig, all or nothing. The values pass through a small
 * reader that checks type and range, notes the first problem and hands back a fallback, so parsing
 * runs on to a single check at the end. When that check finds a problem, one line is logged and
 * the caller's config is left at its defaults. The text entry point parses the plist first and
 * then takes the same path.
 */
#include "engine/particles/ParticleConfig.h"

#include <cmath>

#include "engine/base/Log.h"

namespace eng {

namespace {

constexpr int kMaxParticles = 100000;

// Holds references to the caller's dict and source, so it must not outlive the parse call. An
// absent key is not a problem; a bad value fills `problem` if it is still empty, which keeps the
// first fault for the log.
struct Reader {
    const PlistValue& dict;
    const std::string& source;
    std::string problem;

    float real(const char* key, float fallback, float lo, float hi) {
        const PlistValue* v = dict.find(key);
        if (!v) return fallback;
        if (!v->isNumber()) {
            if (problem.empty()) problem = std::string("\"") + key + "\" is not a number";
            return fallback;
        }
        const double d = v->asReal();
        // Both limits are accepted. The finite test is needed because NaN compares false with
        // either limit and would slip through. Checking the double before narrowing keeps huge
        // values out of the float cast.
        if (!std::isfinite(d) || d < lo || d > hi) {
            if (problem.empty()) problem = std::string("\"") + key + "\" out of range";
            return fallback;
        }
        return static_cast<float>(d);
    }
    std::string text(const char* key) {
        const PlistValue* v = dict.find(key);
        if (!v) return {};
        if (!v->isString()) {
            if (problem.empty()) problem = std::string("\"") + key + "\" is not a string";
            return {};
        }
        return v->asString();
    }
    Color4F color(const char* key, Color4F fallback) {
        const PlistValue* v = dict.find(key);
        if (!v) return fallback;
        auto c = v->isString() ? parseColor4F(v->asString()) : std::nullopt;
        // Channels need to be finite but may lie outside 0..1; clamping is left to emission and
        // drawing.
        if (!c || !std::isfinite(c->r) || !std::isfinite(c->g) || !std::isfinite(c->b) ||
            !std::isfinite(c->a)) {
            if (problem.empty()) problem = std::string("\"") + key + "\" is not a colour {r,g,b,a}";
            return fallback;
        }
        return *c;
    }
    bool flag(const char* key, bool fallback) {
        const PlistValue* v = dict.find(key);
        if (!v) return fallback;
        if (v->type() != PlistValue::Type::Bool) {
            if (problem.empty()) problem = std::string("\"") + key + "\" is not true/false";
            return fallback;
        }
        return v->asBool();
    }
};

}  // namespace

bool parseParticleConfig(const PlistValue& dict, const std::string& source, ParticleConfig& out) {
    out = ParticleConfig();
    if (!dict.isDict()) {
        logWarning("Particles: %s: not a particle description (no dict)", source.c_str());
        return false;
    }
    constexpr float kBig = 1e6f;
    Reader r{dict, source, {}};
    ParticleConfig c;
    c.texture = r.text("texture");
    // The fraction is cut off, so 2.9 gives 2.
    c.maxParticles = static_cast<int>(r.real("maxParticles", 100, 0, kMaxParticles));
    c.duration = r.real("duration", -1.f, -1.f, kBig);
    c.life = r.real("life", 1.f, 0.f, kBig);
    c.lifeVar = r.real("lifeVar", 0.f, 0.f, kBig);
    // Must follow maxParticles and life. The fallback of -1 lies outside the accepted range, so a
    // negative result means no usable rate was given and one is derived: 100 particles with a life
    // of 2 s give 50 per second. A life of 0 gives rate 0 and avoids the division.
    c.emissionRate = r.real("emissionRate", -1.f, 0.f, kBig);
    if (c.emissionRate < 0.f)
        c.emissionRate = c.life > 0.f ? static_cast<float>(c.maxParticles) / c.life : 0.f;
    c.speed = r.real("speed", 100.f, -kBig, kBig);
    c.speedVar = r.real("speedVar", 0.f, 0.f, kBig);
    c.angle = r.real("angle", 90.f, -kBig, kBig);
    c.angleVar = r.real("angleVar", 0.f, 0.f, kBig);
    c.gravity = {r.real("gravityX", 0.f, -kBig, kBig), r.real("gravityY", 0.f, -kBig, kBig)};
    c.positionVar = {r.real("positionVarX", 0.f, 0.f, kBig),
                     r.real("positionVarY", 0.f, 0.f, kBig)};
    c.startSize = r.real("startSize", 32.f, 0.f, kBig);
    c.startSizeVar = r.real("startSizeVar", 0.f, 0.f, kBig);
    // Values between -1 and 0 also pass; the emitter treats any negative end size as "keep the
    // start size".
    c.endSize = r.real("endSize", -1.f, -1.f, kBig);
    c.startSpin = r.real("startSpin", 0.f, -kBig, kBig);
    c.endSpin = r.real("endSpin", 0.f, -kBig, kBig);
    c.startColor = r.color("startColor", c.startColor);
    c.startColorVar = r.color("startColorVar", c.startColorVar);
    c.endColor = r.color("endColor", c.endColor);
    c.additive = r.flag("additive", false);
    // An empty result can also mean a value of the wrong type; the problem is then already noted,
    // and the call fails below despite Free being set.
    const std::string type = r.text("positionType");
    if (type.empty() || type == "free") {
        c.positionType = ParticlePositionType::Free;
    } else if (type == "relative") {
        c.positionType = ParticlePositionType::Relative;
    } else if (type == "grouped") {
        c.positionType = ParticlePositionType::Grouped;
    } else if (r.problem.empty()) {
        r.problem = "positionType \"" + type + "\" is not free, relative or grouped";
    }
    if (!r.problem.empty()) {
        logWarning("Particles: %s: %s", source.c_str(), r.problem.c_str());
        return false;
    }
    out = c;
    return true;
}

bool parseParticleConfigText(const std::string& xml, const std::string& source,
                             ParticleConfig& out) {
    const PlistValue root = parsePlist(xml, source);
    if (root.isNone()) {  // parsePlist logged why
        out = ParticleConfig();
        return false;
    }
    return parseParticleConfig(root, source, out);
}

}  // namespace eng
