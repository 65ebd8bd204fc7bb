#pragma once
// The device's protected storage for the account secrets ("user" and
// "password"): a small JSON file in the player's data folder that only the
// owner may read or write (mode 0600), kept apart from the general key-value
// store so the password never sits in the settings file. Same read and write
// behaviour as the key-value store: absent keys read as the default; a set
// is on disk when it returns (written atomically). Main thread only.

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
    /// Stores and writes through; false (logged) when the file cannot be written.
    bool setString(const std::string& key, const std::string& value);

    /// Whether `key` belongs in this store rather than the key-value store.
    static bool holds(const char* key);

private:
    SecretStore() = default;
    void load();
    std::string path_;
    bool loaded_ = false;
    std::map<std::string, std::string> values_;
};
