// Real runs on the generated content, headless through the launcher the
// program uses: the distance after 60 frames follows the speed rule, and a
// run repeats from its seed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/app/RunLauncher.h"
#include "game/core/GameGlobal.h"
#include "tests/support/HeadlessRun.h"

namespace {

// An unset variable gives a null pointer, which must not be turned into a std::string, so it
// becomes an empty path that SetUp takes as the sign to skip.
std::string assetDir() {
    const char* dir = std::getenv("LUMBA_ASSET_DIR");
    return dir ? dir : "";
}

// Plays one headless run and returns its report as JSON. Reports are kept apart by name, but the
// data folder is shared by all runs of the process.
nlohmann::json runFor(const RunOptions& o, int frames, const std::string& name) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("lumba-run-integration-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string report = (dir / (name + ".json")).string();
    // A report left under the same name would otherwise be read as the result of a run that wrote
    // none.
    std::filesystem::remove(report);
    eng::AppConfig config;
    config.assetDir = assetDir();
    config.dataDir = (dir / "data").string();
    // A lap bonus left by an earlier run would add to the speed.
    GameGlobal::getInstance()->setAddSpeedS(0.f);
    EXPECT_EQ(testsupport::runHeadless(o, config, frames, report), 0) << name;
    std::ifstream in(report);
    // Exceptions are off, so a missing or malformed report becomes a discarded value. That is
    // recorded as a failure and still returned, which is why callers check is_object() before
    // reading fields.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << name;
    return j;
}

class RunIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (assetDir().empty()) GTEST_SKIP() << "LUMBA_ASSET_DIR is not set";
    }
};

TEST_F(RunIntegrationTest, DistanceAfterSixtyFramesFollowsTheSpeedRule) {
    struct Case {
        const char* name;
        bool endless;
        int chapter, stage, theme, sequence;
        float speed;  ///< px/s: 85 % of 766 in chapter one, 766 elsewhere
    };
    // Stage rows count chapters from one and leave theme and sequence at 0; endless rows do the
    // reverse. Chapter one's speed is 766 * 0.85 = 651.1.
    const Case cases[] = {
        {"endless-1-1", true, 0, 0, 1, 1, 766.f}, {"endless-3-6", true, 0, 0, 3, 6, 766.f},
        {"stage-1-1", false, 1, 1, 0, 0, 651.1f}, {"stage-2-1", false, 2, 1, 0, 0, 766.f},
        {"stage-3-2", false, 3, 2, 0, 0, 766.f},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.endless = c.endless;
        o.chapter = c.chapter;
        o.stage = c.stage;
        o.theme = c.theme;
        o.sequence = c.sequence;
        const nlohmann::json r = runFor(o, 60, c.name);
        ASSERT_TRUE(r.is_object()) << c.name;
        EXPECT_EQ(r["frames"], 60) << c.name;
        EXPECT_FALSE(r["dead"].get<bool>()) << c.name;
        EXPECT_EQ(r["laps"], 1) << c.name;
        // 60 frames of 1/60 s at the run speed.
        EXPECT_NEAR(r["distance"].get<double>(), c.speed, 0.05) << c.name;
        if (c.endless) {
            EXPECT_EQ(r["mode"], "endless");
            // The report uses the game's own numbering: theme 3 appears as chapter -3, and stage
            // 2-1 as chapter 1, stage 1.
            EXPECT_EQ(r["chapter"], -c.theme) << c.name;
            EXPECT_EQ(r["stage"], -1);
        } else {
            EXPECT_EQ(r["mode"], "stage");
            EXPECT_EQ(r["chapter"], c.chapter - 1);
            EXPECT_EQ(r["stage"], c.stage);
        }
    }
}

TEST_F(RunIntegrationTest, AnEndlessRunRepeatsFromItsSeed) {
    RunOptions o;
    o.endless = true;
    o.seed = 7;
    // The seed is given together with this flag, which marks it as chosen.
    o.hasSeed = true;
    const nlohmann::json a = runFor(o, 600, "seed-a");
    const nlohmann::json b = runFor(o, 600, "seed-b");
    // Compares the whole reports, so a field that varies between equal runs, such as a clock time
    // or the report's name, would break this test.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a["seed"], 7);
    EXPECT_GE(a["chapter"].get<int>(), -3);
    EXPECT_LE(a["chapter"].get<int>(), -1);
}

}  // namespace

TEST_F(RunIntegrationTest, TheTutorialModeIsPlayedToItsFinishLineByTheBot) {
    RunOptions o;
    o.tutorial = true;
    o.autoplay = true;
    // The limit is 6000 frames, 100 seconds of play; the bot has to reach the finish line within
    // it.
    const nlohmann::json r = runFor(o, 6000, "tutorial");
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["mode"], "tutorial");
    EXPECT_TRUE(r["ended"].get<bool>());
    EXPECT_TRUE(r["finished"].get<bool>()) << "stopped after " << r["frames"] << " frames";
    EXPECT_FALSE(r["dead"].get<bool>());
}
