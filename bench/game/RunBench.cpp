// The run's logic without drawing: milliseconds per frame and frames per
// second of a running endless run and a running stage (the frame loop,
// collisions, actors, HUD, background, timers and actions of one 1/60 s
// step), and the time to build the run scene (reading the map list, loading
// the segments with their cells, props and enemies, the actors and the HUD).
//
// A run whose hero dies is rebuilt outside the timing, so every timed frame
// is a live one. The Time column of BM_RunFrame is the time per frame.
// Goals: <= 0.3 ms per frame, >= 3000 frames/s.

#include <benchmark/benchmark.h>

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
    const bool endless = state.range(0) != 0;
    if (!setUpOnce()) {
        state.SkipWithError("no generated assets");
        return;
    }
    startRun(endless);
    eng::Director* d = eng::Director::getInstance();
    int rebuilds = 0;
    for (auto _ : state) {
        d->stepFrame();
        GameScene* run = GameScene::MyThis;
        if (!run || run->isEnded() || (run->hero && run->hero->getSiWang())) {
            state.PauseTiming();
            startRun(endless);
            ++rebuilds;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["rebuilds"] = rebuilds;
    state.SetLabel(endless ? "endless 1-1" : "stage 1-1");
}
BENCHMARK(BM_RunFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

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
