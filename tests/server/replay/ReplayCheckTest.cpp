// The server's replay check against the real checker program: an honest
// replay is accepted, a tampered one refused, one that never ends stopped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "server/replay/ReplayCheck.h"

namespace fs = std::filesystem;
using lumba::server::ReplayCheckSettings;
using lumba::server::ReplayVerdict;
using nlohmann::json;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Records one real game run with the headless program, then gives that replay, whole or altered,
// to checkReplay and compares the verdict. The recording happens once for the suite and is kept as
// a string in static members, which the tests only read; each test alters its own copy. Every call
// gets fresh settings whose scratch folder lies inside the suite's temporary directory, so tests
// can look there for leftovers. A recording that gave no bytes stops each test at its first
// assertion.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang reports sanitizers through __has_feature. The query is nested inside its own #if because a
// preprocessor without __has_feature could not parse it in the #elif condition.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Returns an empty string when the file cannot be opened, which is what the honest.empty()
// assertions rely on.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ReplayCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("lumba-replay-check-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "scratch");
        // One bot run recorded for every case (a few seconds of a stage).
        const pid_t pid = fork();
        if (pid == 0) {
            const int fd = ::open((dir / "record.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Both output streams go to record.log, which the first test prints if there is no
            // replay.
            dup2(fd, 1);
            dup2(fd, 2);
            const std::string data = (dir / "data").string();
            // execl takes its arguments until a null pointer, and the cast makes sure that the
            // variadic call passes one of pointer type.
            execl(LUMBA_PROGRAM, LUMBA_PROGRAM, "--headless", "--assets", LUMBA_TEST_ASSET_DIR,
                  "--mode", "stage", "--stage", "1-2", "--seed", "4", "--autoplay", "--frames",
                  "20000", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // The replay is picked up by listing the folder, so the test needs no knowledge of its
        // file name.
        for (const auto& e : fs::directory_iterator(dir / "data" / "replays"))
            honest = readFile(e.path());
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }

    static ReplayCheckSettings settings() {
        ReplayCheckSettings s;
        s.checkerPath = LUMBA_PROGRAM;
        s.assetDir = LUMBA_TEST_ASSET_DIR;
        s.scratchRoot = (dir / "scratch").string();
        s.wallSeconds = 60;
        // A sanitized checker reserves terabytes of address space it never uses.
        if (kSanitized) s.memoryBytes = 0;
        return s;
    }

    static inline fs::path dir;
    static inline std::string honest;
};

TEST_F(ReplayCheck, AnHonestReplayIsAcceptedWithItsScore) {
    ASSERT_FALSE(honest.empty()) << readFile(dir / "record.log");
    const json j = json::parse(honest);
    const int64_t score = j["outcome"]["score"].get<int64_t>();
    const ReplayVerdict v = lumba::server::checkReplay(honest, score, settings());
    EXPECT_TRUE(v.accepted()) << v.reason << "\n" << v.detail;
    EXPECT_EQ(v.replayedScore, score);
    // These facts must match the recording's own arguments: --mode stage, --stage 1-2 and --seed
    // 4.
    EXPECT_EQ(v.facts.mode, "stage");
    EXPECT_EQ(v.facts.chapter, 1);
    EXPECT_EQ(v.facts.stage, 2);
    EXPECT_EQ(v.facts.seed, 4u);
    // Each check cleans its scratch folder up.
    EXPECT_TRUE(fs::is_empty(dir / "scratch"));
}

TEST_F(ReplayCheck, TamperedReplaysAreRefused) {
    ASSERT_FALSE(honest.empty());
    const json j = json::parse(honest);
    const int64_t score = j["outcome"]["score"].get<int64_t>();
    // inputs[0] to inputs[2] are read below, so there must be at least three.
    ASSERT_GT(j["inputs"].size(), 2u);

    json moved = j;  // the first tap comes 12 frames later
    // The first two inputs move together, so the gap between them stays the same: frames 100 and
    // 104 would become 112 and 116.
    moved["inputs"][0][0] = moved["inputs"][0][0].get<int>() + 12;
    moved["inputs"][1][0] = moved["inputs"][1][0].get<int>() + 12;
    // The moved inputs must still come before the third one, so that the mismatch comes from the
    // timing and not from inputs out of order.
    ASSERT_LT(moved["inputs"][1][0].get<int>(), moved["inputs"][2][0].get<int>());
    json edited = j;  // the outcome claims more
    // The claim passed for this case is raised by 5000 too, so file and claim agree and only
    // playing the inputs again shows the difference.
    edited["outcome"]["score"] = score + 5000;

    struct Case {
        const char* name;
        std::string bytes;
        int64_t claimed;
        ReplayVerdict::Outcome expected;
    } cases[] = {
        {"one input moved", moved.dump(), score, ReplayVerdict::Outcome::Mismatch},
        {"score edited", edited.dump(), score + 5000, ReplayVerdict::Outcome::Mismatch},
        {"claim above the replay", honest, score + 1, ReplayVerdict::Outcome::Mismatch},
        {"truncated", honest.substr(0, honest.size() / 3), score, ReplayVerdict::Outcome::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplayVerdict v = lumba::server::checkReplay(c.bytes, c.claimed, settings());
        EXPECT_EQ(v.outcome, c.expected)
            << lumba::server::outcomeName(v.outcome) << ": " << v.reason << "\n"
            << v.detail;
        EXPECT_FALSE(v.reason.empty());
    }
}

TEST_F(ReplayCheck, AReplayThatNeverEndsHitsTheTimeLimit) {
    ASSERT_FALSE(honest.empty());
    json endless = json::parse(honest);
    // A run paused at its tenth frame (a tap on the pause button, top right)
    // that claims to go on for ever.
    endless["inputs"] = json::array({json::array({10, "s", "b", 0, 1240.0, 682.0}),
                                     json::array({10, "s", "e", 0, 1240.0, 682.0})});
    endless["outcome"]["ended"] = false;
    // 2^50 is about 1.1 quadrillion frames, far more than can be replayed within the 3 seconds set
    // below. The uint64_t is needed because the shift would overflow an int.
    endless["run_frames"] = uint64_t(1) << 50;
    ReplayCheckSettings s = settings();
    s.wallSeconds = 3;
    const ReplayVerdict v = lumba::server::checkReplay(endless.dump(), -1, s);
    EXPECT_EQ(v.outcome, ReplayVerdict::Outcome::TimedOut) << v.reason << "\n" << v.detail;
    // A checker stopped at the limit must leave no scratch files behind, just like one that
    // finishes.
    EXPECT_TRUE(fs::is_empty(dir / "scratch"));
}

TEST_F(ReplayCheck, AMissingCheckerFailsTheCheckWithoutAVerdictOnTheScore) {
    ASSERT_FALSE(honest.empty());
    ReplayCheckSettings s = settings();
    s.checkerPath = (dir / "no-such-checker").string();
    const ReplayVerdict v = lumba::server::checkReplay(honest, -1, s);
    // Failed is kept apart from Refused and Mismatch: the checker never ran, so the result says
    // nothing against the replay.
    EXPECT_EQ(v.outcome, ReplayVerdict::Outcome::Failed);
    EXPECT_NE(v.reason.find("could not be run"), std::string::npos) << v.reason;
}

}  // namespace
