/*
 * Judges a replay by running it again in a limited child process and comparing what comes out.
 * checkReplay first reads the header through readReplayFacts, then writes the bytes into a fresh
 * scratch folder, has runChild start and watch the checker, and maps the way the child ended to an
 * outcome. Only an exit code of 0 leads on to the report, whose last run is held against the
 * recorded outcome key by key and then against the claimed score. Concurrent calls share nothing
 * here but the counter behind the scratch names.
 */
#include "server/replay/ReplayCheck.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace lumba::server {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

/// The outcome keys a re-play must reach exactly (the run entry of the report).
constexpr const char* kComparedKeys[] = {"mode",  "chapter",  "stage", "won",     "dead",  "ended",
                                         "score", "distance", "laps",  "pickups", "stars", "coins",
                                         "kills", "revives",  "seed",  "results"};

/// `lumba` beside the server binary; else where the installed layout
/// (PREFIX/bin/lumba-server, PREFIX/games/lumba) or the build tree
/// (server/lumba-server, desktop/lumba) puts it.
std::string checkerNextToServer() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "lumba";
    const fs::path dir = self.parent_path();
    for (const fs::path& p : {dir / "lumba", dir.parent_path() / "games" / "lumba",
                              dir.parent_path() / "desktop" / "lumba"})
        if (fs::is_regular_file(p, ec)) return p.string();
    return (dir / "lumba").string();
}

bool writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    return bool(out);
}

std::string readFile(const fs::path& p, size_t limit) {
    std::ifstream in(p, std::ios::binary);
    std::string s;
    if (!in) return s;
    // The buffer takes the full limit first and is then cut to what was read, so a longer file is
    // silently truncated; a missing one has already given an empty string.
    s.resize(limit);
    in.read(s.data(), std::streamsize(limit));
    s.resize(size_t(in.gcount()));
    return s;
}

/// The first lines of the child's messages (for the verdict's detail).
std::string firstLines(const std::string& text, int lines) {
    std::string out;
    std::istringstream in(text);
    std::string line;
    for (int i = 0; i < lines && std::getline(in, line); ++i) out += (i ? "\n" : "") + line;
    return out;
}

fs::path makeScratch(const std::string& root) {
    static std::atomic<uint64_t> counter{0};
    std::random_device rd;
    const fs::path base = root.empty() ? fs::temp_directory_path() : fs::path(root);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path p = base / ("lumba-replay-check-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(counter++) + "-" + std::to_string(rd()));
        std::error_code ec;
        // False when the name is already taken, so an existing folder is not reused and the next
        // attempt tries a new name. After 16 failures an empty path tells the caller.
        if (fs::create_directory(p, ec)) {
            fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace, ec);
            return p;
        }
    }
    return {};
}

struct ChildResult {
    // False only when fork fails. A checker that cannot be executed still counts as started and
    // shows up as exit code 127.
    bool started = false;
    bool timedOut = false;
    bool cpuLimit = false;
    int exitCode = -1;
    int signal = 0;
};

