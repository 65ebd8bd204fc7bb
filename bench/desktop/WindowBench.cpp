// The game in a window, pinned to one core: frames per second, CPU per frame, draw calls and
// batches per frame, peak RSS and the time to the first frame, for the real `lumba` program
// (a run played by the bot) and, in the same run, for a raw SDL program that draws the same
// background layers (sky and parallax pairs of the theme, stretched and scrolled the same way)
// with one SDL_RenderCopy per picture, as a plain SDL program would.
//
// Needs a display; the documented command runs it under Xvfb with Mesa's software GL:
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/desktop/bench_window
// The game runs twice: as it chooses its renderer (the CPU one where OpenGL is a software
// rasteriser) and with --renderer gpu; the raw program runs on OpenGL and on SDL's CPU renderer.
// Options: --seconds N (20), --core C (the last core), --stage C-S (an endless run when not
// given), --lumba PATH (another build, for before/after), --assets DIR, --skip-raw,
// --startup-repeats N (5), --startup-cores C,C (the start-up runs on these cores; --core
// when not given), --against PATH (another build's lumba, launched alternately with this one
// in the start-up runs: before/after under the same load), --startup-only.
// Start-up first: N times, the game launched on a fresh data folder (a first launch, which
// registers the guest account and logs it in) and again on that folder (a returning player,
// who only logs in); the time from process start to the first presented picture (the
// connecting screen) and to the first presented frame of the run, median and spread.
// CPU per frame is the process's CPU time (every thread, the GL driver's included) from the
// first presented frame to the last, divided by the frames presented.
#include <SDL.h>
#include <SDL_image.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

double clockSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void pinTo(const std::vector<int>& cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int core : cores) CPU_SET(core, &set);
    sched_setaffinity(0, sizeof set, &set);
}

/// "13,14" -> {13, 14}; empty for text that is not such a list.
std::vector<int> parseCores(const std::string& text) {
    std::vector<int> cores;
    size_t at = 0;
    while (at < text.size()) {
        size_t used = 0;
        int core = -1;
        try {
            core = std::stoi(text.substr(at), &used);
        } catch (const std::exception&) {
            return {};
        }
        if (core < 0 || core >= CPU_SETSIZE) return {};
        cores.push_back(core);
        at += used;
        if (at < text.size() && text[at++] != ',') return {};
    }
    return cores;
}

std::string coreList(const std::vector<int>& cores) {
    std::string out;
    for (int core : cores) out += (out.empty() ? "" : ",") + std::to_string(core);
    return out;
}

struct Figures {
    bool ok = false;
    double fps = 0, cpuMs = 0, drawCalls = 0, batches = 0, firstFrame = 0, peakMiB = 0;
    /// From process start to the first presented frame of the run scene (the connecting
    /// screen before it is not the run); negative when no run scene was drawn.
    double firstRunFrame = -1;
};

/// Runs `args` pinned to `core` with Mesa's software GL; reads the stats file it writes.
Figures runPinned(std::vector<std::string> args, const std::vector<int>& cores,
                  const std::string& statsFile) {
    fs::remove(statsFile);
    const double started = clockSeconds(CLOCK_MONOTONIC);
    pid_t pid = fork();
    if (pid == 0) {
        pinTo(cores);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Figures f;
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) return f;
    f.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    std::ifstream in(statsFile);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || j.is_discarded()) {
        std::cerr << args[0] << " failed (status " << status << ")\n";
        return f;
    }
    f.fps = j.value("fps", 0.0);
    f.cpuMs = j.value("cpu_ms_per_frame", 0.0);
    f.drawCalls = j.value("draw_calls_per_frame", 0.0);
    f.batches = j.value("batches_per_frame", 0.0);
    f.firstFrame = j.value("first_frame_at", 0.0) - started;
    if (j.contains("scene_starts") && j["scene_starts"].is_array())
        for (const nlohmann::json& scene : j["scene_starts"]) {
            const std::string screen = scene.value("screen", "");
            if (screen == "run" || screen == "tutorial") {
                f.firstRunFrame = scene.value("at", 0.0) - started;
                break;
            }
        }
    f.ok = true;
    fs::remove(statsFile);
    return f;
}

// ---- the raw SDL program (this binary run with --raw-child) --------------------------------

struct Layer {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    float y = 0;       // from the top, window pixels
    float factor = 0;  // of the background speed
    float x[2] = {0, 0};
    float overlap = 0;
};

