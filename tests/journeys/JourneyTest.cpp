// Journeys through the real screens against the real (embedded) server: each
// plays the lumba program headless from one or more input scripts, on a fresh
// data folder, then checks the exit report and the server's own database.
// The scripts are in scripts/ (frames from the program's first frame).

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "server/core/Clock.h"
#include "server/embedded/EmbeddedServer.h"
#include "server/game/DailyChallenge.h"
#include "tests/server/support/TestClient.h"
#include "tests/support/ChildProgram.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string assetDir() {
    const char* dir = std::getenv("LUMBA_ASSET_DIR");
    return dir ? dir : "";
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The server's database of a data folder, read-only.
class Database {
public:
    explicit Database(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// The first column of the first row; `fallback` when there is no row.
    int64_t number(const std::string& sql, int64_t fallback = -1) const {
        if (!db_) return fallback;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return fallback;
        }
        int64_t v = fallback;
        if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }

private:
    sqlite3* db_ = nullptr;
};

/// One program run: the scripts joined in order, `frames` frames, the report.
struct Played {
    int exitCode = -1;
    json report;
    std::string log;
};

class JourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (assetDir().empty()) GTEST_SKIP() << "LUMBA_ASSET_DIR is not set";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("lumba-journey-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure() && !std::getenv("KEEP")) fs::remove_all(dir);
    }

    fs::path dataDir() const { return dir / dataName; }
    fs::path folder() const { return dir; }
    /// Plays from now on with the data folder `name` (another device, another account).
    void useDataFolder(const std::string& name) { dataName = name; }
    fs::path databaseFile() const { return dataDir() / "lumba.db"; }

    /// Plays headless, or in a window (SDL's dummy video driver in the tests) when `windowed`.
    Played play(const std::vector<std::string>& scripts, int frames,
                const std::vector<std::string>& extra = {}, bool windowed = false) {
        const int n = ++plays;
        const fs::path script = dir / ("script-" + std::to_string(n) + ".txt");
        {
            std::ofstream out(script, std::ios::binary);
            for (const std::string& s : scripts)
                out << readFile(fs::path(LUMBA_JOURNEY_SCRIPTS) / s) << '\n';
        }
        const fs::path report = dir / ("report-" + std::to_string(n) + ".json");
        const fs::path log = dir / ("log-" + std::to_string(n) + ".txt");
        std::vector<std::string> args = {LUMBA_PROGRAM, windowed ? "--mute" : "--headless",
                                         "--assets",    assetDir(),
                                         "--data-dir",  dataDir().string(),
                                         "--script",    script.string(),
                                         "--frames",    std::to_string(frames),
                                         "--report",    report.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        Played p;
        p.exitCode = run(args, log);
        p.log = readFile(log);
        p.report = json::parse(readFile(report), nullptr, false);
        EXPECT_EQ(p.exitCode, 0) << p.log;
        EXPECT_TRUE(p.report.is_object()) << "no report\n" << p.log;
        return p;
    }

    /// Plays like `play` but kills the program (SIGKILL) as soon as `until`
    /// holds; returns how it ended (128 + 9 when killed).
    int playKilled(const std::vector<std::string>& scripts, int frames,
                   const std::vector<std::string>& extra, const std::function<bool()>& until) {
        const int n = ++plays;
        const fs::path script = dir / ("script-" + std::to_string(n) + ".txt");
        {
            std::ofstream out(script, std::ios::binary);
            for (const std::string& s : scripts)
                out << readFile(fs::path(LUMBA_JOURNEY_SCRIPTS) / s) << '\n';
        }
        std::vector<std::string> args = {
            LUMBA_PROGRAM,      "--headless", "--assets",      assetDir(), "--data-dir",
            dataDir().string(), "--script",   script.string(), "--frames", std::to_string(frames)};
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args, dir / ("log-" + std::to_string(n) + ".txt"), until);
    }

