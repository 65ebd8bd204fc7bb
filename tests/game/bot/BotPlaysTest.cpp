// The bot, playing only through the HUD's buttons, wins every stage and
// lasts three laps of every endless theme and sequence, headless, on the
// generated levels. A run it cannot finish points at a rule or a level.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "engine/app/Application.h"
#include "game/app/RunLauncher.h"
#include "tests/support/HeadlessRun.h"

namespace {

struct BotRun {
    bool endless;
    int a;  ///< chapter or theme, from 1
    int b;  ///< stage or sequence, from 1
};

void PrintTo(const BotRun& r, std::ostream* os) {
    *os << (r.endless ? "endless " : "stage ") << r.a << "-" << r.b;
}

std::string nameOf(const testing::TestParamInfo<BotRun>& info) {
    const BotRun& r = info.param;
    return std::string(r.endless ? "endless_" : "stage_") + std::to_string(r.a) + "_" +
           std::to_string(r.b);
}

std::vector<BotRun> allRuns() {
    std::vector<BotRun> runs;
    const int stages[3] = {5, 6, 6};
    const int sequences[3] = {5, 6, 6};
    for (int c = 1; c <= 3; ++c)
        for (int s = 1; s <= stages[c - 1]; ++s) runs.push_back({false, c, s});
    for (int t = 1; t <= 3; ++t)
        for (int n = 1; n <= sequences[t - 1]; ++n) runs.push_back({true, t, n});
    return runs;
}

/// Laps counted by the HUD when three laps are done (it starts at 1).
constexpr int kThreeLapsDone = 4;
/// Enough frames for a stage (about 30 s) or for three endless laps with
/// their bonus stretches (about 100 s).
constexpr int kStageFrames = 6000;
constexpr int kEndlessFrames = 7200;

class BotPlays : public testing::TestWithParam<BotRun> {};

TEST_P(BotPlays, FinishesTheRun) {
    const BotRun& r = GetParam();
    const char* assets = std::getenv("LUMBA_ASSET_DIR");
    ASSERT_TRUE(assets && *assets) << "the generated levels are needed";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("lumba-bot-" + nameOf({r, 0}) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string report = (dir / "report.json").string();

    RunOptions o;
    o.autoplay = true;
    o.endless = r.endless;
    if (r.endless) {
        o.theme = r.a;
        o.sequence = r.b;
    } else {
        o.chapter = r.a;
        o.stage = r.b;
    }
    o.seed = 7;
    o.hasSeed = true;
    eng::AppConfig config;
    config.assetDir = assets;
    config.dataDir = dir.string();
    ASSERT_EQ(
        testsupport::runHeadless(o, config, r.endless ? kEndlessFrames : kStageFrames, report), 0);

    std::ifstream in(report);
    ASSERT_TRUE(in) << "no report written";
    const nlohmann::json j = nlohmann::json::parse(in);
    if (r.endless) {
        EXPECT_GE(j["laps"].get<int>(), kThreeLapsDone)
            << "died after " << j["frames"] << " frames, " << j["distance"] << " px into lap "
            << j["laps"];
    } else {
        EXPECT_TRUE(j["won"].get<bool>())
            << "lost after " << j["frames"] << " frames at " << j["distance"] << " px";
        EXPECT_FALSE(j["dead"].get<bool>());
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Bot, BotPlays, testing::ValuesIn(allRuns()), nameOf);

}  // namespace