int rawChild(const std::string& assets, int theme, bool onCpu, double seconds,
             const std::string& statsFile) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // The game filters its stretched layers linearly; so does this program.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (onCpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("raw layers", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 1280, 720, 0);
    SDL_Renderer* r =
        window ? SDL_CreateRenderer(window, -1,
                                    onCpu ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED)
               : nullptr;
    if (!r) return 1;
    const std::string t = std::to_string(theme);
    SDL_Texture* sky = IMG_LoadTexture(r, (assets + "/bg/bg" + t + "-1.jpg").c_str());
    if (!sky) return 1;
    // The run background's pairs: picture, scroll factor, overlap, and where it hangs.
    struct Pair {
        int picture;
        float factor, overlap;
    };
    const Pair pairs[] = {{2, 0.05f, 1}, {3, 0.09f, 1}, {4, 0.5f, 0}, {5, 0.5f, 0}};
    std::vector<Layer> layers;
    int height3 = 0;
    for (const Pair& s : pairs) {
        Layer l;
        l.texture = IMG_LoadTexture(
            r, (assets + "/bg/bg" + t + "-" + std::to_string(s.picture) + ".png").c_str());
        if (!l.texture) continue;
        SDL_QueryTexture(l.texture, nullptr, nullptr, &l.w, &l.h);
        l.w *= 2;  // stretched to twice its width
        l.factor = s.factor;
        l.overlap = s.overlap;
        l.x[1] = static_cast<float>(l.w);
        if (s.picture == 3) height3 = l.h;
        layers.push_back(l);
    }
    // Vertical places as the run's background puts them (y up there, so bottom-aligned here).
    for (size_t i = 0; i < layers.size(); ++i) {
        Layer& l = layers[i];
        int bottom = 720;  // y = 0 in the run: the picture's bottom on the window's bottom
        if (theme == 1 && (i == 1 || i == 2)) bottom = height3;  // hung from the top
        if (theme == 3 && i == 0) bottom = l.h;
        l.y = static_cast<float>(bottom - l.h);
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double interval = 1.0 / 60;
    uint64_t last = SDL_GetPerformanceCounter();
    double backlog = 0, firstAt = 0, firstCpu = 0, now = 0, cpu = 0;
    uint64_t frames = 0, drawCalls = 0;
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        const uint64_t tick = SDL_GetPerformanceCounter();
        backlog += static_cast<double>(tick - last) / frequency;
        last = tick;
        if (backlog < interval) {
            SDL_Delay(1);
            continue;
        }
        int steps = 0;
        while (backlog >= interval && steps < 5) {
            for (Layer& l : layers) {
                for (float& x : l.x) x -= 466.f * static_cast<float>(interval) * l.factor;
                for (int m = 0; m < 2; ++m)
                    if (l.x[m] + static_cast<float>(l.w) < 0)
                        l.x[m] = l.x[1 - m] + static_cast<float>(l.w) - l.overlap;
            }
            backlog -= interval;
            ++steps;
        }
        if (backlog >= interval) backlog = 0;
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, sky, nullptr, nullptr);
        int calls = 1;
        for (const Layer& l : layers)
            for (float x : l.x) {
                SDL_FRect dst{x, l.y, static_cast<float>(l.w), static_cast<float>(l.h)};
                SDL_RenderCopyF(r, l.texture, nullptr, &dst);
                ++calls;
            }
        SDL_RenderPresent(r);
        now = clockSeconds(CLOCK_MONOTONIC);
        cpu = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
        if (frames == 0) {
            firstAt = now;
            firstCpu = cpu;
        } else {
            drawCalls += static_cast<uint64_t>(calls);
        }
        ++frames;
        if (now - firstAt >= seconds) break;
    }
    const double n = frames > 1 ? static_cast<double>(frames - 1) : 1.0;
    std::ofstream out(statsFile);
    out << nlohmann::json{{"fps", n / (now - firstAt)},
                          {"cpu_ms_per_frame", 1000.0 * (cpu - firstCpu) / n},
                          {"draw_calls_per_frame", static_cast<double>(drawCalls) / n},
                          {"batches_per_frame", static_cast<double>(drawCalls) / n},
                          {"first_frame_at", firstAt}}
               .dump();
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