private:
    static int run(const std::vector<std::string>& args, const fs::path& log,
                   const std::function<bool()>& killWhen = {}) {
        return testsupport::runChild(args, log, {}, killWhen);
    }

    fs::path dir;
    std::string dataName = "data";
    int plays = 0;
};

int64_t profile(const Played& p, const char* key) {
    return p.report["profile"][key].get<int64_t>();
}

/// The runs of the report other than the tutorial (a first start plays it).
json runsAfterTheTutorial(const Played& p) {
    json out = json::array();
    for (const json& r : p.report["runs"])
        if (r["mode"] != "tutorial") out.push_back(r);
    return out;
}

TEST_F(JourneyTest, FirstStartRegistersCollectsTheDailyRewardAndReachesTheMainMenu) {
    const Played p = play({"first-start.txt"}, 600);
    EXPECT_EQ(p.report["scene"], "main menu");
    // The tutorial came first, and was skipped.
    ASSERT_EQ(p.report["runs"].size(), 1u);
    EXPECT_EQ(p.report["runs"][0]["mode"], "tutorial");
    EXPECT_TRUE(p.report["runs"][0]["ended"].get<bool>());
    EXPECT_FALSE(p.report["runs"][0]["finished"].get<bool>());
    const Database db(databaseFile());
    const int64_t uid = profile(p, "uid");
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM users"), 1) << "registered once";
    EXPECT_EQ(db.number("SELECT uid FROM users"), uid);
    // The day's reward is on the server's books, and the client shows the server's figures.
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM ledger WHERE reason LIKE 'LoginReward%'"), 1);
    EXPECT_EQ(db.number("SELECT money FROM users"), profile(p, "gold"));
    EXPECT_EQ(db.number("SELECT coin FROM users"), profile(p, "diamonds"));
    EXPECT_GT(profile(p, "gold"), db.number("SELECT delta FROM ledger WHERE currency = 'money' "
                                            "AND reason = 'start'"));
}

TEST_F(JourneyTest, AnEndlessRunFromTheMenusIsCreditedAsItsResultsShowed) {
    const Played p = play({"first-start.txt", "endless-run.txt"}, 2400);
    EXPECT_EQ(p.report["scene"], "main menu");
    const json runs = runsAfterTheTutorial(p);
    ASSERT_EQ(runs.size(), 1u);
    const json& run = runs[0];
    EXPECT_EQ(run["mode"], "endless");
    EXPECT_TRUE(run["ended"].get<bool>());
    ASSERT_TRUE(run.contains("results")) << "the results screen never showed";
    const int64_t shownScore = run["results"]["final_score"].get<int64_t>();
    const int64_t shownGold = run["results"]["gold"].get<int64_t>();
    EXPECT_GT(shownScore, 0);

    const Database db(databaseFile());
    const int64_t uid = profile(p, "uid");
    EXPECT_EQ(db.number("SELECT SUM(delta) FROM ledger WHERE currency = 'money' AND reason = "
                        "'GameOver'"),
              shownGold);
    EXPECT_EQ(db.number("SELECT money FROM users"), profile(p, "gold"));
    EXPECT_EQ(profile(p, "best_score"), shownScore);
    EXPECT_EQ(db.number("SELECT MAX(score) FROM rank_scores WHERE uid = " + std::to_string(uid)),
              shownScore);
}

TEST_F(JourneyTest, AStageWonFromTheLevelSelectStoresItsStarsAndOpensTheNextStage) {
    const Played p = play({"first-start.txt", "stage-won.txt"}, 3800, {"--autoplay"});
    EXPECT_EQ(p.report["scene"], "ready");
    const json runs = runsAfterTheTutorial(p);
    ASSERT_EQ(runs.size(), 1u);
    const json& run = runs[0];
    EXPECT_EQ(run["mode"], "stage");
    EXPECT_EQ(run["chapter"], 0);
    EXPECT_EQ(run["stage"], 1);
    ASSERT_TRUE(run["won"].get<bool>()) << "the bot lost stage 1-1";
    const Database db(databaseFile());
    EXPECT_EQ(db.number("SELECT level FROM stages WHERE chapter = 1 AND stage = 1"),
              run["stars"].get<int64_t>());
    EXPECT_GE(run["stars"].get<int>(), 1);
    EXPECT_EQ(db.number("SELECT is_on FROM stages WHERE chapter = 1 AND stage = 2"), 1);
    EXPECT_EQ(db.number("SELECT is_on FROM stages WHERE chapter = 1 AND stage = 3"), 0);
    EXPECT_EQ(db.number("SELECT money FROM users"), profile(p, "gold"));
}

