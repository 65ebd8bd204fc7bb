// Wall time of one full generator run (pictures, atlases, armatures, sounds)
// into a scratch folder, on 2 threads (the build machine's budget) and on all.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

static void runGenerator(benchmark::State& state) {
    auto out = std::filesystem::temp_directory_path() / "lumba_assetgen_bench";
    std::string cmd = std::string(ASSETGEN_PATH) + " --out " + out.string() + " --threads " +
                      std::to_string(state.range(0));
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("assetgen failed");
    }
    std::filesystem::remove_all(out);
}
BENCHMARK(runGenerator)->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
