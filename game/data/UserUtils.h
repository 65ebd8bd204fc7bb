#pragma once
// String and int values of the device's key-value store (the saved account
// and the first-run markers). Absent keys read as "" and 0. Main thread only.

#include <string>

class UserUtils {
public:
    static std::string getStringKeyForValue(const char* key);
    static void setStringKeyForValue(const char* key, std::string value);
    static int getIntKeyForValue(const char* key);
    static void setIntKeyForValue(const char* key, int value);
};
