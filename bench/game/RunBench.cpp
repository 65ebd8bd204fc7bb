// The run's logic without drawing: milliseconds per frame and frames per
// second of an endless run and a stage played by the bot (the frame loop,
// collisions, actors, HUD, background, timers and actions of one 1/60 s
// step), and the time to build the run scene (reading the map list, loading
// the segments with their cells, props and enemies, the actors and the HUD).
//
// Each measurement is one long stretch of play: 36000 frames (ten minutes of
// game time), the bot tapping through the player's inputs, so the timed frames
// are those of a run well under way (actors spawned, laps and bonus stretches
// in endless) rather than the first seconds of a fresh run. A run that ends
// is rebuilt outside the timing; "frames_per_run" says how long the runs were.
// The Time column of BM_RunFrame is the run logic per frame (manual time);
// the bot's own thinking is not in it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/game/RunBenchSetup.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/services/UserDefault.h"
#include "game/actors/BaseHero.h"
#include "game/app/AppDelegate.h"
#include "game/app/LocalProfile.h"
#include "game/app/RunLauncher.h"
#include "game/app/RunPreload.h"
#include "game/bot/AutoPlayer.h"
#include "game/core/GameGlobal.h"
#include "game/core/GameRandom.h"
#include "game/data/GkInfo.h"
#include "game/run/GameScene.h"
#include "game/run/ParserMapXML.h"

namespace {

bool setUpOnce() {
    static bool ready = false;
    if (ready) return true;
    if (!setUpRunBenchmark("lumba-bench-run")) return false;
    ready = true;
    return true;
}

/// Selects the run: endless theme 1 sequence 1, or stage 1-1.
void select(bool endless) {
    RunOptions o;
    o.endless = endless;
    o.theme = endless ? 1 : 0;
    o.sequence = endless ? 1 : 0;
    RunLauncher::selectRun(o);
    GameGlobal::getInstance()->setAddSpeedS(0.f);
}

/// A new run made the running scene (one frame stepped so it has entered).
void startRun(bool endless) {
    select(endless);
    GameRandom::seed(11);
    eng::Scene* scene = GameScene::createScene();
    eng::Director* d = eng::Director::getInstance();
    if (d->getRunningScene())
        d->replaceScene(scene);
    else
        d->runWithScene(scene);
    d->stepFrame();
}

void BM_RunFrame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const bool endless = state.range(0) != 0;
    if (!setUpOnce()) {
        state.SkipWithError("no generated assets");
        return;
    }
    startRun(endless);
    eng::Director* d = eng::Director::getInstance();
    AutoPlayer bot;
    int runs = 1;
    for (auto _ : state) {
        bot.step(GameScene::MyThis);  // the taps of this frame, before the run's update
        const auto t0 = Clock::now();
        d->stepFrame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        GameScene* run = GameScene::MyThis;
        if (!run || run->isEnded() || (run->hero && run->hero->getSiWang())) {
            startRun(endless);
            ++runs;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frames_per_run"] = double(state.iterations()) / runs;
    state.SetLabel(endless ? "endless 1-1, the bot playing" : "stage 1-1, the bot playing");
}
BENCHMARK(BM_RunFrame)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(36000)
    ->Unit(benchmark::kMicrosecond);

void BM_BuildRunScene(benchmark::State& state) {
    const bool endless = state.range(0) != 0;
    if (!setUpOnce()) {
        state.SkipWithError("no generated assets");
        return;
    }
    for (auto _ : state) {
        select(endless);
        eng::Scene* scene = GameScene::createScene();
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        eng::AutoreleasePool::instance().drain();
        state.ResumeTiming();
    }
    state.SetLabel(endless ? "endless 1-1 with the bonus ring" : "stage 1-1");
}
BENCHMARK(BM_BuildRunScene)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
