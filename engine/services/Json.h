#pragma once
// Json: thin helpers over nlohmann::json for reading server replies and
// content files without exceptions.
//
//  - `Json::parse` never throws: malformed text gives false and one log line
//    naming the source and the problem.
//  - Getters never throw: an absent key, a non-object, or a value of another
//    type yields the default (0 / "" / false / an empty value). Integers and
//    reals convert into each other (reals truncate toward zero); strings are
//    never converted to numbers here (callers that accept "6.5" parse it).

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

struct Json {
    using Value = nlohmann::json;

    /// Parses `text` into `out`; false (logged with `source`) on malformed text.
    static bool parse(const std::string& text, Value& out, const std::string& source = "json");
    /// Parses `text` into `out` without logging; on malformed text false with
    /// the reason in `error` (where and why, never the text itself: a reply
    /// may carry secrets).
    static bool tryParse(const std::string& text, Value& out, std::string& error);
    /// Reads and parses a file through FileUtils' lookup; false (logged) when missing or malformed.
    static bool parseFile(const std::string& name, Value& out);

    /// The member `key` of an object, or a shared null value.
    static const Value& get(const Value& object, const std::string& key);
    /// The element `index` of an array, or a shared null value.
    static const Value& at(const Value& array, size_t index);
    static bool has(const Value& object, const std::string& key);

    static int getInt(const Value& object, const std::string& key, int fallback = 0);
    static int64_t getInt64(const Value& object, const std::string& key, int64_t fallback = 0);
    static double getDouble(const Value& object, const std::string& key, double fallback = 0.0);
    static float getFloat(const Value& object, const std::string& key, float fallback = 0.f);
    static std::string getString(const Value& object, const std::string& key,
                                 const std::string& fallback = std::string());
    static bool getBool(const Value& object, const std::string& key, bool fallback = false);

    /// Same conversions for a value itself.
    static int asInt(const Value& v, int fallback = 0);
    static int64_t asInt64(const Value& v, int64_t fallback = 0);
    static double asDouble(const Value& v, double fallback = 0.0);
    static std::string asString(const Value& v, const std::string& fallback = std::string());
    static bool asBool(const Value& v, bool fallback = false);

    // Type checks (false for an absent member).
    static bool isObject(const Value& v) { return v.is_object(); }
    static bool isArray(const Value& v) { return v.is_array(); }
    static bool isString(const Value& v) { return v.is_string(); }
    /// Integer (signed or unsigned JSON integer).
    static bool isInt(const Value& v) { return v.is_number_integer(); }
    /// Any number.
    static bool isNumber(const Value& v) { return v.is_number(); }
    static bool isBool(const Value& v) { return v.is_boolean(); }
    static bool isNull(const Value& v) { return v.is_null(); }
};

}  // namespace eng
