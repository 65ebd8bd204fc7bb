#pragma once
// Plist: reader for XML property lists (version 1.0) into a value tree.
//
//   <plist version="1.0"><dict><key>k</key><string>v</string>...</dict></plist>
//
// Values: dict (keys in file order), array, string, integer, real, true/false.
// `<date>` and `<data>` are kept as strings. Points, sizes, rectangles and
// colours are written as strings ("{x,y}", "{w,h}", "{{x,y},{w,h}}",
// "{r,g,b,a}"); the parse* helpers read them.
//
// Malformed input (not XML, no <plist> root, a dict key without a value, an
// unknown element, an integer that is not a number) gives an empty (None)
// value and one log line naming the file and the problem.
//
// Lookups never fail: a missing key or index yields a shared None value, and
// the as*() accessors return the given default when the type does not fit
// (integer and real convert into each other).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

class PlistValue {
public:
    enum class Type : uint8_t { None, Dict, Array, String, Integer, Real, Bool };
    using Entries = std::vector<std::pair<std::string, PlistValue>>;
    using Items = std::vector<PlistValue>;

    PlistValue() = default;
    static PlistValue makeDict() { return PlistValue(Type::Dict); }
    static PlistValue makeArray() { return PlistValue(Type::Array); }
    static PlistValue makeString(std::string s);
    static PlistValue makeInteger(int64_t v);
    static PlistValue makeReal(double v);
    static PlistValue makeBool(bool v);

    Type type() const { return type_; }
    bool isNone() const { return type_ == Type::None; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }
    bool isString() const { return type_ == Type::String; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }

    /// Dict lookup: the value under `key`, or null.
    const PlistValue* find(const std::string& key) const;
    /// Dict lookup: the value under `key`, or a None value.
    const PlistValue& operator[](const std::string& key) const;
    /// Array element, or a None value when out of range.
    const PlistValue& at(size_t index) const;
    /// Entries of a dict / items of an array; 0 for other types.
    size_t size() const;
    /// Dict entries in file order (empty for other types).
    const Entries& entries() const { return entries_; }
    /// Array items (empty for other types).
    const Items& items() const { return items_; }

    std::string asString(const std::string& fallback = {}) const;
    int64_t asInt(int64_t fallback = 0) const;
    double asReal(double fallback = 0.0) const;
    float asFloat(float fallback = 0.f) const { return static_cast<float>(asReal(fallback)); }
    bool asBool(bool fallback = false) const;

    /// Building (used by the reader and tests).
    void set(const std::string& key, PlistValue value);
    void push(PlistValue value);

private:
    explicit PlistValue(Type t) : type_(t) {}
    Type type_ = Type::None;
    std::string string_;
    int64_t integer_ = 0;
    double real_ = 0.0;
    bool bool_ = false;
    Entries entries_;
    Items items_;
};

/// Parses plist XML text; `source` names it in log lines. None on malformed input.
PlistValue parsePlist(const std::string& xml, const std::string& source);
/// Reads a plist file through FileUtils' lookup. None (logged) when missing or malformed.
PlistValue loadPlistFile(const std::string& name);

/// Numbers of a brace string: "{{1,2},{3,4}}" -> 1 2 3 4. Empty when any token is not a number.
std::vector<float> parseNumberList(const std::string& text);
/// "{x,y}"
std::optional<Vec2> parsePoint(const std::string& text);
/// "{w,h}"
std::optional<Size> parseSize(const std::string& text);
/// "{{x,y},{w,h}}" (coordinates as written; the caller knows the origin convention).
std::optional<Rect> parseRect(const std::string& text);
/// "{r,g,b,a}" with 0..1 components.
std::optional<Color4F> parseColor4F(const std::string& text);

}  // namespace eng
