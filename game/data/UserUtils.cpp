/*
 * Routes each saved string to one of two stores: keys that SecretStore claims go there, the rest
 * to UserDefault. Reads and writes ask the same holds() question, so a value is looked up where it
 * was saved. Integers go straight to UserDefault.
 */
#include "game/data/UserUtils.h"

#include "engine/services/UserDefault.h"
#include "game/data/SecretStore.h"

std::string UserUtils::getStringKeyForValue(const char* key) {
    if (SecretStore::holds(key)) return SecretStore::getInstance()->getString(key, "");
    return eng::UserDefault::getInstance()->getStringForKey(key, "");
}

void UserUtils::setStringKeyForValue(const char* key, std::string value) {
    if (SecretStore::holds(key)) {
        SecretStore::getInstance()->setString(key, value);
        return;
    }
    eng::UserDefault::getInstance()->setStringForKey(key, value);
    // Flushed on every write, so a saved value does not wait for a later flush.
    eng::UserDefault::getInstance()->flush();
}

int UserUtils::getIntKeyForValue(const char* key) {
    return eng::UserDefault::getInstance()->getIntegerForKey(key, 0);
}

void UserUtils::setIntKeyForValue(const char* key, int value) {
    eng::UserDefault::getInstance()->setIntegerForKey(key, value);
    eng::UserDefault::getInstance()->flush();
}
