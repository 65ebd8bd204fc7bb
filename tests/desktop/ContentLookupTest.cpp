// Where an installed program finds its content: the XDG data folders in
// order, then next to the program; only folders that hold a content tree.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "desktop/ContentLookup.h"

namespace fs = std::filesystem;
using desktop::findContent;
using desktop::installedContentCandidates;

namespace {
/// A scratch tree of data folders; the environment variables it sets are
/// put back when it goes.
class ContentLookup : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root_);
        for (const char* v : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "HOME"}) {
            const char* old = std::getenv(v);
            saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
        }
        setenv("HOME", (root_ / "home").c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_DATA_DIRS");
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
    /// A content tree (with its marker) at `dataDir`/lumba/assets.
    fs::path content(const fs::path& dataDir) {
        const fs::path dir = dataDir / desktop::kContentSubdir;
        fs::create_directories((dir / desktop::kContentMarker).parent_path());
        std::ofstream(dir / desktop::kContentMarker) << "<list/>";
        return dir;
    }
    fs::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
}  // namespace

TEST_F(ContentLookup, DataFoldersComeInXdgOrderThenTheProgramsPrefix) {
    EXPECT_EQ(installedContentCandidates("/opt/g/bin"),
              (std::vector<fs::path>{root_ / "home/.local/share/lumba/assets",
                                     "/usr/local/share/lumba/assets", "/usr/share/lumba/assets",
                                     "/opt/g/share/lumba/assets"}));
    // Relative entries are ignored; an XDG_DATA_DIRS of nothing but them is unset.
    setenv("XDG_DATA_HOME", "rel/data", 1);
    setenv("XDG_DATA_DIRS", "/a:rel::/b/", 1);
    EXPECT_EQ(installedContentCandidates("/opt/g/bin"),
              (std::vector<fs::path>{root_ / "home/.local/share/lumba/assets", "/a/lumba/assets",
                                     "/b/lumba/assets", "/opt/g/share/lumba/assets"}));
    setenv("XDG_DATA_HOME", "/x", 1);
    setenv("XDG_DATA_DIRS", "rel", 1);
    EXPECT_EQ(installedContentCandidates(""),
              (std::vector<fs::path>{"/x/lumba/assets", "/usr/local/share/lumba/assets",
                                     "/usr/share/lumba/assets"}));
}

TEST_F(ContentLookup, TheFirstFolderHoldingContentWins) {
    const fs::path prefix = root_ / "prefix";
    const fs::path sysA = root_ / "sys-a", sysB = root_ / "sys-b", home = root_ / "xdg-home";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("XDG_DATA_DIRS", (sysA.string() + ":" + sysB.string()).c_str(), 1);
    auto found = [&] { return findContent(installedContentCandidates(prefix / "bin")); };

    EXPECT_EQ(found(), std::nullopt) << "nothing installed anywhere";
    const fs::path beside = content(prefix / "share");
    EXPECT_EQ(found(), beside) << "the program's own prefix is the last resort";
    const fs::path inB = content(sysB);
    EXPECT_EQ(found(), inB);
    // A folder without the content's marker (empty, half copied) is passed over.
    fs::create_directories(sysA / desktop::kContentSubdir / "ui");
    EXPECT_EQ(found(), inB);
    const fs::path inA = content(sysA);
    EXPECT_EQ(found(), inA) << "the data folders keep their order";
    const fs::path inHome = content(home);
    EXPECT_EQ(found(), inHome) << "the user's own data folder comes first";
}
