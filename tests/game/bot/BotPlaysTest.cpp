// The bot, playing only through the HUD's buttons, wins every stage and
// lasts three laps of every endless theme and sequence, headless, on the
// generated levels. A run it cannot finish points at a rule or a level.
//
// On every frame of those runs the hero stands on solid ground: his body is
// never inside a platform (ground, block, a shown bridge) and never above the
// top of the screen.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "game/actors/BaseHero.h"
#include "game/app/RunLauncher.h"
#include "game/run/GameScene.h"
#include "game/actors/MyTiledMap.h"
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

/// How deep the hero may reach into a platform on a frame (rounding of the motion).
constexpr float kTolerance = 1.f;

std::string describe(const eng::Rect& r) {
    char b[96];
    std::snprintf(b, sizeof b, "%.1f..%.1f x %.1f..%.1f", double(r.getMinX()), double(r.getMaxX()),
                  double(r.getMinY()), double(r.getMaxY()));
    return b;
}

/// The first frames on which the hero was out of place, and how many there were.
struct SolidGround {
    int bad = 0;
    std::string first;

    void check(GameScene* run, int frame) {
        if (!run || !run->hero) return;
        const eng::Rect body = run->hero->getRect();
        const float top = eng::Director::getInstance()->getWinSize().height;
        if (body.getMaxY() > top + kTolerance)
            note(frame,
                 "his head " + std::to_string(body.getMaxY() - top) + " px above the screen");
        for (auto& m : run->runMaps) {
            if (!m->isVisible()) continue;
            for (auto& c : m->cells) {
                const int t = c->getType();
                if (t != Cell::kDiMian && t != Cell::kJump1 && !(t == Cell::kQiao && m->getFQiao()))
                    continue;
                const eng::Vec2 p = c->getCurrentPoint(m->getPosition());
                const eng::Rect box(p.x, p.y, c->getSize().width, c->getSize().height);
                const float dx = std::min(body.getMaxX(), box.getMaxX()) -
                                 std::max(body.getMinX(), box.getMinX());
                const float dy = std::min(body.getMaxY(), box.getMaxY()) -
                                 std::max(body.getMinY(), box.getMinY());
                if (dx > kTolerance && dy > kTolerance)
                    note(frame, "inside the platform at x " +
                                    std::to_string(int(c->getCellPoint().x)) + " of " +
                                    m->getSource() + " by " + std::to_string(std::min(dx, dy)) +
                                    " px (hero " + describe(body) + ", state " +
                                    std::to_string(run->hero->getCurrentState()) + "; platform " +
                                    describe(box) + ")");
            }
        }
    }
    void note(int frame, const std::string& what) {
        if (bad++ < 3) first += "frame " + std::to_string(frame) + ": " + what + "\n";
    }
};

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
    SolidGround ground;
    int frame = 0;
    eng::AppConfig config;
    config.assetDir = assets;
    config.dataDir = dir.string();
    ASSERT_EQ(testsupport::runHeadless(o, config, r.endless ? kEndlessFrames : kStageFrames, report,
                                       [&] { ground.check(GameScene::MyThis, ++frame); }),
              0);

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
    EXPECT_EQ(ground.bad, 0) << ground.first;
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Bot, BotPlays, testing::ValuesIn(allRuns()), nameOf);

}  // namespace
