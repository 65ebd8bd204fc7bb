/*
 * Parses property-list XML into a tree of PlistValue, whose getters answer a miss with a fallback
 * or a shared empty value. loadPlistFile finds and reads a file, parsePlist checks the XML and its
 * root, and Reader walks the elements recursively, filling dicts and arrays through set and push.
 * The first problem ends the walk, and the caller gets a default-constructed value and a log line,
 * not half a tree. The functions at the end turn strings such as "{10,20}" into points, sizes,
 * rectangles and colours.
 */
#include "engine/resources/Plist.h"

#include <tinyxml2.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace eng {
namespace {
// Static, so operator[] and at can return a reference that stays valid after a miss. Lookups can
// therefore be chained: root["a"]["b"] without an "a" ends here too.
const PlistValue& noneValue() {
    static const PlistValue none;
    return none;
}

// Nesting beyond this is treated as malformed (guards the recursion).
constexpr int kMaxDepth = 64;

struct Reader {
    const std::string& source;
    std::string error;

    // Keeps the first message only, and returns false so that a caller can report and leave in one
    // statement.
    bool fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }

    static std::string textOf(const tinyxml2::XMLElement* e) {
        const char* t = e->GetText();
        // GetText gives null for an element such as <string/>, which thus reads as an empty
        // string.
        return t ? std::string(t) : std::string();
    }

    bool readValue(const tinyxml2::XMLElement* e, PlistValue& out, int depth) {
        // The top element has depth 0, so 65 nested levels are accepted and the next one fails.
        if (depth > kMaxDepth) return fail("nesting too deep");
        const char* name = e->Name();
        if (std::strcmp(name, "dict") == 0) {
            out = PlistValue::makeDict();
            // Each pass consumes two siblings, a <key> and the value after it. Setting c to the
            // value at the end lets the loop step move on to the next <key>.
            for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c;
                 c = c->NextSiblingElement()) {
                if (std::strcmp(c->Name(), "key") != 0)
                    return fail(std::string("expected <key> in <dict>, found <") + c->Name() + ">");
                std::string key = textOf(c);
                const tinyxml2::XMLElement* v = c->NextSiblingElement();
                if (!v) return fail("key \"" + key + "\" has no value");
                PlistValue value;
                if (!readValue(v, value, depth + 1)) return false;
                // If a key occurs twice, the later value wins but keeps the first one's position.
                out.set(key, std::move(value));
                c = v;
            }
            return true;
        }
        if (std::strcmp(name, "array") == 0) {
            out = PlistValue::makeArray();
            for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c;
                 c = c->NextSiblingElement()) {
                PlistValue value;
                if (!readValue(c, value, depth + 1)) return false;
                out.push(std::move(value));
            }
            return true;
        }
        if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 ||
            std::strcmp(name, "data") == 0) {
            // Dates and data stay as the text in the file; nothing is decoded here.
            out = PlistValue::makeString(textOf(e));
            return true;
        }
        if (std::strcmp(name, "integer") == 0) {
            std::string t = textOf(e);
            char* end = nullptr;
            // strtoll reports overflow through errno and does not clear it on success, so an old
            // error would look like a new one.
            errno = 0;
            long long v = std::strtoll(t.c_str(), &end, 10);
            while (end && std::isspace(static_cast<unsigned char>(*end))) ++end;
            // The whole text has to be a number, apart from blanks around it: " 42 " gives 42,
            // while "42px" stops at the p and is refused.
            if (t.empty() || errno != 0 || !end || *end != '\0')
                return fail("bad integer \"" + t + "\"");
            out = PlistValue::makeInteger(v);
            return true;
        }
        if (std::strcmp(name, "real") == 0) {
            std::string t = textOf(e);
            char* end = nullptr;
            double v = std::strtod(t.c_str(), &end);
            while (end && std::isspace(static_cast<unsigned char>(*end))) ++end;
            if (t.empty() || !end || *end != '\0') return fail("bad real \"" + t + "\"");
            out = PlistValue::makeReal(v);
            return true;
        }
        if (std::strcmp(name, "true") == 0) {
            out = PlistValue::makeBool(true);
            return true;
        }
        if (std::strcmp(name, "false") == 0) {
            out = PlistValue::makeBool(false);
            return true;
        }
        return fail(std::string("unknown element <") + name + ">");
    }
};
}  // namespace

PlistValue PlistValue::makeString(std::string s) {
    PlistValue v(Type::String);
    v.string_ = std::move(s);
    return v;
}

PlistValue PlistValue::makeInteger(int64_t i) {
    PlistValue v(Type::Integer);
    v.integer_ = i;
    return v;
}

PlistValue PlistValue::makeReal(double d) {
    PlistValue v(Type::Real);
    v.real_ = d;
    return v;
}

PlistValue PlistValue::makeBool(bool b) {
    PlistValue v(Type::Bool);
    v.bool_ = b;
    return v;
}

