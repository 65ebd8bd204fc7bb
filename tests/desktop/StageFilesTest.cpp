// Stages made of the player's own segment files: `lumba --check-map` explains
// what breaks the rules every stage keeps, and `lumba --map` plays them.
// Each test runs the real program on the generated content.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProgram.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The source folder comes from the build as a macro, so the tests find these files whatever folder
// they are started in.
const fs::path kExample = fs::path(LUMBA_TEST_SOURCE_DIR) / "docs/stages/example";
const fs::path kMaps = fs::path(LUMBA_TEST_SOURCE_DIR) / "tests/desktop/maps";

std::string readFile(const fs::path& p) {
    return testsupport::readWholeFile(p);
}

// The exit codes checked below are 0 for a stage that passes, 1 for a broken rule and 2 for a file
// that cannot be read. The initial -1 is none of these.
struct Ran {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

// Gives a test a temporary folder of its own and runs the program with its data folder inside it.
// Runs within one test share that data folder, so an account made by one run is still there for
// the next.
class StageFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests that run at the same time in different processes
        // out of each other's folders.
        dir = fs::temp_directory_path() /
              ("lumba-stage-files-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        // A failed run keeps its folder and process ids can come round again, so leftovers are
        // cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // After a failure the folder stays, so the generated maps, the program's output and the
        // database can be looked at.
        if (!HasFailure()) fs::remove_all(dir);
    }

    // Puts the program path and the common options in front of the test's own arguments, runs it
    // and reads back what it printed.
    Ran lumba(std::vector<std::string> args) {
        args.insert(args.begin(), {LUMBA_PROGRAM, "--assets", LUMBA_TEST_ASSET_DIR, "--data-dir",
                                   (dir / "data").string()});
        const fs::path log = dir / "output.txt";
        Ran r;
        r.exitCode = testsupport::runChild(args, log);
        r.output = readFile(log);
        return r;
    }

    /// A copy of the example segment `name` with `from` replaced by `to`.
    fs::path editedExample(const std::string& name, const std::string& from,
                           const std::string& to) {
        std::string text = readFile(kExample / name);
        // Only the first occurrence is replaced. If the text is not there the test is marked as
        // failed, yet an unchanged copy is still written and its path returned.
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        // The copy keeps the example's file name, so editing the same segment twice in one test
        // overwrites the earlier copy.
        const fs::path out = dir / name;
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the program is started on it.
        std::ofstream(out, std::ios::binary) << text;
        return out;
    }

    fs::path dir;
};

// Repeats the option for each file. The order of the files is the order of the stage's segments:
// {a, b} gives "--check-map a --check-map b".
std::vector<std::string> checkArgs(const std::vector<fs::path>& files) {
    std::vector<std::string> args;
    for (const fs::path& f : files) {
        args.push_back("--check-map");
        args.push_back(f.string());
    }
    return args;
}

TEST_F(StageFilesTest, EveryStageOfTheGamePassesTheChecker) {
    const fs::path assets = LUMBA_TEST_ASSET_DIR;
    tinyxml2::XMLDocument doc;
    // Has to stop the test on failure, because the loops below start from the document's root
    // element.
    ASSERT_EQ(doc.LoadFile((assets / "map/config/gk.xml").c_str()), tinyxml2::XML_SUCCESS);
    int stages = 0;
    int chapter = 0;
    for (auto* c = doc.RootElement()->FirstChildElement(); c; c = c->NextSiblingElement()) {
        // Numbers are counted from the position in the file, starting at 1, and the stage count
        // starts again in each chapter. The second stage under the third chapter is checked as
        // "3-2".
        ++chapter;
        int stage = 0;
        for (auto* s = c->FirstChildElement(); s; s = s->NextSiblingElement()) {
            ++stage;
            std::vector<fs::path> files;
            for (auto* m = s->FirstChildElement(); m; m = m->NextSiblingElement())
                files.push_back(assets / m->GetText());
            std::vector<std::string> args = checkArgs(files);
            args.push_back("--stage");
            args.push_back(std::to_string(chapter) + "-" + std::to_string(stage));
            const Ran r = lumba(args);
            EXPECT_EQ(r.exitCode, 0) << "stage " << chapter << "-" << stage << "\n" << r.output;
            EXPECT_NE(r.output.find("can be won and learned"), std::string::npos) << r.output;
            ++stages;
        }
    }
    EXPECT_EQ(chapter, 3);
    // Without this the test would pass if the chapters held no stages and the checker was never
    // run.
    EXPECT_GT(stages, 0);
}

TEST_F(StageFilesTest, TheCheckerNamesTheBrokenRuleAndWhereItIs) {
    struct Case {
        const char* what;
        std::vector<fs::path> files;
        std::string expected;  // a line of the output
    };
    // Both are used as they are and in swapped order: {two, one} puts the segment with the finish
    // line first, which breaks the rule about its place.
    const fs::path one = kExample / "meadow-1.tmx";
    const fs::path two = kExample / "meadow-2.tmx";
    const std::vector<Case> cases = {
        {"a gap too wide to jump",
         {kMaps / "wide-gap.tmx"},
         (kMaps / "wide-gap.tmx").string() + ": x 1640: gap-too-wide: gap of 1000 px is wider "
                                             "than a double jump carries at 651 px/s"},
        // The second segment's spike moved up to its gap's landing: x is the segment's own.
        {"a hazard right after a landing",
         {one,
          editedExample("meadow-2.tmx", "name=\"dici\" x=\"2800\"", "name=\"dici\" x=\"1700\"")},
         (dir / "meadow-2.tmx").string() + ": x 1641: human-calm-landing:"},
        {"the finish line in the first segment",
         {two, one},
         "stage: finish-line-place: the finish line is not in the last segment"},
    };
    for (const Case& c : cases) {
        const Ran r = lumba(checkArgs(c.files));
        // A broken rule is exit code 1, which tells a readable but unfair stage from a file that
        // could not be read.
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos)
            << c.what << ": want \"" << c.expected << "\" in\n"
            << r.output;
    }
}

