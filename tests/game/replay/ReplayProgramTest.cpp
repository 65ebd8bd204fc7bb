// Recorded runs played again by the real program: `lumba --replay` gives the
// recorded run's report entry exactly, and refuses damaged or foreign files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int runProgram(std::vector<std::string> args, const fs::path& log) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

class ReplayProgram : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("lumba-replay-" + name + "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    /// Runs lumba headless with `args`; the exit code, the log in `log`.
    int lumba(std::vector<std::string> args, const std::string& tag, std::string* log = nullptr) {
        args.insert(args.begin(), {LUMBA_PROGRAM, "--headless", "--assets", LUMBA_TEST_ASSET_DIR});
        const fs::path logFile = dir / (tag + ".log");
        const int code = runProgram(args, logFile);
        if (log) *log = readFile(logFile);
        return code;
    }

    /// Records a run (`run` = the run's options), returns its (first) replay file.
    fs::path record(const std::vector<std::string>& run, uint64_t frames, json& report) {
        std::vector<std::string> args = {"--frames",   std::to_string(frames),
                                         "--data-dir", (dir / "recorded").string(),
                                         "--report",   (dir / "recorded.json").string()};
        args.insert(args.end(), run.begin(), run.end());
        std::string log;
        EXPECT_EQ(lumba(args, "record", &log), 0) << log;
        report = json::parse(readFile(dir / "recorded.json"), nullptr, false);
        std::vector<fs::path> replays;
        for (const auto& e : fs::directory_iterator(dir / "recorded" / "replays"))
            replays.push_back(e.path());
        EXPECT_GE(replays.size(), 1u);
        std::sort(replays.begin(), replays.end());
        return replays.empty() ? fs::path() : replays.front();
    }

    /// Plays `replay` headless; its report.
    json play(const fs::path& replay, int expectCode, std::string* log = nullptr) {
        const fs::path out = dir / "replayed.json";
        fs::remove(out);
        const int code = lumba({"--replay", replay.string(), "--data-dir",
                                (dir / "replayed").string(), "--report", out.string()},
                               "replay", log);
        EXPECT_EQ(code, expectCode) << (log ? *log : "");
        return json::parse(readFile(out), nullptr, false);
    }

    fs::path dir;
};

/// Every stage, and a long endless run: the replay's report has the recorded run's entry.
class ReplayOfEveryRun : public ReplayProgram,
                         public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(ReplayOfEveryRun, GivesTheRecordedReport) {
    json recorded;
    const fs::path file = record(GetParam(), 30000, recorded);
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(recorded.is_object());
    ASSERT_EQ(recorded["runs"].size(), 1u);
    std::string log;
    const json replayed = play(file, 0, &log);
    ASSERT_TRUE(replayed.is_object()) << log;
    ASSERT_EQ(replayed["runs"].size(), 1u);
    EXPECT_EQ(replayed["runs"][0], recorded["runs"][0]);
    // The replay is watched, not credited, and not recorded again.
    EXPECT_FALSE(fs::exists(dir / "replayed" / "replays"));
    EXPECT_FALSE(fs::exists(dir / "replayed" / "lumba.db"));
    // The file says what it reached: the same entry.
    const json file_ = json::parse(readFile(file));
    EXPECT_EQ(file_["outcome"], recorded["runs"][0]);
}

std::vector<std::vector<std::string>> everyRun() {
    std::vector<std::vector<std::string>> runs;
    const int stages[3] = {5, 6, 6};
    for (int c = 1; c <= 3; ++c)
        for (int s = 1; s <= stages[c - 1]; ++s)
            runs.push_back({"--autoplay", "--mode", "stage", "--stage",
                            std::to_string(c) + "-" + std::to_string(s), "--seed", "11"});
    runs.push_back({"--autoplay", "--mode", "endless", "--seed", "7"});
    runs.push_back({"--autoplay", "--mode", "endless", "--sequence", "2-1", "--seed", "99",
                    "--game-speed", "80", "--jump-buffer", "200"});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Runs, ReplayOfEveryRun, ::testing::ValuesIn(everyRun()),
                         [](const auto& p) {
                             // "stage_1_3_seed_11", "endless_seed_7", ...
                             std::string n;
                             for (const std::string& a : p.param) {
                                 if (a == "--autoplay" || a == "--mode" || a == "--stage") continue;
                                 for (char c : a)
                                     n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                                 n += '_';
                             }
                             while (n.find("__") != std::string::npos) n.erase(n.find("__"), 1);
                             while (!n.empty() && n.front() == '_') n.erase(0, 1);
                             if (!n.empty() && n.back() == '_') n.pop_back();
                             return n;
                         });

