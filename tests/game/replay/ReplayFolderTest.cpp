// The replay folder keeps the newest replays and the best of each mode and stage.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "game/replay/Replay.h"
#include "game/replay/ReplayRecorder.h"

namespace fs = std::filesystem;

namespace {

// Fills a folder with 30 numbered replays and one other file, prunes it, and compares the names
// left with the expected set.
TEST(ReplayFolder, KeepsTheNewestAndTheBestOfEachKind) {
    const fs::path dir =
        fs::temp_directory_path() / ("lumba-replay-folder-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // 30 replays, oldest first: endless scores 100..129 except an early best,
    // stage 1-2 only among the oldest, plus a file that is not a replay.
    auto write = [&](int i, const std::string& mode, int chapter, int stage, int score) {
        Replay r;
        r.gameVersion = "0.1";
        r.content = "fnv1a64:0";
        r.mode = mode;
        r.chapter = chapter;
        r.stage = stage;
        r.outcome = {{"score", score}, {"results", {{"final_score", score}, {"gold", 1}}}};
        char name[32];
        // Padding with zeros to 15 digits makes the names sort by age; without it "10" would sort
        // before "9".
        std::snprintf(name, sizeof name, "%015d-0000-x.json", i);
        std::ofstream(dir / name) << writeReplay(r);
        return std::string(name);
    };
    std::set<std::string> expected;
    // Files 0 and 1 are too old to be among the newest 20 and stay only as the best of their kind.
    // File 2 has 400 against 500 for the same stage, so it goes.
    const std::string earlyBest = write(0, "endless", -1, -1, 99999);
    const std::string stageBest = write(1, "stage", 0, 2, 500);
    write(2, "stage", 0, 2, 400);
    for (int i = 3; i < 30; ++i) {
        const std::string name = write(i, "endless", -1, -1, 100 + i);
        // Files 10 to 29 are the 20 newest. Files 3 to 9 score 103 to 109, neither new nor best,
        // and must go.
        if (i >= 10) expected.insert(name);  // the 20 newest
    }
    // Its name sorts before all the replays, yet it must stay, since pruning leaves alone what it
    // cannot read as a replay.
    std::ofstream(dir / "000000000000000-notes.json") << "not a replay";
    expected.insert(earlyBest);
    expected.insert(stageBest);
    expected.insert("000000000000000-notes.json");

    ReplayRecorder::pruneFolder(dir.string());
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, expected);
    fs::remove_all(dir);
}

TEST(ReplayFolder, AWrittenReplayReadsBackTheSame) {
    Replay r;
    r.gameVersion = "0.1";
    r.content = "fnv1a64:00000000000000ff";
    r.mode = "stage";
    r.chapter = 2;
    r.stage = 6;
    // Above 2147483647, so a seed that passed through a signed 32-bit integer would not come back
    // the same.
    r.seed = 4000000000u;
    r.givesUpAtDeath = true;
    r.start.roles = {{1, 3, 2.4f, 10, 10, 2.2f}};
    r.start.pets = {{1, 2, true, 1}};
    r.start.goods = {{7, 2}};
    r.start.loadout = {0, -1, 3, 6, 9};
    r.start.lapBonusSpeed = 37.5f;
    r.start.assists.speedPercent = 80;
    // Two inputs share frame 3, so their order within a frame must survive too; 0.1f and 719.9f
    // have no exact binary form and test that the text keeps enough digits.
    r.inputs = {{3, false, ReplayInput::Phase::Began, 0, 1213.25f, 62.f},
                {3, true, ReplayInput::Phase::Ended, 201, 0.1f, 719.9f},
                {9, false, ReplayInput::Phase::Revive, -1, 0.f, 0.f}};
    r.runFrames = 9;
    r.outcome = {{"score", 12}};
    Replay back;
    std::string error;
    ASSERT_TRUE(readReplay(writeReplay(r), back, error)) << error;
    EXPECT_EQ(back.start, r.start);
    EXPECT_EQ(back.inputs, r.inputs);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.outcome, r.outcome);
    // Comparing the written text also covers written fields that are not compared above, such as
    // the mode and stage.
    EXPECT_EQ(writeReplay(back), writeReplay(r));
}

}  // namespace
