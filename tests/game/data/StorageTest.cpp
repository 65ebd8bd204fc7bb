// The device's key-value helpers: defaults of absent keys and values kept
// across a restart of the store.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/services/UserDefault.h"
#include "game/data/StorageKeys.h"
#include "game/data/UserUtils.h"

namespace {

namespace fs = std::filesystem;

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = fs::temp_directory_path() /
               ("lumba_storage_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                ".json");
        fs::remove(file);
        eng::UserDefault::getInstance()->setPath(file.string());
    }
    void TearDown() override {
        eng::UserDefault::destroyInstance();
        fs::remove(file);
    }
    fs::path file;
};

TEST_F(StorageTest, AbsentKeysReadAsTheirDefaults) {
    EXPECT_EQ(UserUtils::getStringKeyForValue(StorageKeys::kUser), "");
    EXPECT_EQ(UserUtils::getStringKeyForValue(StorageKeys::kPassword), "");
    EXPECT_EQ(UserUtils::getIntKeyForValue(StorageKeys::kUid), 0);
    EXPECT_EQ(UserUtils::getIntKeyForValue(StorageKeys::kIsOneyici), 0);
    EXPECT_EQ(UserUtils::getIntKeyForValue(StorageKeys::kXsyd), 0);
    auto* store = eng::UserDefault::getInstance();
    EXPECT_EQ(store->getBoolForKey(StorageKeys::kIsOff, StorageKeys::kIsOffDefaultForAudio), false);
    EXPECT_EQ(store->getBoolForKey(StorageKeys::kIsOff, StorageKeys::kIsOffDefaultForSettings),
              true);
}

TEST_F(StorageTest, AccountKeysSurviveARestartOfTheStore) {
    UserUtils::setStringKeyForValue(StorageKeys::kUser, "u1001");
    UserUtils::setStringKeyForValue(StorageKeys::kPassword, "483920");
    UserUtils::setIntKeyForValue(StorageKeys::kUid, 1001);
    eng::UserDefault::destroyInstance();
    eng::UserDefault::getInstance()->setPath(file.string());
    EXPECT_EQ(UserUtils::getStringKeyForValue(StorageKeys::kUser), "u1001");
    EXPECT_EQ(UserUtils::getStringKeyForValue(StorageKeys::kPassword), "483920");
    EXPECT_EQ(UserUtils::getIntKeyForValue(StorageKeys::kUid), 1001);
    UserUtils::setIntKeyForValue(StorageKeys::kUid, 7);  // a new registration overwrites
    EXPECT_EQ(UserUtils::getIntKeyForValue(StorageKeys::kUid), 7);
}

}  // namespace