TEST_F(JourneyTest, ASandboxPurchaseIsCreditedOnceAndACancelledOneNotAtAll) {
    const Played p = play({"first-start.txt", "purchase.txt"}, 1200);
    const Database db(databaseFile());
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM payments"), 1) << "the cancelled one is recorded";
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM ledger WHERE reason LIKE 'BuyCoin:%'"), 1);
    EXPECT_EQ(db.number("SELECT SUM(delta) FROM ledger WHERE reason LIKE 'BuyCoin:%'"), 66);
    EXPECT_EQ(db.number("SELECT coin FROM users"), profile(p, "diamonds"));
    EXPECT_EQ(profile(p, "diamonds"), 40 + 66);
}

TEST_F(JourneyTest, EscapePausesARunAndResumesItWhicheverRoadLedThere) {
    struct Case {
        std::vector<std::string> scripts;
        int frames;
        std::vector<std::string> options;
        const char* scene;
    };
    const std::vector<std::string> endless = {"--mode", "endless"};
    const Case cases[] = {
        {{"pause.txt"}, 80, endless, "pause"},
        // The bot keeps the hero alive after the resume (alone he meets a wall and is caught).
        {{"pause-resume.txt"}, 400, {"--mode", "endless", "--autoplay"}, "run"},
        {{"first-start.txt", "menu-run-pause.txt"}, 900, {}, "pause"},
    };
    for (const Case& c : cases) {
        const std::string& script = c.scripts.back();
        fs::remove_all(dataDir());
        const Played p = play(c.scripts, c.frames, c.options);
        EXPECT_EQ(p.report["scene"], c.scene) << script;
        const json runs = runsAfterTheTutorial(p);
        ASSERT_EQ(runs.size(), 1u) << script;
        EXPECT_FALSE(runs[0]["ended"].get<bool>()) << script;
    }
}

TEST_F(JourneyTest, ARunRevivedForDiamondsIsChargedOnceAndEndsInTheResults) {
    const Played p = play({"revive.txt"}, 4300, {"--mode", "endless"});
    EXPECT_EQ(p.report["scene"], "endless results");
    ASSERT_EQ(p.report["runs"].size(), 1u);
    const json& run = p.report["runs"][0];
    EXPECT_EQ(run["revives"], 1);
    EXPECT_TRUE(run["ended"].get<bool>());
    ASSERT_TRUE(run.contains("results"));
    const Database db(databaseFile());
    EXPECT_EQ(db.number("SELECT coin FROM users"), 40 - 20);
    EXPECT_EQ(profile(p, "diamonds"), 40 - 20);
    EXPECT_EQ(db.number("SELECT SUM(delta) FROM ledger WHERE currency = 'money' AND reason = "
                        "'GameOver'"),
              run["results"]["gold"].get<int64_t>());
}

TEST_F(JourneyTest, ARelaunchLogsInWithTheSavedAccountAndFindsTheProfileIntact) {
    const Played first = play({"first-start.txt", "purchase.txt"}, 1200);
    const Played again = play({"relaunch.txt"}, 500);
    EXPECT_EQ(again.report["scene"], "main menu");
    EXPECT_EQ(profile(again, "uid"), profile(first, "uid"));
    EXPECT_EQ(profile(again, "gold"), profile(first, "gold"));
    EXPECT_EQ(profile(again, "diamonds"), profile(first, "diamonds"));
    const Database db(databaseFile());
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM users"), 1) << "no second account";
}

