// The per-install values: made once, kept owner-only, stable across starts,
// replaced when damaged, and an error (not a crash) when they cannot be stored.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "desktop/platform/InstallValues.h"
#include "desktop/platform/OwnerOnlyFile.h"

namespace fs = std::filesystem;

namespace {

// Each test works in a temp folder named after the test, wiped before and after it runs, so a
// value file left by an earlier run can't pass for one made here.
class InstallValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              (std::string("lumba_install_") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Permission bits only: the mask drops the file type, so a regular file can be compared with
    // plain 0600. A failed stat is recorded as a test failure and yields 0, since st starts
    // zeroed.
    static unsigned modeOf(const fs::path& p) {
        struct stat st {};
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st.st_mode & 0777;
    }
    fs::path dir;
};

TEST_F(InstallValuesTest, DeviceIdIsMadeOnceOwnerOnlyAndStableAcrossStarts) {
    std::string error;
    const auto first = desktop::loadOrCreateDeviceId(dir.string(), error);
    ASSERT_TRUE(first) << error;
    EXPECT_TRUE(desktop::isHexOfLength(*first, 32));
    EXPECT_EQ(modeOf(dir / desktop::kDeviceIdFile), 0600u);
    // The same folder spelled with a trailing slash must lead to the same file, and so to the same
    // id.
    const auto again = desktop::loadOrCreateDeviceId(dir.string() + "/", error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(*again, *first);

    const fs::path other = dir / "other";
    fs::create_directories(other);
    const auto elsewhere = desktop::loadOrCreateDeviceId(other.string(), error);
    ASSERT_TRUE(elsewhere);
    EXPECT_NE(*elsewhere, *first) << "each install has its own id";

    const auto secret = desktop::loadOrCreatePaymentSecret(dir.string(), error);
    ASSERT_TRUE(secret) << error;
    // 64 hex digits are 32 bytes, twice the 16 bytes of the device id.
    EXPECT_TRUE(desktop::isHexOfLength(*secret, 64));
    EXPECT_EQ(modeOf(dir / desktop::kPaymentSecretFile), 0600u);
    EXPECT_EQ(*desktop::loadOrCreatePaymentSecret(dir.string(), error), *secret);
}

TEST_F(InstallValuesTest, DamagedValueIsReplacedAndAWideModeNarrowed) {
    const fs::path file = dir / desktop::kDeviceIdFile;
    // The temporary stream closes at the end of the statement, so the bad text is on disk before
    // the load reads it.
    std::ofstream(file) << "not an id";
    std::string error;
    const auto made = desktop::loadOrCreateDeviceId(dir.string(), error);
    ASSERT_TRUE(made) << error;
    EXPECT_TRUE(desktop::isHexOfLength(*made, 32));

    // Widens the mode to 0644. The id itself is still valid, so it must be kept while the mode
    // goes back to 0600.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    const auto kept = desktop::loadOrCreateDeviceId(dir.string(), error);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, *made);
    EXPECT_EQ(modeOf(file), 0600u);
}

TEST_F(InstallValuesTest, UnstorableValueIsAnErrorWithTheReason) {
    // A regular file stands where a parent folder is needed, so nothing can be created below it,
    // even by root, whom mode bits would not stop.
    const fs::path blocker = dir / "file";
    std::ofstream(blocker) << "x";
    std::string error;
    EXPECT_FALSE(desktop::loadOrCreateDeviceId((blocker / "data").string(), error));
    EXPECT_NE(error.find("device-id"), std::string::npos) << error;
}

}  // namespace