void print(const char* name, const Figures& f) {
    if (!f.ok) {
        std::printf("%-36s FAILED\n", name);
        return;
    }
    std::printf(
        "%-36s %6.1f fps  %6.2f ms CPU/frame  %6.1f draws  %5.1f batches  %6.1f MiB peak"
        "  first frame %.3f s",
        name, f.fps, f.cpuMs, f.drawCalls, f.batches, f.peakMiB, f.firstFrame);
    if (f.firstRunFrame >= 0) std::printf(", of the run %.3f s", f.firstRunFrame);
    std::printf("\n");
    std::fflush(stdout);
}

/// min / median / max of `values` (seconds), or "FAILED".
std::string spread(std::vector<double> values) {
    if (values.empty()) return "FAILED";
    std::sort(values.begin(), values.end());
    char text[96];
    std::snprintf(text, sizeof text, "%.3f s (min %.3f, max %.3f, %zu runs)",
                  values[values.size() / 2], values.front(), values.back(), values.size());
    return text;
}

/// Start-up, `repeats` times: the game launched on a fresh data folder (a first launch:
/// the guest account is registered, then logged in) and again on the same folder (a
/// returning player: the saved account logs in), with its sound on (SDL's dummy audio
/// device), as a player starts it. With `against` (another build's program) each launch of
/// this build is followed by the same launch of that one, so both meet the same load.
/// Prints the first picture and the first frame of the run, median and spread. False when
/// a launch failed.
bool startUp(std::vector<std::string> game, const std::string& against, const fs::path& scratch,
             const std::vector<int>& cores, int repeats) {
    game.erase(std::remove(game.begin(), game.end(), std::string("--mute")), game.end());
    const int programs = against.empty() ? 1 : 2;
    std::vector<double> firstPicture[2][2], firstRun[2][2];  // [program][returning]
    bool ok = true;
    for (int i = 0; i < repeats; ++i) {
        for (int program = 0; program < programs; ++program) {
            const std::string data =
                (scratch / ("start-" + std::to_string(i) + "-" + std::to_string(program))).string();
            fs::remove_all(data);
        }
        for (int returning = 0; returning < 2; ++returning) {
            for (int program = 0; program < programs; ++program) {
                const std::string data =
                    (scratch / ("start-" + std::to_string(i) + "-" + std::to_string(program)))
                        .string();
                const std::string stats = (scratch / "start-stats.json").string();
                std::vector<std::string> args = game;
                if (program == 1) args[0] = against;
                // Long enough for the login and the run's first frames, whatever the load.
                for (size_t a = 0; a + 1 < args.size(); ++a) {
                    if (args[a] == "--data-dir") args[a + 1] = data;
                    if (args[a] == "--frames") args[a + 1] = "180";
                    if (args[a] == "--frame-stats") args[a + 1] = stats;
                }
                const Figures f = runPinned(args, cores, stats);
                ok = ok && f.ok && f.firstRunFrame >= 0;
                if (!f.ok) continue;
                firstPicture[program][returning].push_back(f.firstFrame);
                if (f.firstRunFrame >= 0) firstRun[program][returning].push_back(f.firstRunFrame);
            }
        }
        for (int program = 0; program < programs; ++program)
            fs::remove_all(scratch /
                           ("start-" + std::to_string(i) + "-" + std::to_string(program)));
    }
    const char* names[] = {"first launch (registers, logs in)", "returning player (logs in)"};
    for (int returning = 0; returning < 2; ++returning) {
        std::printf("start-up on core%s %s, sound on, %s:\n", cores.size() > 1 ? "s" : "",
                    coreList(cores).c_str(), names[returning]);
        for (int program = 0; program < programs; ++program) {
            const char* who =
                programs == 1 ? "" : (program == 0 ? "this build:  " : "against:     ");
            std::printf("  %sfirst picture (connecting screen)  %s\n", who,
                        spread(firstPicture[program][returning]).c_str());
            std::printf("  %sfirst frame of the run             %s\n", who,
                        spread(firstRun[program][returning]).c_str());
        }
    }
    std::fflush(stdout);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 20;
    int core = static_cast<int>(std::thread::hardware_concurrency()) - 1;
    std::string lumba = LUMBA_BIN, assets = LUMBA_BENCH_ASSET_DIR, stage, rawStats;
    bool skipRaw = false, rawCpu = false, startUpOnly = false;
    int rawTheme = 0, startUpRepeats = 5;
    std::string startUpCores, against;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--seconds")
            seconds = std::atof(next().c_str());
        else if (a == "--core")
            core = std::atoi(next().c_str());
        else if (a == "--stage")
            stage = next();
        else if (a == "--lumba")
            lumba = next();
        else if (a == "--assets")
            assets = next();
        else if (a == "--skip-raw")
            skipRaw = true;
        else if (a == "--startup-repeats")
            startUpRepeats = std::max(0, std::atoi(next().c_str()));
        else if (a == "--against")
            against = next();
        else if (a == "--startup-cores")
            startUpCores = next();
        else if (a == "--startup-only")
            startUpOnly = true;
        else if (a == "--raw-child")
            rawTheme = std::atoi(next().c_str());
        else if (a == "--raw-cpu")
            rawCpu = true;
        else if (a == "--raw-stats")
            rawStats = next();
        else {
            std::cout << "usage: bench_window [--seconds N] [--core C] [--stage C-S] [--lumba PATH]"
                         " [--assets DIR] [--skip-raw]\n                    [--startup-repeats N] "
                         "[--startup-cores C,C] [--startup-only] [--against OTHER_LUMBA]\n"
                         "(needs a display: run it under xvfb-run "
                         "-a -s \"-screen 0 1280x720x24\")\n";
            return a == "--help" ? 0 : 2;
        }
    }
    if (rawTheme > 0) return rawChild(assets, rawTheme, rawCpu, seconds, rawStats);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::cerr << "bench_window: no display (run it under xvfb-run -a)\n";
        return 1;
    }
    const int chapter = stage.empty() ? 1 : std::atoi(stage.c_str());
    const fs::path scratch =
        fs::temp_directory_path() / ("lumba-bench-window-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    const std::string stats = (scratch / "stats.json").string();
    std::printf("%s in a 1280x720 window, Mesa software GL\n",
                stage.empty() ? "endless run 1-1 (seed 7)" : ("stage " + stage).c_str());
    std::vector<std::string> game = {lumba,
                                     "--assets",
                                     assets,
                                     "--data-dir",
                                     (scratch / "data").string(),
                                     "--seed",
                                     "7",
                                     "--autoplay",
                                     "--mute",
                                     "--log-level",
                                     "error",
                                     "--frames",
                                     std::to_string(static_cast<long>(seconds * 60)),
                                     "--frame-stats",
                                     stats};
    if (stage.empty()) {
        game.insert(game.end(), {"--mode", "endless", "--sequence", "1-1"});
    } else {
        game.insert(game.end(), {"--mode", "stage", "--stage", stage});
    }
    const std::vector<int> startCores =
        startUpCores.empty() ? std::vector<int>{core} : parseCores(startUpCores);
    if (startCores.empty()) {
        std::cerr << "bench_window: --startup-cores takes a list like 13,14\n";
        return 2;
    }
    bool ok = startUpRepeats == 0 || startUp(game, against, scratch, startCores, startUpRepeats);
    if (startUpOnly) {
        fs::remove_all(scratch);
        return ok ? 0 : 1;
    }
    std::printf("%.0f s runs pinned to core %d, muted:\n", seconds, core);
    // The game as it chooses (the CPU renderer where GL is a software rasteriser) and with
    // OpenGL forced, as it drew before that choice existed.
    std::vector<std::string> onGl = game;
    onGl.insert(onGl.end(), {"--renderer", "gpu"});
    const Figures g = runPinned(game, {core}, stats);
    print("lumba (the run scene)", g);
    const Figures gl = runPinned(onGl, {core}, stats);
    print("lumba --renderer gpu (OpenGL)", gl);
    ok = ok && g.ok && gl.ok;
    if (!skipRaw) {
        std::vector<std::string> raw = {
            argv[0],     "--raw-child",           std::to_string(chapter), "--assets", assets,
            "--seconds", std::to_string(seconds), "--raw-stats",           stats};
        const Figures r = runPinned(raw, {core}, stats);
        print("raw SDL, OpenGL (background only)", r);
        raw.push_back("--raw-cpu");
        const Figures rc = runPinned(raw, {core}, stats);
        print("raw SDL, CPU renderer (background)", rc);
        ok = ok && r.ok && rc.ok;
        if (g.ok && r.ok && rc.ok)
            std::printf("CPU per frame, lumba / raw SDL: %.2f (OpenGL), %.2f (CPU renderer)\n",
                        g.cpuMs / r.cpuMs, g.cpuMs / rc.cpuMs);
    }
    fs::remove_all(scratch);
    return ok ? 0 : 1;
}