TEST_F(JourneyTest, AScriptPlaysTheSameRunInTheWindowAsHeadless) {
    const std::vector<std::string> run = {"--mode", "endless", "--seed", "7"};
    const Played headless = play({"pause-resume.txt"}, 400, run);
    fs::remove_all(dataDir());
    const Played window = play({"pause-resume.txt"}, 400, run, true);
    EXPECT_EQ(window.report, headless.report);
    EXPECT_GT(headless.report["distance"].get<double>(), 0.0);
}

}  // namespace

TEST_F(JourneyTest, EachAssistChangesWhatItShouldAndNothingElse) {
    // One endless run with nobody playing, under each assist in turn. Game
    // speed stretches the same ticks over more frames; the calmer screens
    // change nothing in the run; only the options that change play mark it.
    struct Case {
        std::vector<std::string> flags;
        const char* option;  ///< the "assists" key that must differ ("" for none)
        bool assisted;
    };
    const Case cases[] = {
        {{}, "", false},
        {{"--game-speed", "90"}, "game_speed", true},
        {{"--game-speed", "70"}, "game_speed", true},
        {{"--reduce-flashing"}, "reduce_flashing", false},
        {{"--reduce-shake"}, "reduce_shake", false},
    };
    json baseline;
    int64_t baselineEarly = 0;  // ticks played in the first 60 frames
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--mode", "endless", "--seed", "7", "--no-assists"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        // Early on, with the hero still running: the share of the frames played.
        const int64_t early = play({"no-input.txt"}, 60, args).report["runs"][0]["ticks"];
        if (baseline.is_null()) baselineEarly = early;
        const int speed =
            c.flags.size() == 2 && c.flags[0] == "--game-speed" ? std::stoi(c.flags[1]) : 100;
        EXPECT_NEAR(double(early), double(baselineEarly) * speed / 100.0, 1.0)
            << c.option << ": ticks in the first 60 frames";
        const Played p = play({"no-input.txt"}, 1000, args);
        ASSERT_EQ(p.report["runs"].size(), 1u);
        const json run = p.report["runs"][0];
        const std::string what = c.option[0] ? c.option : "no assist";
        EXPECT_TRUE(run["dead"].get<bool>()) << what;
        EXPECT_EQ(run["assisted"].get<bool>(), c.assisted) << what;
        if (baseline.is_null()) {
            baseline = run;
            continue;
        }
        for (const char* same : {"ticks", "score", "distance", "coins", "pickups", "seed"})
            EXPECT_EQ(run[same], baseline[same]) << what << " changed " << same;
        for (auto& [key, value] : run["assists"].items())
            EXPECT_EQ(value != baseline["assists"][key], key == c.option) << what << ": " << key;
    }
}

// Without a connection: the server's address is a closed port. The runs are
// played on the last known profile and their reports wait in reports/.
const std::vector<std::string> kUnreachable = {"--server", "http://127.0.0.1:9/"};

std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file()) out.push_back(e.path());
    return out;
}

