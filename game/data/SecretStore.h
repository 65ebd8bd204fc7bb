#pragma once
// The device's protected storage for the account secrets ("user" and
// "password"): a small JSON file in the player's data folder that only the
// owner may read or write (mode 0600 from its first byte), kept apart from
// the general key-value store so the password never sits in the settings
// file. Same read and write behaviour as the key-value store: absent keys
// read as the default; a set is on disk when it returns (written
// atomically). Main thread only.
//
// A damaged file (empty, cut off, not JSON, not an object, or a key of ours
// holding something other than a string) is never overwritten: it is moved
// aside to "<file>.damaged" (".damaged.2", ... when that name is taken),
// keeping its owner-only mode, the store starts empty and `damagedCopy()`
// names the kept file so the login screen can tell the player. A file that
// exists but cannot be read is left where it is and reported the same way.

#include <map>
#include <string>

class SecretStore {
public:
    static SecretStore* getInstance();
    /// Forgets the in-memory copy (tests); the next getInstance reloads.
    static void destroyInstance();

    /// Uses `file` from now on (default "<writable path>/account.json").
    void setPath(const std::string& file);

    std::string getString(const std::string& key, const std::string& fallback = "") const;
    /// Stores and writes through; false (logged, reason in `lastError()`) when
    /// the file cannot be written. The value is kept in memory either way.
    bool setString(const std::string& key, const std::string& value);
    /// Why the last write failed ("" after a good one).
    const std::string& lastError() const { return lastError_; }

    /// Where the damaged account file found at load now is ("" when the file
    /// was absent or sound).
    const std::string& damagedCopy() const;

    /// Whether `key` belongs in this store rather than the key-value store.
    static bool holds(const char* key);

private:
    SecretStore() = default;
    void load();
    void keepAside(const std::string& problem);
    std::string path_;
    bool loaded_ = false;
    std::map<std::string, std::string> values_;
    std::string damagedCopy_;
    std::string lastError_;
};
