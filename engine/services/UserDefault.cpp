/*
 * Holds typed settings in a map and mirrors them to one JSON file. Setters go through set, which
 * ignores unchanged values, marks the store dirty and calls flush; flush rebuilds the whole
 * document from the map. load does the reverse, collecting entries in a separate map that replaces
 * values_ only when the whole file was accepted. dirty_ links the two sides: it stays set until a
 * write succeeds.
 */
#include "engine/services/UserDefault.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/services/AtomicFile.h"

namespace eng {

namespace {

UserDefault* gInstance = nullptr;
// flush writes this marker and load insists on it, so changing it makes existing files count as
// foreign and the store start empty.
constexpr const char* kFormat = "lumba-kv";
constexpr int kVersion = 1;

}  // namespace

UserDefault* UserDefault::getInstance() {
    if (!gInstance) gInstance = new UserDefault();
    return gInstance;
}

void UserDefault::destroyInstance() {
    // Normally nothing is pending here; this gives a write that failed earlier one more try before
    // the values are dropped.
    if (gInstance) gInstance->flush();
    delete gInstance;
    gInstance = nullptr;
}

UserDefault::UserDefault() {
    path_ = FileUtils::getInstance()->getWritablePath() + "UserDefault.json";
    load();
}

void UserDefault::setPath(const std::string& file) {
    // Has to run before path_ changes, since flush writes to path_ and would otherwise put the old
    // store's values into the new file.
    flush();
    path_ = file;
    values_.clear();
    // If the flush above failed, the mark is still set and would belong to values that are now
    // gone.
    dirty_ = false;
    load();
}

void UserDefault::load() {
    values_.clear();
    ::unlink((path_ + ".tmp").c_str());  // a write that never finished
    std::string text;
    if (!readWholeFile(path_, text)) return;  // absent: a fresh store

    std::map<std::string, Value> loaded;
    std::string problem;
    // The false argument turns exceptions off: malformed text comes back as a discarded value
    // instead.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        problem = "not valid JSON (corrupt or truncated)";
    } else if (!doc.is_object() || doc.value("format", "") != kFormat || !doc.contains("values") ||
               !doc["values"].is_object()) {
        problem = "not a key-value store file";
    } else {
        for (const auto& [key, entry] : doc["values"].items()) {
            // One bad entry rejects the whole file; the entries read before it are dropped with
            // the local map.
            if (!entry.is_object() || !entry.contains("t") || !entry.contains("v")) {
                problem = "bad entry \"" + key + "\"";
                break;
            }
            const auto& t = entry["t"];
            const auto& v = entry["v"];
            if (t == "b" && v.is_boolean()) {
                loaded[key] = v.get<bool>();
            } else if (t == "i" && v.is_number_integer()) {
                loaded[key] = v.get<int>();
            } else if (t == "f" && v.is_number()) {
                // The tag decides the type, not the way the number is written: a plain 2 tagged
                // "f" loads as the float 2.0.
                loaded[key] = v.get<float>();
            } else if (t == "s" && v.is_string()) {
                loaded[key] = v.get<std::string>();
            } else {
                problem = "bad entry \"" + key + "\"";
                break;
            }
        }
    }
    if (!problem.empty()) {
        const std::string backup = path_ + ".corrupt";
        std::string err;
        // The rejected file stays in place only until the next flush replaces it, so its text is
        // copied aside first.
        writeFileAtomically(backup, text, &err);
        logWarning("UserDefault: %s: %s; starting empty (copy kept as %s)", path_.c_str(),
                   problem.c_str(), backup.c_str());
        return;
    }
    values_ = std::move(loaded);
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const bool* b = std::get_if<bool>(&it->second)) return *b;
    return defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const int* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const float* f = std::get_if<float>(&it->second)) return *f;
    // An integer widens to float, so a stored 3 reads as 3.0. The reverse does not hold:
    // getIntegerForKey gives the default for a stored float.
    if (const int* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
    return defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key,
                                         const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
    return defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, value);
}
void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, value);
}
void UserDefault::setFloatForKey(const std::string& key, float value) {
    set(key, value);
}
void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    set(key, value);
}

void UserDefault::deleteValueForKey(const std::string& key) {
    // erase returns 0 for an absent key, and then nothing is written.
    if (values_.erase(key) != 0) {
        dirty_ = true;
        flush();
    }
}

void UserDefault::set(const std::string& key, Value v) {
    auto it = values_.find(key);
    // Variants are equal only if both type and value match, so storing the integer 1 over the bool
    // true still counts as a change.
    if (it != values_.end() && it->second == v) return;
    values_[key] = std::move(v);
    dirty_ = true;
    flush();
}

bool UserDefault::flush() {
    if (!dirty_) return true;
    // Starts as an object rather than null so that an empty store is saved as {}; load would
    // reject a null "values".
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        nlohmann::json entry;
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, bool>) entry["t"] = "b";
                if constexpr (std::is_same_v<T, int>) entry["t"] = "i";
                // The number itself is widened to double: 0.1f is written as 0.10000000149011612
                // and narrows back to the same float on load.
                if constexpr (std::is_same_v<T, float>) entry["t"] = "f";
                if constexpr (std::is_same_v<T, std::string>) entry["t"] = "s";
                entry["v"] = x;
            },
            value);
        values[key] = std::move(entry);
    }
    nlohmann::json doc = {{"format", kFormat}, {"version", kVersion}, {"values", values}};
    // Invalid UTF-8 in a string is replaced rather than thrown on.
    const std::string text = doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string error;
    if (!writeFileAtomically(path_, text + "\n", &error)) {
        logError("UserDefault: cannot save %s: %s", path_.c_str(), error.c_str());
        return false;
    }
    // Reached only after a successful write, so after a failure the next flush tries again.
    dirty_ = false;
    return true;
}

}  // namespace eng