TEST_F(JourneyTest, ARunPlayedOfflineIsCreditedOnceWhenTheServerIsBack) {
    play({"first-start.txt"}, 600);
    const Played offline = play({"relaunch.txt", "endless-run.txt"}, 2400, kUnreachable);
    const json runs = runsAfterTheTutorial(offline);
    ASSERT_EQ(runs.size(), 1u) << offline.log;
    ASSERT_TRUE(runs[0].contains("results")) << offline.log;
    const int64_t shownGold = runs[0]["results"]["gold"].get<int64_t>();
    EXPECT_GT(shownGold, 0);
    const fs::path queue = dataDir() / "reports";
    const std::vector<fs::path> kept = filesIn(queue);
    ASSERT_EQ(kept.size(), 1u) << "the report waits on disk";
    const std::string report = readFile(kept[0]);
    const auto credits = [&] {
        return Database(databaseFile())
            .number("SELECT COUNT(*) FROM ledger WHERE reason = 'GameOver'");
    };
    EXPECT_EQ(credits(), 0);

    // A purchase while offline is refused at once and spends nothing.
    std::vector<std::string> verbose = kUnreachable;
    verbose.insert(verbose.end(), {"--log-level", "info"});
    const Played shop = play({"relaunch.txt", "ready-buy.txt"}, 900, verbose);
    EXPECT_EQ(shop.report["scene"], "dialog") << "the message is still open";
    EXPECT_NE(shop.log.find("message box [温馨提示] 网络不稳定"), std::string::npos) << shop.log;
    EXPECT_EQ(profile(shop, "gold"), profile(offline, "gold"));
    EXPECT_EQ(shop.log.find("ExchangeGoods"), std::string::npos) << "nothing was sent";

    // Back online: the start sends it; the profile shows the server's figures.
    const Played back = play({"relaunch.txt"}, 600);
    {
        const Database db(databaseFile());
        EXPECT_EQ(db.number("SELECT SUM(delta) FROM ledger WHERE reason = 'GameOver'"), shownGold);
        EXPECT_EQ(db.number("SELECT COUNT(*) FROM ledger WHERE reason = 'GameOver:offline'"), 1)
            << "the offline endless run paid its meat when it was credited";
        EXPECT_EQ(db.number("SELECT money FROM users"), profile(back, "gold"));
        EXPECT_EQ(db.number("SELECT meat FROM users"), profile(back, "meat"));
    }
    EXPECT_EQ(profile(back, "best_score"), runs[0]["results"]["final_score"].get<int64_t>());
    EXPECT_TRUE(filesIn(queue).empty());

    // The same report once more (a copy left by a crash before its removal): credited once.
    std::ofstream(kept[0], std::ios::binary) << report;
    play({"relaunch.txt"}, 600);
    EXPECT_EQ(credits(), 1);
    EXPECT_TRUE(filesIn(queue).empty());
}

TEST_F(JourneyTest, AnOfflineReportSurvivesAKillOfTheGameAndADamagedFileLosesNothingElse) {
    play({"first-start.txt"}, 600);
    const fs::path queue = dataDir() / "reports";
    // Killed as soon as the run's report is in place (on the results screen).
    const auto inPlace = [&] {
        for (const fs::path& f : filesIn(queue))
            if (f.extension() == ".report") return true;
        return false;
    };
    const int how = playKilled({"relaunch.txt", "endless-run.txt"}, 2400, kUnreachable, inPlace);
    EXPECT_EQ(how, 128 + SIGKILL);
    ASSERT_EQ(filesIn(queue).size(), 1u);
    // A damaged file beside it, and half a write that never became a report.
    std::ofstream(queue / "0123456789abcdef0123456789abcdef.report") << "{\"endpoint\":\"GameOv";
    std::ofstream(queue / "fedcba9876543210fedcba9876543210.report.tmp") << "{";

    // The login screen says a file was damaged; the start then sends the rest.
    const Played back = play({"relaunch-after-notice.txt"}, 600);
    const Database db(databaseFile());
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM ledger WHERE reason = 'GameOver'"), 1) << back.log;
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM runs WHERE report_id IS NOT NULL"), 1);
    EXPECT_EQ(db.number("SELECT money FROM users"), profile(back, "gold"));
    EXPECT_TRUE(filesIn(queue).empty());
    EXPECT_EQ(filesIn(queue / "damaged").size(), 1u) << "kept aside, not deleted";
    EXPECT_NE(back.log.find("not a run report"), std::string::npos) << back.log;
}

