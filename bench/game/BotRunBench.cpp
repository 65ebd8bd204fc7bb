// The run with the bot playing, headless: milliseconds of run logic per
// frame (the director's whole 1/60 s step: frame loop, collisions, actors,
// HUD, background, timers, actions) on the busiest endless sequence, the
// bot's own thinking per frame beside it, and frames per second.
//
// The busiest sequence is the one whose ring holds the most obstacles,
// props and cells, found once at start. A run that ends (the bot dies) is
// rebuilt outside the timing. The Time column is the run logic per frame
// (manual time); "bot_ms" is the bot's share, not included in it.
// Goal: run logic <= 0.3 ms per frame.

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

using Clock = std::chrono::steady_clock;

struct Busiest {
    int theme = 1, sequence = 1;
    size_t objects = 0;
};
Busiest busiest;

bool setUpOnce() {
    static bool ready = false;
    if (ready) return true;
    if (!setUpRunBenchmark("lumba-bench-bot")) return false;
    // The ring with the most obstacles, props and cells.
    const int sequences[3] = {5, 6, 6};
    for (int t = 1; t <= 3; ++t)
        for (int n = 1; n <= sequences[t - 1]; ++n) {
            GkInfo::currentDGk = -1;
            ParserMapXML::setForcedSequence(t, n);
            size_t objects = 0;
            for (auto& m : ParserMapXML::parserXML("map/config/wuxian.xml"))
                objects += m->enemies.size() + m->props.size() + m->cells.size();
            if (objects > busiest.objects) busiest = {t, n, objects};
            eng::AutoreleasePool::instance().drain();
        }
    ready = true;
    return true;
}

void startRun() {
    RunOptions o;
    o.endless = true;
    o.theme = busiest.theme;
    o.sequence = busiest.sequence;
    RunLauncher::selectRun(o);
    GameGlobal::getInstance()->setAddSpeedS(0.f);
    GameRandom::seed(11);
    eng::Scene* scene = GameScene::createScene();
    eng::Director* d = eng::Director::getInstance();
    if (d->getRunningScene())
        d->replaceScene(scene);
    else
        d->runWithScene(scene);
    d->stepFrame();
}

void BM_BotRunFrame(benchmark::State& state) {
    if (!setUpOnce()) {
        state.SkipWithError("no generated assets");
        return;
    }
    startRun();
    eng::Director* d = eng::Director::getInstance();
    AutoPlayer bot;
    double botSeconds = 0;
    int rebuilds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bot.step(GameScene::MyThis);  // the taps of this frame, before the run's update
        const auto t1 = Clock::now();
        d->stepFrame();
        const auto t2 = Clock::now();
        botSeconds += std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
        GameScene* run = GameScene::MyThis;
        if (!run || run->isEnded() || (run->hero && run->hero->getSiWang())) {
            startRun();
            ++rebuilds;
        }
    }
    state.counters["frames/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bot_ms"] = botSeconds * 1000.0 / double(state.iterations());
    state.counters["rebuilds"] = rebuilds;
    state.SetLabel("endless " + std::to_string(busiest.theme) + "-" +
                   std::to_string(busiest.sequence) + ", " + std::to_string(busiest.objects) +
                   " objects");
}
BENCHMARK(BM_BotRunFrame)->UseManualTime()->Iterations(6000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
