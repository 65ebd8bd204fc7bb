// The device's key-value helpers: defaults of absent keys and values kept
// across a restart of the store.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/services/AtomicFile.h"
#include "engine/services/UserDefault.h"
#include "game/data/SecretStore.h"
#include "game/data/StorageKeys.h"
#include "game/data/UserUtils.h"

namespace {

namespace fs = std::filesystem;

// Runs the key-value helpers against real files in the temporary directory. UserUtils is the
// common entrance, but the data ends up in two stores with a file each: general settings in
// UserDefault and account secrets in SecretStore. Both are singletons, so the fixture points them
// at its own files before a test and destroys them afterwards. Tests about persistence write, call
// restart() and read again.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the file name, so tests of this fixture that run at the same
        // time in separate processes do not share files.
        file = fs::temp_directory_path() /
               ("lumba_storage_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                ".json");
        secrets = file;
        secrets.replace_extension(".secrets");
        // Files left by an aborted run would otherwise supply values to a test that expects absent
        // keys.
        fs::remove(file);
        fs::remove(secrets);
        eng::UserDefault::getInstance()->setPath(file.string());
        SecretStore::getInstance()->setPath(secrets.string());
    }
    void TearDown() override {
        eng::UserDefault::destroyInstance();
        SecretStore::destroyInstance();
        fs::remove(file);
        fs::remove(secrets);
    }
    // Dropping both instances discards what they hold in memory, so later reads can only be
    // answered from the files. New instances do not know the test's paths, hence the setPath()
    // calls.
    void restart() {
        eng::UserDefault::destroyInstance();
        SecretStore::destroyInstance();
        eng::UserDefault::getInstance()->setPath(file.string());
        SecretStore::getInstance()->setPath(secrets.string());
    }
    fs::path file;
    fs::path secrets;
};

TEST_F(StorageTest, AbsentKeysReadAsTheirDefaults) {
    EXPECT_EQ(UserUtils::getStringKeyForValue(StorageKeys::kUser), "");
    EXPECT_EQ(UserUtils::getStringKeyForValue(StorageKeys::kPassword), "");
    EXPECT_EQ(UserUtils::getIntKeyForValue(StorageKeys::kUid), 0);
    EXPECT_EQ(UserUtils::getIntKeyForValue(StorageKeys::kIsOneyici), 0);
    EXPECT_EQ(UserUtils::getIntKeyForValue(StorageKeys::kXsyd), 0);
    auto* store = eng::UserDefault::getInstance();
    // The same absent key is read with two defaults, and the caller's default decides: false for
    // audio, true for the settings.
    EXPECT_EQ(store->getBoolForKey(StorageKeys::kIsOff, StorageKeys::kIsOffDefaultForAudio), false);
    EXPECT_EQ(store->getBoolForKey(StorageKeys::kIsOff, StorageKeys::kIsOffDefaultForSettings),
              true);
}

TEST_F(StorageTest, AccountKeysSurviveARestartOfTheStore) {
    UserUtils::setStringKeyForValue(StorageKeys::kUser, "u1001");
    UserUtils::setStringKeyForValue(StorageKeys::kPassword, "483920");
    UserUtils::setIntKeyForValue(StorageKeys::kUid, 1001);
    restart();
    EXPECT_EQ(UserUtils::getStringKeyForValue(StorageKeys::kUser), "u1001");
    EXPECT_EQ(UserUtils::getStringKeyForValue(StorageKeys::kPassword), "483920");
    EXPECT_EQ(UserUtils::getIntKeyForValue(StorageKeys::kUid), 1001);
    UserUtils::setIntKeyForValue(StorageKeys::kUid, 7);  // a new registration overwrites
    // Read without a restart: the new value must be visible at once in the running store.
    EXPECT_EQ(UserUtils::getIntKeyForValue(StorageKeys::kUid), 7);
}

TEST_F(StorageTest, AccountSecretsStayOutOfTheSettingsFileAndAreOwnerOnly) {
    UserUtils::setStringKeyForValue(StorageKeys::kPassword, "pw-483920");
    UserUtils::setIntKeyForValue(StorageKeys::kXsyd, 1);  // the settings file is written too
    std::string settings;
    // ASSERT, because a file that could not be read would leave the string empty and the search
    // below would then pass without testing anything.
    ASSERT_TRUE(eng::readWholeFile(file.string(), settings));
    EXPECT_EQ(settings.find("pw-483920"), std::string::npos);
    EXPECT_FALSE(eng::UserDefault::getInstance()->hasKey(StorageKeys::kPassword));
    const fs::perms mode = fs::status(secrets).permissions();
    // Masks out the owner's bits; what is left must be empty, so neither group nor others may
    // read, write or execute.
    EXPECT_EQ(mode & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST_F(StorageTest, DamagedSecretsFileIsKeptAsideAndNeverOverwritten) {
    const std::string cases[] = {
        "{not json",                           // garbage
        R"({"password":"pw-1","user":"gu)",    // cut off
        "",                                    // empty
        R"({"password":483920,"user":"g1"})",  // wrong type
        R"(["g1","pw-1"])",                    // not an object
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        // Both names are cleared for each case; a copy left by the previous one would push the
        // next copy to another name.
        for (const fs::path& p : {secrets, fs::path(secrets.string() + ".damaged")}) fs::remove(p);
        ASSERT_TRUE(eng::writeFileAtomically(secrets.string(), bytes, nullptr, 0600));
        // The damaged bytes were written behind the store's back, so it has to be reopened to meet
        // them.
        restart();
        const fs::path kept = secrets.string() + ".damaged";
        EXPECT_EQ(SecretStore::getInstance()->damagedCopy(), kept.string());
        // Damage rejects the file as a whole: the wrong-type case holds a well-formed user "g1",
        // and even that is not taken over.
        EXPECT_EQ(UserUtils::getStringKeyForValue(StorageKeys::kUser), "");
        std::string keptBytes;
        ASSERT_TRUE(eng::readWholeFile(kept.string(), keptBytes));
        // The copy must match byte for byte, so that nothing that might still be recovered is
        // lost.
        EXPECT_EQ(keptBytes, bytes);
        EXPECT_EQ(fs::status(kept).permissions() & (fs::perms::group_all | fs::perms::others_all),
                  fs::perms::none);

        // A new account goes to a new file; the kept one is untouched.
        UserUtils::setStringKeyForValue(StorageKeys::kUser, "again");
        restart();
        EXPECT_EQ(UserUtils::getStringKeyForValue(StorageKeys::kUser), "again");
        // The file written for the new account loads normally, so this start reports no damaged
        // copy although the old one still exists.
        EXPECT_EQ(SecretStore::getInstance()->damagedCopy(), "");
        ASSERT_TRUE(eng::readWholeFile(kept.string(), keptBytes));
        EXPECT_EQ(keptBytes, bytes);
    }
    // A second damaged file does not replace the first kept copy.
    ASSERT_TRUE(eng::writeFileAtomically(secrets.string(), "{", nullptr, 0600));
    restart();
    // The last round of the loop left its .damaged file in place, so the new copy has to take the
    // next free name.
    EXPECT_EQ(SecretStore::getInstance()->damagedCopy(), secrets.string() + ".damaged.2");
    // TearDown removes only the two regular files, so the kept copies are deleted here.
    fs::remove(secrets.string() + ".damaged");
    fs::remove(secrets.string() + ".damaged.2");
}

}  // namespace
