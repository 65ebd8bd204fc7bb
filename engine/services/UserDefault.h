#pragma once
// UserDefault: the player's small key-value store (settings, account keys,
// first-run markers), one file in the data folder.
//
// Values are typed (bool, int, float, string); a getter with the wrong type
// or an absent key returns the given default. Keys and values are any UTF-8.
//
// Persistence: every set marks the store dirty and writes it through at once
// (the store is tiny and writes are rare), so a value set is on disk when the
// setter returns. A write goes to "<file>.tmp", is fsync'ed, renamed over the
// file and the folder is fsync'ed: a crash at any point leaves either the old
// or the new complete file, never a mix. On load, a file that does not parse
// (corrupt, truncated) is logged, copied to "<file>.corrupt" and the store
// starts empty; a leftover "<file>.tmp" is ignored and removed.
//
// File format: JSON object
// {"format":"lumba-kv","version":1,"values":{key:{"t":"b|i|f|s","v":...}}}.
//
// Location: `setPath(file)` chooses the file (the next access loads it);
// by default "<writable path>/UserDefault.json" from FileUtils.
// Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace eng {

class UserDefault {
public:
    static UserDefault* getInstance();
    /// Forgets the in-memory store (the file stays); the next getInstance reloads.
    static void destroyInstance();

    /// Uses `file` from now on; loads it (or starts empty when it is absent).
    void setPath(const std::string& file);
    const std::string& getPath() const { return path_; }

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.f) const;
    std::string getStringForKey(const std::string& key,
                                const std::string& defaultValue = std::string()) const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    void deleteValueForKey(const std::string& key);

    /// Writes the store now if anything changed since the last write.
    /// Returns false (logged) when the file could not be written.
    bool flush();

private:
    using Value = std::variant<bool, int, float, std::string>;
    UserDefault();
    void load();
    void set(const std::string& key, Value v);

    std::string path_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
};

}  // namespace eng
