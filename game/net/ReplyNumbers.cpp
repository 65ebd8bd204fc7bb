#include "game/net/ReplyNumbers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/base/Log.h"

namespace ReplyNumbers {
namespace {

void logOutOfRange(const char* key, const eng::Json::Value& v, int used) {
    eng::logWarning("HttpNet::response(): %s %s is out of range, read as %d", key, v.dump().c_str(),
                    used);
}

}  // namespace

int clamped(const eng::Json::Value& object, const char* key, int lo, int hi) {
    const eng::Json::Value& v = eng::Json::get(object, key);
    if (!v.is_number()) return 0 < lo ? lo : (0 > hi ? hi : 0);
    // Each kind of JSON number is compared in its own type; only a value
    // known to fit is converted to int.
    bool below = false, above = false;
    int value = 0;
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        above = u > static_cast<uint64_t>(hi);
        below = !above && static_cast<int64_t>(u) < lo;
        if (!above && !below) value = static_cast<int>(u);
    } else if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        below = i < lo;
        above = i > hi;
        if (!above && !below) value = static_cast<int>(i);
    } else {
        const double t = std::trunc(v.get<double>());  // JSON has no NaN or infinity
        below = t < lo;
        above = t > hi;
        if (!above && !below) value = static_cast<int>(t);
    }
    if (below || above) {
        value = below ? lo : hi;
        logOutOfRange(key, v, value);
    }
    return value;
}

int headId(const eng::Json::Value& object, const char* key) {
    const eng::Json::Value& v = eng::Json::get(object, key);
    const int id = eng::Json::asInt(v, -1);
    if (!v.is_number()) return 0;
    if (id < 0 || id > kMaxHeadId) {
        logOutOfRange(key, v, 0);
        return 0;
    }
    return id;
}

int hundredthsOf(const std::string& text) {
    char* end = nullptr;
    const double units = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) {
        eng::logWarning("HttpNet::response(): price \"%s\" of good 3 is not a number",
                        text.c_str());
        return 0;
    }
    // The tiny nudge keeps decimal texts whose binary value falls just short
    // ("19.99" is 19.98999...) from losing a hundredth.
    const double hundredths = units * 100.0 + 1e-6;
    if (!std::isfinite(hundredths) || hundredths < 0 || hundredths >= 2147483648.0) {
        eng::logWarning("HttpNet::response(): price \"%s\" of good 3 is out of range, read as 0",
                        text.c_str());
        return 0;
    }
    return static_cast<int>(hundredths);
}

}  // namespace ReplyNumbers