/// Runs `argv` in `dir` with the limits; stderr into `errPath`.
ChildResult runChild(const std::vector<std::string>& argv, const fs::path& dir,
                     const fs::path& errPath, const ReplayCheckSettings& s) {
    ChildResult r;
    std::vector<std::string> env = {"HOME=" + dir.string(),
                                    "XDG_DATA_HOME=" + (dir / "xdg").string(),
                                    "XDG_CONFIG_HOME=" + (dir / "xdg").string(),
                                    "TMPDIR=" + dir.string(),
                                    "SDL_AUDIODRIVER=dummy",
                                    "SDL_VIDEODRIVER=dummy"};
    // Both pointer arrays are built before the fork, because a child forked from a threaded
    // process should not allocate: another thread may have held the heap's lock. They point into
    // `argv` and `env`, which must stay unchanged until execve.
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) return r;
    if (pid == 0) {
        // The child: its own process group (killed whole), limits, no network.
        ::setpgid(0, 0);
        const int devnull = ::open("/dev/null", O_RDWR);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (devnull >= 0) {
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
        }
        if (err >= 0) ::dup2(err, 2);
        // Rounded up to whole seconds, at least 1: 2.5 gives a soft limit of 3, where SIGXCPU is
        // sent, and a hard limit of 4, where SIGKILL follows.
        const rlim_t cpu = rlim_t(std::ceil(std::max(1.0, s.cpuSeconds)));
        rlimit lim{cpu, cpu + 1};
        ::setrlimit(RLIMIT_CPU, &lim);
        if (s.memoryBytes > 0) {
            rlimit mem{rlim_t(s.memoryBytes), rlim_t(s.memoryBytes)};
            ::setrlimit(RLIMIT_AS, &mem);
        }
        rlimit core{0, 0};
        ::setrlimit(RLIMIT_CORE, &core);
        // A network namespace of its own where the system allows one (a user
        // namespace first, for an unprivileged server); without it the child
        // still never connects: a replay needs no server.
        if (::unshare(CLONE_NEWNET) != 0) (void)::unshare(CLONE_NEWUSER | CLONE_NEWNET);
        // _exit skips the exit handlers and stdio buffers copied from the server. Code 126 means
        // the folder could not be entered, 127 below that execve failed.
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    r.started = true;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(s.wallSeconds);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return r;
        // The group kill also reaches processes the checker started; the second kill covers a
        // child that has not yet made its own group. The blocking wait then reaps it, so no zombie
        // stays behind.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            r.timedOut = true;
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
        // SIGXCPU comes at the soft CPU limit and SIGKILL at the hard one; a kill at the
        // wall-clock deadline has returned above and is not seen here.
        r.cpuLimit = r.signal == SIGXCPU || r.signal == SIGKILL;
    }
    return r;
}

bool sameValue(const Json& a, const Json& b) {
    // Numbers meet as doubles, so 5 and 5.0 are equal whichever way each side was written.
    if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
    return a == b;
}

}  // namespace

const char* outcomeName(ReplayVerdict::Outcome outcome) {
    switch (outcome) {
        case ReplayVerdict::Outcome::Accepted:
            return "accepted";
        case ReplayVerdict::Outcome::Mismatch:
            return "mismatch";
        case ReplayVerdict::Outcome::Refused:
            return "refused";
        case ReplayVerdict::Outcome::TimedOut:
            return "timed out";
        case ReplayVerdict::Outcome::Failed:
            return "failed";
    }
    return "failed";
}

// Works on a local copy and assigns `facts` only at the end, so on false the caller's struct is
// unchanged. A missing field or a wrong type throws inside the try and becomes `error`.
bool readReplayFacts(const std::string& replay, ReplayFacts& facts, std::string& error) {
    Json j;
    try {
        j = Json::parse(replay);
        if (!j.is_object() || j.value("format", "") != "lumba-replay") {
            error = "not a replay";
            return false;
        }
        const Json& run = j.at("run");
        ReplayFacts f;
        f.mode = run.at("mode").get<std::string>();
        const int chapter = run.at("chapter").get<int>();
        const int stage = run.at("stage").get<int>();
        if (f.mode == "stage") {
            // The file counts chapters from 0 but stages from 1: chapter 0, stage 3 becomes
            // chapter 1, stage 3.
            f.chapter = chapter + 1;
            f.stage = stage;
        } else {
            f.theme = run.at("theme").get<int>();
            f.sequence = run.at("sequence").get<int>();
        }
        f.seed = run.at("seed").get<uint32_t>();
        const Json& outcome = j.at("outcome");
        // The results' final score has priority over the plain score; with neither, recordedScore
        // stays -1.
        if (outcome.contains("results") && outcome["results"].contains("final_score"))
            f.recordedScore = outcome["results"]["final_score"].get<int64_t>();
        else if (outcome.contains("score"))
            f.recordedScore = outcome["score"].get<int64_t>();
        facts = f;
        return true;
    } catch (const std::exception& e) {
        error = std::string("not a readable replay: ") + e.what();
        return false;
    }
}

