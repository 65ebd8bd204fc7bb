// The cost of checking scores by re-playing: re-plays per second per core.
//
//   server_replay_check_bench [--frames N] [--count C] [--jobs J]
//
// Records one bot run of N frames (default 3600: a minute of play) with the
// lumba program, then checks it C times (default 8) on J threads (default
// 2) through lumba::server::checkReplay, the server's own path: a child
// process each, with its limits and scratch folder. Prints the wall time of
// one check and the re-plays per second, in all and per core used.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/replay/ReplayCheck.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    long frames = 3600, count = 8, jobs = 2;
    for (int i = 1; i + 1 < argc; i += 2) {
        const long v = std::strtol(argv[i + 1], nullptr, 10);
        if (!std::strcmp(argv[i], "--frames"))
            frames = v;
        else if (!std::strcmp(argv[i], "--count"))
            count = v;
        else if (!std::strcmp(argv[i], "--jobs"))
            jobs = v;
    }
    if (frames < 60 || count < 1 || jobs < 1) {
        std::fprintf(stderr, "usage: %s [--frames N>=60] [--count C] [--jobs J]\n", argv[0]);
        return 2;
    }
    const fs::path dir =
        fs::temp_directory_path() / ("lumba-replay-bench-" + std::to_string(getpid()));
    fs::create_directories(dir / "scratch");
    const std::string data = (dir / "data").string();
    const std::string framesText = std::to_string(frames);
    const pid_t pid = fork();
    if (pid == 0) {
        execl(LUMBA_PROGRAM, LUMBA_PROGRAM, "--headless", "--log-level", "error", "--mode",
              "endless", "--seed", "1", "--autoplay", "--frames", framesText.c_str(), "--data-dir",
              data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::string replay;
    for (const auto& e : fs::directory_iterator(dir / "data" / "replays")) {
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        replay = s.str();
    }
    if (replay.empty()) {
        std::fprintf(stderr, "no replay was recorded\n");
        fs::remove_all(dir);
        return 1;
    }
    lumba::server::ReplayCheckSettings settings;
    settings.checkerPath = LUMBA_PROGRAM;
    settings.scratchRoot = (dir / "scratch").string();
    std::atomic<long> next{0}, accepted{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (long j = 0; j < jobs; ++j)
        threads.emplace_back([&] {
            while (next++ < count)
                if (lumba::server::checkReplay(replay, -1, settings).accepted()) ++accepted;
        });
    for (auto& t : threads) t.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fs::remove_all(dir);
    const double rate = double(count) / seconds;
    std::printf("replay of %ld frames (%.0f s of play), %ld checks on %ld threads: %.2f s\n",
                frames, double(frames) / 60.0, count, jobs, seconds);
    std::printf("  %.3f s per check per core; %.2f re-plays/s in all, %.2f re-plays/s per core\n",
                seconds * double(jobs) / double(count), rate, rate / double(jobs));
    std::printf("  accepted %ld of %ld\n", accepted.load(), count);
    return accepted == count ? 0 : 1;
}