TEST_F(JourneyTest, TheDailyChallengeIsOneRunForEveryoneScoredOncePerPlayerAndDay) {
    // One server for several devices, on a clock the test moves: noon UTC of a day.
    const int64_t day = 20811;
    auto clock = std::make_shared<lumba::server::ManualClock>(day * 86400 + 12 * 3600);
    lumba::server::ServerOptions o;
    o.database = "sqlite:" + (folder() / "server.db").string();
    o.clock = clock;
    // A fixed key, so the day's challenge (and where the unplayed run ends) is the same on every
    // run of this test; the scripts' timings rely on it.
    const std::string secret = "journey-daily-key";
    o.settings.dailySecret = secret;
    lumba::server::EmbeddedServer server(o);
    server.start();
    const std::vector<std::string> viaServer = {"--server", server.baseUrl()};

    // Player A plays the challenge from the ranking's tab, then again (practice).
    useDataFolder("a");
    const Played a =
        play({"first-start.txt", "daily-challenge.txt", "daily-again.txt"}, 4300, viaServer);
    EXPECT_EQ(a.report["scene"], "main menu");
    const json aRuns = runsAfterTheTutorial(a);
    ASSERT_EQ(aRuns.size(), 2u) << a.log;
    // Player B, another device and account, the same day.
    useDataFolder("b");
    const Played b = play({"first-start.txt", "daily-challenge.txt"}, 2400, viaServer);
    const json bRuns = runsAfterTheTutorial(b);
    ASSERT_EQ(bRuns.size(), 1u) << b.log;
    // Player C on the next day.
    clock->advance(86400);
    useDataFolder("c");
    const Played c = play({"first-start.txt", "daily-challenge.txt"}, 2400, viaServer);
    const json cRuns = runsAfterTheTutorial(c);
    ASSERT_EQ(cRuns.size(), 1u) << c.log;
    server.stop();

    const Database db(folder() / "server.db");
    // Each run played its day's challenge: the theme (-chapter) and the seed the server drew.
    auto expectChallenge = [&](const json& run, int64_t onDay) {
        const auto want = lumba::server::challengeOf(secret, onDay, {5, 6, 6});
        EXPECT_EQ(run["mode"], "endless");
        EXPECT_EQ(-run["chapter"].get<int>(), want.theme);
        EXPECT_EQ(run["seed"].get<int64_t>(), int64_t{want.seed});
        EXPECT_TRUE(run.contains("results")) << "the results screen never showed";
    };
    expectChallenge(aRuns[0], day);
    expectChallenge(aRuns[1], day);
    expectChallenge(bRuns[0], day);
    expectChallenge(cRuns[0], day + 1);
    EXPECT_NE(cRuns[0]["seed"], aRuns[0]["seed"]);
    // Nobody played them: the same challenge with the same inputs ends the same.
    EXPECT_EQ(bRuns[0]["results"], aRuns[0]["results"]);

    // On the server: A's first run is the scored attempt, the second practice; B's and C's
    // first runs are scored; every run was reported once.
    const std::string ua = std::to_string(profile(a, "uid")),
                      ub = std::to_string(profile(b, "uid")),
                      uc = std::to_string(profile(c, "uid"));
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM runs WHERE uid = " + ua +
                        " AND daily_day = " + std::to_string(day)),
              2);
    EXPECT_EQ(db.number("SELECT scored FROM runs WHERE uid = " + ua + " ORDER BY run_id"), 1);
    EXPECT_EQ(db.number("SELECT scored FROM runs WHERE uid = " + ua + " ORDER BY run_id DESC"), 0);
    EXPECT_EQ(db.number("SELECT scored FROM runs WHERE uid = " + ub), 1);
    EXPECT_EQ(db.number("SELECT daily_day FROM runs WHERE uid = " + uc), day + 1);
    EXPECT_EQ(db.number("SELECT scored FROM runs WHERE uid = " + uc), 1);
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM runs WHERE reply IS NULL"), 0);
}

