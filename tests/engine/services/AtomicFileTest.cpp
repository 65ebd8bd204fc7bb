// Whole-file replacement: the mode a new file gets, also over a leftover
// temporary file that has a wider one.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/services/AtomicFile.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

unsigned modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    // st_mode also holds the file type, and the mask keeps just the nine permission bits.
    return st.st_mode & 0777;
}

TEST(AtomicFileTest, TheFileHasItsModeWhateverTheTemporaryFileHadBefore) {
    const fs::path dir = fs::temp_directory_path() / ("lumba-atomic-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Fixes the umask so that the modes below don't depend on the user's shell: 0666 without 022
    // is 0644, while 0600 loses nothing.
    const mode_t oldMask = ::umask(022);
    const fs::path secret = dir / "account.json";
    // Under this umask the stream creates the file as 0644, so the chmod is what widens it to
    // 0666.
    std::ofstream(secret.string() + ".tmp") << "left over";
    ::chmod((secret.string() + ".tmp").c_str(), 0666);

    std::string error;
    ASSERT_TRUE(writeFileAtomically(secret.string(), "{\"password\":\"p\"}", &error, 0600))
        << error;
    EXPECT_EQ(modeOf(secret), 0600u);
    EXPECT_FALSE(fs::exists(secret.string() + ".tmp"));
    std::string text;
    ASSERT_TRUE(readWholeFile(secret.string(), text));
    EXPECT_EQ(text, "{\"password\":\"p\"}");

    const fs::path settings = dir / "UserDefault.json";
    // Without a mode argument the file gets the ordinary 0644, readable by others, unlike the 0600
    // asked for above.
    ASSERT_TRUE(writeFileAtomically(settings.string(), "{}", &error)) << error;
    EXPECT_EQ(modeOf(settings), 0644u);

    // The parent folder does not exist, so the write fails at creating a file and says so in the
    // error text.
    EXPECT_FALSE(writeFileAtomically((dir / "missing" / "f").string(), "x", &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    ::umask(oldMask);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace eng