ReplayVerdict checkReplay(const std::string& replay, int64_t claimedScore,
                          const ReplayCheckSettings& settings) {
    // The verdict starts as Failed, so the early returns below that set only a reason report a
    // check that could not be made.
    ReplayVerdict v;
    if (replay.size() > settings.maxReplayBytes) {
        v.outcome = ReplayVerdict::Outcome::Refused;
        v.reason =
            "the replay is larger than " + std::to_string(settings.maxReplayBytes) + " bytes";
        return v;
    }
    std::string error;
    if (!readReplayFacts(replay, v.facts, error)) {
        v.outcome = ReplayVerdict::Outcome::Refused;
        v.reason = error;
        return v;
    }
    // Needs no try: readReplayFacts has already parsed the same bytes and found the outcome.
    Json recorded = Json::parse(replay).at("outcome");

    const std::string checker =
        settings.checkerPath.empty() ? checkerNextToServer() : settings.checkerPath;
    const fs::path dir = makeScratch(settings.scratchRoot);
    if (dir.empty()) {
        v.reason = "no scratch folder could be made";
        return v;
    }
    // Declared before the first file is written, so each later return removes the folder; what is
    // needed from it must be read before then. The error code keeps remove_all from throwing in a
    // destructor.
    struct Cleanup {
        fs::path p;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(p, ec);
        }
    } cleanup{dir};
    const fs::path file = dir / "replay.json";
    const fs::path report = dir / "report.json";
    const fs::path err = dir / "stderr.txt";
    if (!writeFile(file, replay)) {
        v.reason = "the replay could not be written to the scratch folder";
        return v;
    }
    std::vector<std::string> argv = {
        checker,    "--headless",    "--replay",   file.string(),
        "--report", report.string(), "--data-dir", (dir / "data").string()};
    if (!settings.assetDir.empty()) {
        argv.push_back("--assets");
        argv.push_back(settings.assetDir);
    }
    const ChildResult child = runChild(argv, dir, err, settings);
    v.detail = firstLines(readFile(err, 4096), 3);
    if (!child.started) {
        v.reason = "the checker could not be started";
        return v;
    }
    // Must come before the exit code tests: a killed child leaves exitCode at -1 and would be
    // reported as Failed.
    if (child.timedOut || child.cpuLimit) {
        v.outcome = ReplayVerdict::Outcome::TimedOut;
        v.reason = child.timedOut ? "the re-play ran past its time limit"
                                  : "the re-play ran past its CPU limit";
        return v;
    }
    if (child.exitCode == 2) {
        v.outcome = ReplayVerdict::Outcome::Refused;
        v.reason = "the checker refused the replay";
        return v;
    }
    if (child.exitCode != 0) {
        v.reason = child.exitCode == 127 ? "the checker " + checker + " could not be run"
                   : child.signal
                       ? "the checker died (signal " + std::to_string(child.signal) + ")"
                       : "the checker failed (exit " + std::to_string(child.exitCode) + ")";
        return v;
    }
    Json replayed;
    try {
        // The limit is 16 << 20 = 16777216 bytes. A missing, empty or cut-off report fails to
        // parse and ends as Failed.
        const Json r = Json::parse(readFile(report, size_t(16) << 20));
        const Json& runs = r.at("runs");
        if (!runs.is_array() || runs.empty()) throw std::runtime_error("no run");
        replayed = runs.back();
    } catch (const std::exception&) {
        v.reason = "the checker wrote no usable report";
        return v;
    }
    if (replayed.contains("results") && replayed["results"].contains("final_score"))
        v.replayedScore = replayed["results"]["final_score"].get<int64_t>();
    else if (replayed.contains("score"))
        v.replayedScore = replayed["score"].get<int64_t>();

    for (const char* key : kComparedKeys) {
        const bool inRecorded = recorded.contains(key), inReplayed = replayed.contains(key);
        // A key absent on both sides is no difference, but one present on a single side is. That
        // test runs first below, so the values are only looked up when both sides have the key.
        if (!inRecorded && !inReplayed) continue;
        if (inRecorded != inReplayed || !sameValue(recorded[key], replayed[key])) {
            v.outcome = ReplayVerdict::Outcome::Mismatch;
            v.reason = std::string("the re-play's \"") + key + "\" is not the recorded one";
            return v;
        }
    }
    // A negative claim skips this test. With no score in the report replayedScore is still -1,
    // which a claim of 0 or more cannot equal.
    if (claimedScore >= 0 && claimedScore != v.replayedScore) {
        v.outcome = ReplayVerdict::Outcome::Mismatch;
        v.reason = "the claimed score " + std::to_string(claimedScore) + " is not the re-played " +
                   std::to_string(v.replayedScore);
        return v;
    }
    v.outcome = ReplayVerdict::Outcome::Accepted;
    return v;
}

}  // namespace lumba::server