// The score check by the game's own re-play (a separate, limited process of this very program).
TEST_F(JourneyTest, TheDailyScoreIsReplayedByTheGameAndATamperedClaimIsRefused) {
    const int64_t day = 20811;
    auto clock = std::make_shared<lumba::server::ManualClock>(day * 86400 + 12 * 3600);
    lumba::server::ServerOptions o;
    o.database = "sqlite:" + (folder() / "server.db").string();
    o.clock = clock;
    o.settings.dailySecret = "journey-daily-key";
    // The real check: this very program re-plays the replay in a limited child process.
    o.settings.replayCheck.checkerPath = LUMBA_PROGRAM;
    o.settings.replayCheck.assetDir = assetDir();
    o.settings.replayCheck.scratchRoot = folder().string();
    lumba::server::EmbeddedServer server(o);
    server.start();

    useDataFolder("a");
    const Played a =
        play({"first-start.txt", "daily-challenge.txt"}, 2400, {"--server", server.baseUrl()});
    const json runs = runsAfterTheTutorial(a);
    ASSERT_EQ(runs.size(), 1u) << a.log;
    const int64_t shown = runs[0]["results"]["final_score"].get<int64_t>();
    const std::string uid = std::to_string(profile(a, "uid"));
    {
        const Database db(folder() / "server.db");
        EXPECT_EQ(db.number("SELECT score FROM daily_scores WHERE uid = " + uid), shown)
            << "the honest score, re-played, is on the board\n"
            << a.log;
    }
    // The board's run is watched from its downloaded replay, to its end, then the board again.
    const Played watched =
        play({"relaunch.txt", "daily-watch.txt"}, 2400, {"--server", server.baseUrl()});
    EXPECT_EQ(watched.report["scene"], "ranking") << watched.log;
    ASSERT_EQ(watched.report["runs"].size(), 1u) << "the board's run was not watched\n"
                                                 << watched.log;
    EXPECT_TRUE(watched.report["runs"][0]["ended"].get<bool>());
    EXPECT_EQ(watched.report["runs"][0]["score"], runs[0]["score"]) << "the same run, played again";
    // Another player sends that replay with its score edited upwards, and claims it.
    std::string replay;
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(
            sqlite3_open_v2((folder() / "server.db").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, ("SELECT replay FROM daily_scores WHERE uid = " + uid).c_str(), -1,
                           &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            replay = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(raw);
    }
    json edited = json::parse(lumba::server::base64UrlDecode(replay).value_or(""), nullptr, false);
    ASSERT_TRUE(edited.is_object());
    edited["outcome"]["results"]["final_score"] = shown + 5000;
    edited["outcome"]["score"] = edited["outcome"]["score"].get<int64_t>() + 5000;
    using lumba::server::test::httpGet;
    const uint16_t port = server.port();
    const json reg = httpGet(port, "AutoRegister").json["data"];
    const json login = httpGet(port, "Login?user=" + reg["user"].get<std::string>() +
                                         "&password=" + reg["password"].get<std::string>())
                           .json["data"];
    const std::string auth = "uid=" + std::to_string(login["uid"].get<int64_t>()) +
                             "&skey=" + login["skey"].get<std::string>();
    const json start = httpGet(port, "StartRun?" + auth + "&daily=1").json["data"];
    const std::string runId = std::to_string(start["run_id"].get<int64_t>());
    const std::string text = lumba::server::base64UrlEncode(edited.dump());
    const size_t parts = (text.size() + 5999) / 6000;
    for (size_t i = 0; i < parts; ++i)
        ASSERT_EQ(httpGet(port, "DailyChallengeUpload?" + auth + "&run_id=" + runId + "&part=" +
                                    std::to_string(i + 1) + "&parts=" + std::to_string(parts) +
                                    "&data=" + text.substr(i * 6000, 6000))
                      .ret(),
                  0);
    const auto claimed = httpGet(
        port, "GameOver?" + auth + "&run_id=" + runId +
                  "&param={\"user_goods\":[],\"fraction\":" + std::to_string(shown + 5000) +
                  ",\"distance\":100,\"money\":0,\"meat\":0,\"resurrection\":0,\"user_task\":[]}");
    EXPECT_EQ(claimed.ret(), 10) << claimed.body;
    server.stop();
    const Database db(folder() / "server.db");
    EXPECT_EQ(db.number("SELECT COUNT(*) FROM daily_scores"), 1) << "only the honest score";
}