/// A player's run with a revive the server charged (its answer arrives frames
/// after the tap) and the results screen: the replay reaches the same entry,
/// results included.
TEST_F(ReplayProgram, ARevivedRunWithItsResultsReplaysExactly) {
    json recorded;
    const fs::path file = record(
        {"--mode", "endless", "--script", LUMBA_JOURNEY_SCRIPTS "/revive.txt"}, 4300, recorded);
    ASSERT_FALSE(file.empty());
    ASSERT_EQ(recorded["runs"].size(), 1u);
    ASSERT_EQ(recorded["runs"][0]["revives"], 1);
    ASSERT_TRUE(recorded["runs"][0].contains("results"));
    std::string log;
    const json replayed = play(file, 0, &log);
    ASSERT_TRUE(replayed.is_object()) << log;
    ASSERT_EQ(replayed["runs"].size(), 1u);
    EXPECT_EQ(replayed["runs"][0], recorded["runs"][0]);
}

/// A run reached through the menus (login, level select, ready screen, the
/// loading screen's transition) replays from its own first frame.
TEST_F(ReplayProgram, ARunStartedFromTheMenusReplaysExactly) {
    const fs::path script = dir / "menus.txt";
    std::ofstream(script) << readFile(LUMBA_JOURNEY_SCRIPTS "/first-start.txt") << "\n"
                          << readFile(LUMBA_JOURNEY_SCRIPTS "/stage-won.txt");
    json report;
    const fs::path file = record({"--autoplay", "--script", script.string()}, 3800, report);
    ASSERT_FALSE(file.empty());
    const json recorded = json::parse(readFile(file));
    ASSERT_EQ(recorded["run"]["mode"], "stage");
    ASSERT_TRUE(recorded["outcome"].contains("results"));
    std::string log;
    const json replayed = play(file, 0, &log);
    ASSERT_TRUE(replayed.is_object()) << log;
    ASSERT_EQ(replayed["runs"].size(), 1u);
    EXPECT_EQ(replayed["runs"][0], recorded["outcome"]);
}

/// The results screen's watch plays the run again and comes back to the same
/// screen; nothing is charged or credited a second time.
TEST_F(ReplayProgram, WatchOnTheResultsScreenPlaysTheRunAgainAndComesBack) {
    const fs::path script = dir / "watch.txt";
    std::ofstream(script) << readFile(LUMBA_JOURNEY_SCRIPTS "/revive.txt")
                          << "4200 tap 580 632    # endless results: watch\n";
    json report;
    record({"--mode", "endless", "--script", script.string()}, 9000, report);
    ASSERT_TRUE(report.is_object());
    EXPECT_EQ(report["scene"], "endless results");
    ASSERT_EQ(report["runs"].size(), 2u) << "the watch did not play";
    json first = report["runs"][0], watched = report["runs"][1];
    ASSERT_TRUE(watched["ended"].get<bool>()) << "the watch did not reach the end of the run";
    // Its own frames count where the scene changes fell; the run is the same.
    first.erase("frames");
    watched.erase("frames");
    EXPECT_EQ(watched, first);
    // The revive was charged once (40 diamonds to start), the run paid once.
    EXPECT_EQ(report["profile"]["diamonds"], 40 - 20);
    // The watched run was not recorded again.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "recorded" / "replays"),
                            fs::directory_iterator()),
              1);
}

TEST_F(ReplayProgram, DamagedTruncatedAndForeignReplaysAreRefusedWithExitTwo) {
    json recorded;
    const fs::path file = record({"--autoplay", "--mode", "endless", "--seed", "3"}, 600, recorded);
    ASSERT_FALSE(file.empty());
    const std::string text = readFile(file);
    json j = json::parse(text);

    struct Case {
        const char* name;
        std::string bytes;
        const char* says;  ///< part of the message
    };
    json otherVersion = j;
    otherVersion["game_version"] = "0.0-old";
    json otherContent = j;
    otherContent["content"] = "fnv1a64:0000000000000000";
    json farPet = j;  // a pet past the pet table
    farPet["start"]["pet"] = 999;
    json otherFormat = j;
    otherFormat["version"] = 99;
    json badInput = j;
    badInput["inputs"] = json::array(
        {json::array({5, "u", "b", 201, 1.0, 2.0}), json::array({4, "u", "e", 201, 1.0, 2.0})});
    const Case cases[] = {
        {"truncated", text.substr(0, text.size() / 2), "cut short"},
        {"empty", "", "cut short"},
        {"not json", "this is not a replay\n", "cut short"},
        {"other game version", otherVersion.dump(), "0.0-old"},
        {"other content", otherContent.dump(), "other game content"},
        {"other format version", otherFormat.dump(), "version 99"},
        {"inputs out of order", badInput.dump(), "out of frame order"},
        {"a pet past the table", farPet.dump(), "\"start.pet\" is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path bad = dir / "bad.json";
        std::ofstream(bad, std::ios::binary | std::ios::trunc) << c.bytes;
        std::string log;
        const int code =
            lumba({"--replay", bad.string(), "--data-dir", (dir / "bad").string()}, "bad", &log);
        EXPECT_EQ(code, 2) << log;
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
    }
    std::string log;
    EXPECT_EQ(lumba({"--replay", (dir / "missing.json").string()}, "missing", &log), 2);
    EXPECT_NE(log.find("cannot read"), std::string::npos) << log;
}

}  // namespace
