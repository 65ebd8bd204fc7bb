/*
 * Reads JSON text and files and picks typed values out of the result, without letting the JSON
 * library's exceptions for malformed text or wrong types reach the caller. Keyed getters look the
 * member up with get, which answers one shared null value when nothing is found, and pass it to
 * the matching as-converter, which turns anything unsuitable into the fallback. Both integer
 * widths share one pair of templates and so the same range rules.
 */
#include "engine/services/Json.h"

#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace eng {

namespace {
const Json::Value& nullValue() {
    static const Json::Value kNull;
    return kNull;
}

template <typename Int>
Int realToInt(double d, Int fallback) {
    // NaN compares false with everything, so it would pass the range test below and reach a cast
    // that is undefined for it.
    if (!std::isfinite(d)) return fallback;
    // Truncation comes before the range test: with a 32-bit int, 2147483647.9 becomes 2147483647
    // and fits, while 2147483648.0 equals the limit and gives the fallback.
    const double t = std::trunc(d);
    // The maximum of a 64-bit type is not a double: as one it rounds up to
    // 2^63, which does not fit. Compare against 2^digits, which is exact.
    const double limit = std::ldexp(1.0, std::numeric_limits<Int>::digits);
    if (t < static_cast<double>(std::numeric_limits<Int>::min()) || t >= limit) return fallback;
    return static_cast<Int>(t);
}

template <typename Int>
Int valueToInt(const Json::Value& v, Int fallback) {
    // Must come before the signed test, because is_number_integer is also true for unsigned
    // values; read as int64_t, 18446744073709551615 would turn into -1.
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<Int>::max())) return fallback;
        return static_cast<Int>(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<int64_t>();
        if (i < static_cast<int64_t>(std::numeric_limits<Int>::min()) ||
            i > static_cast<int64_t>(std::numeric_limits<Int>::max()))
            return fallback;
        return static_cast<Int>(i);
    }
    if (v.is_number_float()) return realToInt<Int>(v.get<double>(), fallback);
    return fallback;
}
}  // namespace

bool Json::parse(const std::string& text, Value& out, const std::string& source) {
    try {
        out = Value::parse(text);
        return true;
    } catch (const Value::exception& e) {
        logWarning("Json: %s: %s", source.c_str(), e.what());
        // A failed parse leaves null here, so the caller cannot go on reading what out held
        // before.
        out = Value();
        return false;
    }
}

// error is written only on failure; after a success it keeps its earlier content, so test the
// returned bool.
bool Json::tryParse(const std::string& text, Value& out, std::string& error) {
    try {
        out = Value::parse(text);
        return true;
    } catch (const Value::exception& e) {
        // The library's message ends with the token it last read; cut it off.
        error = e.what();
        const size_t echo = error.find("; last read:");
        if (echo != std::string::npos) error.erase(echo);
        out = Value();
        return false;
    }
}

bool Json::parseFile(const std::string& name, Value& out) {
    FileUtils* fu = FileUtils::getInstance();
    if (fu->fullPathForFilename(name).empty()) {  // logged by the lookup
        out = Value();
        return false;
    }
    return parse(fu->getStringFromFile(name), out, name);
}

// The reference points into object and is valid only while that lives unchanged. A member holding
// JSON null looks the same as an absent one; has tells them apart.
const Json::Value& Json::get(const Value& object, const std::string& key) {
    if (!object.is_object()) return nullValue();
    auto it = object.find(key);
    return it == object.end() ? nullValue() : *it;
}

const Json::Value& Json::at(const Value& array, size_t index) {
    // The const operator[] does no range check of its own, so the index is tested first.
    if (!array.is_array() || index >= array.size()) return nullValue();
    return array[index];
}

bool Json::has(const Value& object, const std::string& key) {
    return object.is_object() && object.contains(key);
}

int Json::getInt(const Value& o, const std::string& key, int fallback) {
    return asInt(get(o, key), fallback);
}
int64_t Json::getInt64(const Value& o, const std::string& key, int64_t fallback) {
    return asInt64(get(o, key), fallback);
}
double Json::getDouble(const Value& o, const std::string& key, double fallback) {
    return asDouble(get(o, key), fallback);
}
float Json::getFloat(const Value& o, const std::string& key, float fallback) {
    return static_cast<float>(asDouble(get(o, key), fallback));
}
std::string Json::getString(const Value& o, const std::string& key, const std::string& fallback) {
    return asString(get(o, key), fallback);
}
bool Json::getBool(const Value& o, const std::string& key, bool fallback) {
    return asBool(get(o, key), fallback);
}

int Json::asInt(const Value& v, int fallback) {
    return valueToInt<int>(v, fallback);
}
int64_t Json::asInt64(const Value& v, int64_t fallback) {
    return valueToInt<int64_t>(v, fallback);
}
double Json::asDouble(const Value& v, double fallback) {
    return v.is_number() ? v.get<double>() : fallback;
}
std::string Json::asString(const Value& v, const std::string& fallback) {
    return v.is_string() ? v.get<std::string>() : fallback;
}
bool Json::asBool(const Value& v, bool fallback) {
    // There is no truthiness: 1, 0 and "true" all give the fallback.
    return v.is_boolean() ? v.get<bool>() : fallback;
}

}  // namespace eng
