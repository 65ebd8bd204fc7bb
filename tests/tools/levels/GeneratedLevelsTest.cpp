// The generated map lists parse as the game reads them, name existing segments of the right
// shape, pass the checker, and come out byte for byte the same on every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/assetgen/levels/Levels.h"
#include "tools/assetgen/levels/MapLists.h"
#include "tools/assetgen/levels/TmxIo.h"

using namespace assetgen::levels;
namespace fs = std::filesystem;

namespace {

// The levels are generated once for the whole suite and the tests read the same tree. They must
// leave it unchanged, as the byte comparison walks it too.
class GeneratedLevels : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's directory.
        root_ = fs::temp_directory_path() / ("lumba-levels-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        // The result is stored instead of asserted here, so a failed generation shows up as one
        // named test while the others still report what they find.
        ok_ = generateLevels(root_);
    }
    static void TearDownTestSuite() { fs::remove_all(root_); }

    // Parsing the file also proves that it exists; the path in the list is relative to the output
    // root.
    static void expectSegment(const std::string& path) {
        Segment s;
        std::string error;
        EXPECT_TRUE(readTmx(root_ / path, s, error)) << path << ": " << error;
    }

    static inline fs::path root_;
    static inline bool ok_ = false;
};

// Binary mode keeps line endings as written. A file that cannot be opened reads as an empty
// string, so one missing from the second run differs from any file with content.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST_F(GeneratedLevels, GenerationPassesTheChecker) {
    EXPECT_TRUE(ok_);
}

TEST_F(GeneratedLevels, StageListHasThreeChaptersOf5And6And6Stages) {
    std::string error;
    const NestedList gk = readNestedList(root_ / "map/config/gk.xml", error);
    // This has to be an ASSERT, because the lines below index three chapters and would read past
    // the end of a shorter list.
    ASSERT_EQ(gk.size(), 3u) << error;
    EXPECT_EQ(gk[0].size(), 5u);
    EXPECT_EQ(gk[1].size(), 6u);
    EXPECT_EQ(gk[2].size(), 6u);
    for (const auto& chapter : gk) {
        for (const SegmentList& stage : chapter) {
            EXPECT_GE(stage.size(), 2u);
            for (const std::string& path : stage) expectSegment(path);
        }
    }
}

TEST_F(GeneratedLevels, EndlessListHasThreeThemesWithEnoughSequences) {
    std::string error;
    const NestedList wx = readNestedList(root_ / "map/config/wuxian.xml", error);
    ASSERT_EQ(wx.size(), 3u) << error;
    EXPECT_GE(wx[0].size(), 5u);
    EXPECT_GE(wx[1].size(), 6u);
    EXPECT_GE(wx[2].size(), 6u);
    for (const auto& theme : wx) {
        for (const SegmentList& seq : theme) {
            EXPECT_FALSE(seq.empty());
            for (const std::string& path : seq) expectSegment(path);
        }
    }
}

TEST_F(GeneratedLevels, BonusAndTutorialListsNameSegments) {
    for (const char* list : {"map/config/cj.xml", "map/config/xsyd.xml"}) {
        std::string error;
        const SegmentList segs = readFlatList(root_ / list, error);
        EXPECT_FALSE(segs.empty()) << list << ": " << error;
        for (const std::string& path : segs) expectSegment(path);
    }
}

TEST_F(GeneratedLevels, SecondRunWritesTheSameBytes) {
    const fs::path again = root_.string() + "-again";
    fs::remove_all(again);
    // Stops the test here on failure, since without a second tree each comparison would only
    // repeat the same cause.
    ASSERT_TRUE(generateLevels(again));
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
        if (!entry.is_regular_file()) continue;
        const fs::path rel = fs::relative(entry.path(), root_);
        EXPECT_EQ(slurp(entry.path()), slurp(again / rel)) << rel;
        ++compared;
    }
    // Guards against a pass without evidence: an empty first tree would leave the loop with
    // nothing to compare.
    EXPECT_GT(compared, 100);
    fs::remove_all(again);
}

TEST(LevelLists, MalformedListGivesAnEmptyResultAndAMessage) {
    const fs::path bad = fs::temp_directory_path() / "lumba-levels-bad.xml";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read. Both tags stay open, so the text is not well-formed.
    std::ofstream(bad) << "<gk><dgk>";
    std::string error;
    EXPECT_TRUE(readNestedList(bad, error).empty());
    EXPECT_NE(error.find("lumba-levels-bad.xml"), std::string::npos);
    Segment s;
    EXPECT_FALSE(readTmx(bad, s, error));
    fs::remove(bad);
}