// Searches entries_ from the front, so the cost grows with the size of the dict; the vector keeps
// the keys in file order.
const PlistValue* PlistValue::find(const std::string& key) const {
    for (const auto& [k, v] : entries_)
        if (k == key) return &v;
    return nullptr;
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
    const PlistValue* v = find(key);
    return v ? *v : noneValue();
}

const PlistValue& PlistValue::at(size_t index) const {
    return index < items_.size() ? items_[index] : noneValue();
}

size_t PlistValue::size() const {
    if (type_ == Type::Dict) return entries_.size();
    if (type_ == Type::Array) return items_.size();
    return 0;
}

// Nothing is converted: an integer 5 read as a string gives the fallback.
std::string PlistValue::asString(const std::string& fallback) const {
    return type_ == Type::String ? string_ : fallback;
}

int64_t PlistValue::asInt(int64_t fallback) const {
    if (type_ == Type::Integer) return integer_;
    // The cast cuts towards zero, so 2.9 becomes 2 and -2.9 becomes -2.
    if (type_ == Type::Real) return static_cast<int64_t>(real_);
    return fallback;
}

double PlistValue::asReal(double fallback) const {
    if (type_ == Type::Real) return real_;
    if (type_ == Type::Integer) return static_cast<double>(integer_);
    return fallback;
}

// Integers count as true unless zero. Reals and strings give the fallback, even the string "true".
bool PlistValue::asBool(bool fallback) const {
    if (type_ == Type::Bool) return bool_;
    if (type_ == Type::Integer) return integer_ != 0;
    return fallback;
}

void PlistValue::set(const std::string& key, PlistValue value) {
    // On a value that is not a dict the call does nothing, so readValue has to assign makeDict
    // before it adds entries.
    if (type_ != Type::Dict) return;
    for (auto& [k, v] : entries_) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    entries_.emplace_back(key, std::move(value));
}

void PlistValue::push(PlistValue value) {
    if (type_ == Type::Array) items_.push_back(std::move(value));
}

PlistValue parsePlist(const std::string& xml, const std::string& source) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        logWarning("Plist: %s: not well-formed XML (%s)", source.c_str(), doc.ErrorStr());
        return {};
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("plist");
    if (!root) {
        logWarning("Plist: %s: no <plist> root element", source.c_str());
        return {};
    }
    // Only the first element inside <plist> is read; later siblings are ignored.
    const tinyxml2::XMLElement* top = root->FirstChildElement();
    if (!top) {
        logWarning("Plist: %s: <plist> is empty", source.c_str());
        return {};
    }
    Reader reader{source, {}};
    PlistValue value;
    // value may be partly filled when this fails, which is why an empty one is returned instead.
    if (!reader.readValue(top, value, 0)) {
        logWarning("Plist: %s: %s", source.c_str(), reader.error.c_str());
        return {};
    }
    return value;
}

PlistValue loadPlistFile(const std::string& name) {
    FileUtils* fu = FileUtils::getInstance();
    std::string path = fu->fullPathForFilename(name);
    if (path.empty()) return {};
    // Passing the resolved path makes parse warnings name the file that was really read. A missing
    // file has already been logged by the lookup.
    return parsePlist(fu->getStringFromFile(path), path);
}

// Braces, commas and blanks merely separate numbers, so "{{0,0},{32,16}}" gives 0, 0, 32, 16, and
// "0 0 32 16" gives the same. The nesting is not checked.
std::vector<float> parseNumberList(const std::string& text) {
    std::vector<float> out;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        char ch = text[i];
        if (ch == '{' || ch == '}' || ch == ',' || std::isspace(static_cast<unsigned char>(ch))) {
            ++i;
            continue;
        }
        const char* begin = text.c_str() + i;
        char* end = nullptr;
        float v = std::strtof(begin, &end);
        // No number starts here, as at the x in "{1,x}". The whole list is dropped, so the
        // callers' count checks fail; going on would also loop forever, since i would not move.
        if (end == begin) return {};
        out.push_back(v);
        i += static_cast<size_t>(end - begin);
    }
    return out;
}

std::optional<Vec2> parsePoint(const std::string& text) {
    std::vector<float> v = parseNumberList(text);
    // The count must match exactly: "{1,2,3}" is refused, not cut to two.
    if (v.size() != 2) return std::nullopt;
    return Vec2(v[0], v[1]);
}

std::optional<Size> parseSize(const std::string& text) {
    std::vector<float> v = parseNumberList(text);
    if (v.size() != 2) return std::nullopt;
    return Size(v[0], v[1]);
}

std::optional<Rect> parseRect(const std::string& text) {
    std::vector<float> v = parseNumberList(text);
    if (v.size() != 4) return std::nullopt;
    return Rect(v[0], v[1], v[2], v[3]);
}

// The four numbers are used in the order written and are not clamped to a range.
std::optional<Color4F> parseColor4F(const std::string& text) {
    std::vector<float> v = parseNumberList(text);
    if (v.size() != 4) return std::nullopt;
    return Color4F{v[0], v[1], v[2], v[3]};
}

}  // namespace eng