TEST_F(StageFilesTest, AFileTheGameCannotReadIsNamedAndExitsWith2) {
    const std::string whole = readFile(kExample / "meadow-1.tmx");
    const fs::path truncated = dir / "truncated.tmx";
    // Cutting the file in half leaves XML whose elements are never closed.
    std::ofstream(truncated, std::ios::binary) << whole.substr(0, whole.size() / 2);
    const fs::path noCells = editedExample("meadow-1.tmx", "<objectgroup id=\"4\" name=\"cell\">",
                                           "<objectgroup id=\"4\" name=\"cells\">");
    // The two edits use different segments, so their copies have different names and do not
    // overwrite each other.
    const fs::path isometric =
        editedExample("meadow-2.tmx", "orientation=\"orthogonal\"", "orientation=\"isometric\"");
    // The last path is never created and stands for a file that does not exist. All four are tried
    // with the checker and with play, which must both refuse with 2.
    for (const fs::path& f : {truncated, noCells, isometric, dir / "missing.tmx"}) {
        const Ran check = lumba({"--check-map", f.string()});
        EXPECT_EQ(check.exitCode, 2) << f << "\n" << check.output;
        EXPECT_NE(check.output.find("lumba: " + f.string() + ": "), std::string::npos)
            << check.output;
        const Ran play = lumba({"--headless", "--map", f.string()});
        EXPECT_EQ(play.exitCode, 2) << f << "\n" << play.output;
    }
}

TEST_F(StageFilesTest, TheExampleStagePassesAndTheBotPlaysItToItsFinishForNothing) {
    const fs::path one = kExample / "meadow-1.tmx";
    const fs::path two = kExample / "meadow-2.tmx";
    const Ran check = lumba(checkArgs({one, two}));
    EXPECT_EQ(check.exitCode, 0) << check.output;
    // Compares the whole output, so a warning or an extra line printed for the example would fail
    // the test.
    EXPECT_EQ(check.output, "the stage can be won and learned (chapter 1, 651 px/s)\n");
    // Objects inside a group layer of the editor's are read as the run reads them.
    const fs::path grouped = editedExample("meadow-1.tmx", "<objectgroup id=\"4\" name=\"cell\">",
                                           "<group id=\"9\" name=\"terrain\">"
                                           "<objectgroup id=\"4\" name=\"cell\">");
    {
        std::string text = readFile(grouped);
        // The edit above opened a group element without closing it. The closing tag goes behind
        // the first object group's end, which relies on the cell layer being the first object
        // group in the example.
        const size_t end = text.find("</objectgroup>");
        ASSERT_NE(end, std::string::npos);
        text.insert(end + std::string("</objectgroup>").size(), "</group>");
        std::ofstream(grouped, std::ios::binary) << text;
    }
    const Ran groupedCheck = lumba(checkArgs({grouped, two}));
    EXPECT_EQ(groupedCheck.exitCode, 0) << groupedCheck.output;

    // A player with an account plays his own stage, then the game again.
    ASSERT_EQ(lumba({"--headless", "--mode", "endless", "--frames", "30"}).exitCode, 0);
    const fs::path report = dir / "report.json";
    const Ran play = lumba({"--headless", "--map", one.string(), "--map", two.string(),
                            "--autoplay", "--report", report.string()});
    ASSERT_EQ(play.exitCode, 0) << play.output;
    // With exceptions turned off, broken or empty JSON gives a discarded value, which is not an
    // object, so the next check reports it together with the program's output.
    const json r = json::parse(readFile(report), nullptr, false);
    ASSERT_TRUE(r.is_object()) << play.output;
    ASSERT_EQ(r["runs"].size(), 1u);
    const json& run = r["runs"][0];
    EXPECT_EQ(run["mode"], "stage");
    EXPECT_TRUE(run["won"].get<bool>());
    EXPECT_FALSE(run["dead"].get<bool>());
    // Both segments were played: the finish line is 600 px before the end of the second.
    EXPECT_GT(run["distance"].get<double>(), 3840.0 + 2000.0);
    EXPECT_GT(run["pickups"].get<int>(), 0);
    // Starts the game once more on the same data folder, so the counts below also cover what a
    // later start does after the stage was played.
    ASSERT_EQ(lumba({"--headless", "--frames", "300"}).exitCode, 0);

    // A stage of the player's own earns nothing on the server: no stage run, no stars.
    sqlite3* db = nullptr;
    // Opening read-only does not create a missing database, so a wrong path fails here instead of
    // giving an empty file to count in.
    ASSERT_EQ(
        sqlite3_open_v2((dir / "data" / "lumba.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    // Returns -1 when the query cannot be prepared or gives no row, so a missing table cannot pass
    // for the expected count of 0.
    auto count = [db](const char* sql) {
        sqlite3_stmt* st = nullptr;
        int64_t n = -1;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return n;
    };
    EXPECT_EQ(count("SELECT COUNT(*) FROM users"), 1) << "the account the stage must not touch";
    EXPECT_EQ(count("SELECT COUNT(*) FROM runs WHERE chapter > 0"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM stages WHERE level > 0"), 0);
    // The pattern matches by prefix, so a reason with more text after that word counts as well.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ledger WHERE reason LIKE 'CheckpointOver%'"), 0);
    sqlite3_close(db);
}

}  // namespace
