/*
 * Builds a small resource tree in a temporary folder and looks files up in it through the shared
 * FileUtils instance. The same file names appear in several folders with different contents, so
 * the text that comes back shows which folder won. Each test starts with a fresh tree, root and
 * search path list, and the instance is destroyed afterwards so none of that state reaches the
 * next test. The tests cover lookup order, absolute and relative paths, missing files, binary
 * reads and the writable folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace fs = std::filesystem;
using eng::FileUtils;

namespace {
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("lumba_fileutils_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left this folder behind, and its files would change the
        // lookup results.
        fs::remove_all(root_);
        write("top.txt", "root");
        write("a/shared.txt", "from a");
        write("b/shared.txt", "from b");
        write("b/only_b.txt", "b");
        // Shares its name with the file in the root, so reading "top.txt" as "root" proves that
        // the root is searched before "a".
        write("a/top.txt", "shadowed");
        fu_ = FileUtils::getInstance();
        fu_->setResourceRoot(root_.string());
        fu_->setSearchPaths({"a", "b"});
    }
    void TearDown() override {
        FileUtils::destroyInstance();
        fs::remove_all(root_);
    }
    void write(const std::string& rel, const std::string& text) {
        fs::path p = root_ / rel;
        fs::create_directories(p.parent_path());
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before a test reads them.
        std::ofstream(p, std::ios::binary) << text;
    }
    fs::path root_;
    FileUtils* fu_ = nullptr;
};
}  // namespace

TEST_F(FileUtilsTest, LookupOrderRootThenSearchPathsInOrder) {
    EXPECT_EQ(fu_->getStringFromFile("top.txt"), "root");
    EXPECT_EQ(fu_->getStringFromFile("shared.txt"), "from a");
    EXPECT_EQ(fu_->getStringFromFile("only_b.txt"), "b");
    EXPECT_EQ(fu_->getStringFromFile("b/shared.txt"), "from b");

    fu_->setSearchPaths({"b", "a"});
    EXPECT_EQ(fu_->getStringFromFile("shared.txt"), "from b") << "the cache must follow new paths";
    // With true the path goes to the front: "a" was behind "b" and now wins again.
    fu_->addSearchPath("a", true);
    EXPECT_EQ(fu_->getStringFromFile("shared.txt"), "from a");
}

TEST_F(FileUtilsTest, AbsolutePathWins) {
    std::string abs = (root_ / "b" / "shared.txt").string();
    EXPECT_EQ(fu_->fullPathForFilename(abs), abs);
    EXPECT_EQ(fu_->getStringFromFile(abs), "from b");
}

TEST_F(FileUtilsTest, RelativeRootResolvesToPathsThatResolveAgain) {
    // Loaders look up the full path they were given (an atlas names its
    // picture next to itself), so a root given relative to the working
    // folder must not be joined twice.
    const fs::path cwd = fs::current_path();
    // From the parent folder, the bare name of the root folder is a valid relative root.
    fs::current_path(root_.parent_path());
    fu_->setResourceRoot(root_.filename().string());
    const std::string full = fu_->fullPathForFilename("only_b.txt");
    EXPECT_TRUE(fs::path(full).is_absolute()) << full;
    EXPECT_EQ(fu_->fullPathForFilename(full), full);
    EXPECT_EQ(fu_->getStringFromFile(full), "b");
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow.
    fs::current_path(cwd);
}

TEST_F(FileUtilsTest, MissingFileIsEmptyAndLogged) {
    std::vector<std::string> lines;
    auto old = eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(fu_->fullPathForFilename("nope.png"), "");
    EXPECT_FALSE(fu_->isFileExist("nope.png"));
    EXPECT_FALSE(fu_->isFileExist("a"));  // a folder is not a file
    EXPECT_TRUE(fu_->getDataFromFile("nope.png").empty());
    // The sink holds a reference to the local lines, so it has to be replaced before they go out
    // of scope.
    eng::setLogSink(old);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("nope.png"), std::string::npos);
}

TEST_F(FileUtilsTest, BinaryDataAndWritablePath) {
    // The explicit length is needed because the first byte is zero, which would end a plain C
    // string at once.
    write("bin.dat", std::string("\0\1\2", 3));
    std::vector<uint8_t> data = fu_->getDataFromFile("bin.dat");
    EXPECT_EQ(data, (std::vector<uint8_t>{0, 1, 2}));

    fs::path dataDir = root_ / "data" / "nested";
    fu_->setWritablePath(dataDir.string());
    // Neither "data" nor "nested" existed before, so setting the path has to create both levels.
    EXPECT_TRUE(fs::is_directory(dataDir));
    EXPECT_EQ(fu_->getWritablePath(), dataDir.string() + "/");
    EXPECT_EQ(FileUtils::directoryOf("x/y/z.plist"), "x/y/");
    EXPECT_EQ(FileUtils::directoryOf("z.plist"), "");
}
