#pragma once
// String and int values kept on the device (the saved account and the
// first-run markers). Absent keys read as "" and 0. Main thread only.
// "user" and "password" live in the protected SecretStore, everything else
// in the engine's key-value store: read the account through these helpers,
// never from the key-value store directly.

#include <string>

class UserUtils {
public:
    static std::string getStringKeyForValue(const char* key);
    static void setStringKeyForValue(const char* key, std::string value);
    static int getIntKeyForValue(const char* key);
    static void setIntKeyForValue(const char* key, int value);
};
