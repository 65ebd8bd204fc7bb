// The daily challenge: one challenge per day for everyone, one scored attempt, a board that
// takes only scores whose replay re-plays to them, and the replays of the board.
//
// The server's rules are tested here with a stand-in checker that reads its "replay" as
// "theme,sequence,seed,score" (what a re-play of a real replay finds); the game's own re-play
// is tested where it is built.
#include <cstdio>

#include "server/game/DailyChallenge.h"
#include "tests/server/contract/ContractFixture.h"

namespace lumba::server::test {
namespace {

ScoreVerdict standInCheck(const std::string& replay, const ReplayClaim& claim) {
    int theme = 0, sequence = 0;
    unsigned long seed = 0;
    long long score = 0;
    if (std::sscanf(replay.c_str(), "%d,%d,%lu,%lld", &theme, &sequence, &seed, &score) != 4)
        return {ScoreVerdict::Kind::Unavailable, "unreadable"};
    const bool same = theme == claim.theme && sequence == claim.sequence && seed == claim.seed &&
                      score == claim.score;
    return {same ? ScoreVerdict::Kind::Match : ScoreVerdict::Kind::Mismatch,
            "re-played " + std::to_string(score)};
}

/// A GameOver param; `assists` < 0 leaves the optional key out.
std::string report(int64_t fraction, int assists = -1) {
    return "{\"user_goods\":[],\"fraction\":" + std::to_string(fraction) +
           ",\"distance\":900,\"money\":10,\"meat\":5,\"resurrection\":0,\"user_task\":[]" +
           (assists < 0 ? "" : ",\"assists\":" + std::to_string(assists)) + "}";
}

class Challenges : public Contract {
protected:
    ServerHarness::Tweak tweak() override {
        return [](ServerOptions& o) { o.settings.replayVerifier = standInCheck; };
    }

    /// StartRun daily=1; returns its data (with run_id and the daily block).
    nlohmann::json startDaily(const Player& p) {
        HttpResult r = get("StartRun?" + p.auth() + "&daily=1");
        EXPECT_EQ(r.ret(), 0) << r.body;
        return r.data();
    }
    /// A replay that re-plays the run's challenge to `score`.
    static std::string replayOf(const nlohmann::json& run, int64_t score) {
        const auto& d = run["daily"];
        return base64UrlEncode(
            std::to_string(d["theme"].get<int>()) + "," + std::to_string(d["sequence"].get<int>()) +
            "," + std::to_string(d["seed"].get<int64_t>()) + "," + std::to_string(score));
    }
    /// Uploads `replay` in parts of at most `partChars`; true when every part was taken.
    bool upload(const Player& p, const nlohmann::json& run, const std::string& replay,
                size_t partChars = kReplayPartChars) {
        const size_t parts = (replay.size() + partChars - 1) / partChars;
        for (size_t i = 0; i < parts; ++i) {
            HttpResult r =
                get("DailyChallengeUpload?" + p.auth() + "&run_id=" + runIdOf(run) +
                    "&part=" + std::to_string(i + 1) + "&parts=" + std::to_string(parts) +
                    "&data=" + replay.substr(i * partChars, partChars));
            if (r.ret() != 0) return false;
        }
        return true;
    }
    static std::string runIdOf(const nlohmann::json& run) {
        return std::to_string(run["run_id"].get<int64_t>());
    }
    /// Uploads the replay (when there is one) and reports the run.
    HttpResult finish(const Player& p, const nlohmann::json& run, int64_t claimed,
                      const std::string& replay, int assists = -1) {
        if (!replay.empty()) upload(p, run, replay);
        return get("GameOver?" + p.auth() + "&run_id=" + runIdOf(run) +
                   "&param=" + report(claimed, assists));
    }
    nlohmann::json board(const Player& p) {
        HttpResult r = get("DailyChallengeRank?" + p.auth());
        EXPECT_EQ(r.ret(), 0) << r.body;
        return r.data();
    }
};

TEST_P(Challenges, EveryoneGetsTheDaysChallengeAndTheNextDayAnother) {
    Player a = server->newPlayer(), b = server->newPlayer();
    HttpResult ra = get("DailyChallenge?" + a.auth()), rb = get("DailyChallenge?" + b.auth());
    ASSERT_EQ(ra.ret(), 0) << ra.body;
    EXPECT_TRUE(hasShape(ra.data(), {{"day", J::Int},
                                     {"theme", J::Int},
                                     {"sequence", J::Int},
                                     {"seed", J::Int},
                                     {"scored", J::Int},
                                     {"countdown", J::Int}}));
    auto challenge = [](const nlohmann::json& d) {
        return std::vector<int64_t>{d["day"], d["theme"], d["sequence"], d["seed"]};
    };
    EXPECT_EQ(challenge(ra.data()), challenge(rb.data()));
    EXPECT_EQ(ra.data()["day"], kTestDay);
    EXPECT_EQ(ra.data()["countdown"], 12 * 3600);  // the harness starts at noon UTC
    // A daily run is handed the same challenge.
    const nlohmann::json run = startDaily(a);
    EXPECT_EQ(challenge(run["daily"]), challenge(ra.data()));
    // Another server process on the same database draws the same challenge.
    server->stopServer();
    server->startServer();
    server->login(b);
    EXPECT_EQ(challenge(get("DailyChallenge?" + b.auth()).data()), challenge(ra.data()));
    // The next UTC day has its own.
    server->clock().advance(12 * 3600);
    server->login(a);
    HttpResult next = get("DailyChallenge?" + a.auth());
    EXPECT_EQ(next.data()["day"], kTestDay + 1);
    EXPECT_NE(challenge(next.data()), challenge(ra.data()));
    EXPECT_EQ(next.data()["scored"], 1);  // a new day, a new scored attempt
}

TEST_P(Challenges, OnlyTheFirstDailyRunOfTheDayIsScored) {
    Player p = server->newPlayer();
    EXPECT_EQ(get("DailyChallenge?" + p.auth()).data()["scored"], 1);
    const nlohmann::json first = startDaily(p);
    EXPECT_EQ(first["daily"]["scored"], 1);
    EXPECT_EQ(get("DailyChallenge?" + p.auth()).data()["scored"], 0);
    const nlohmann::json practice = startDaily(p);
    EXPECT_EQ(practice["daily"]["scored"], 0);
    // Practice is credited as an endless run but never reaches the board; it takes no replay.
    EXPECT_EQ(upload(p, practice, replayOf(practice, 7000)), false);
    HttpResult r = finish(p, practice, 7000, "");
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_EQ(r.data()["daily"], (nlohmann::json{{"scored", 0}, {"counted", 0}}));
    EXPECT_TRUE(board(p)["ranks"].empty());
    // The scored attempt counts even when it ends after the practice run.
    r = finish(p, first, 3000, replayOf(first, 3000));
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_EQ(r.data()["daily"], (nlohmann::json{{"scored", 1}, {"counted", 1}}));
    const nlohmann::json b = board(p);
    ASSERT_EQ(b["ranks"].size(), 1u);
    EXPECT_EQ(b["ranks"][0]["score"], 3000);
    EXPECT_EQ(b["myself"]["place"], 1);
    // A daily run is an endless run: a stage cannot be one.
    EXPECT_EQ(get("StartRun?" + p.auth() + "&daily=1&bigCheck=one&smallCheck=1").ret(), 1);
}

TEST_P(Challenges, TheBoardOrdersAndTiesLikeTheRanking) {
    Player a = server->newPlayer(), b = server->newPlayer(), c = server->newPlayer(),
           d = server->newPlayer();
    const nlohmann::json ra = startDaily(a), rb = startDaily(b), rc = startDaily(c),
                         rd = startDaily(d);
    ASSERT_EQ(finish(b, rb, 900, replayOf(rb, 900)).ret(), 0);
    server->clock().advance(5);
    ASSERT_EQ(finish(a, ra, 500, replayOf(ra, 500), 1).ret(), 0);
    server->clock().advance(5);
    ASSERT_EQ(finish(c, rc, 900, replayOf(rc, 900)).ret(), 0);  // ties b, reached it later
    // d reports but sends no replay: credited, not placed.
    HttpResult r = finish(d, rd, 99999, "");
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_EQ(r.data()["daily"]["counted"], 0);

    const nlohmann::json top = board(a);
    ASSERT_EQ(top["ranks"].size(), 3u);
    const int64_t want[][3] = {{b.uid, 900, 0}, {c.uid, 900, 0}, {a.uid, 500, 1}};
    for (size_t i = 0; i < 3; ++i) {
        const auto& row = top["ranks"][i];
        EXPECT_EQ(row["place"], i + 1);
        EXPECT_EQ(row["score"], want[i][1]);
        EXPECT_EQ(row["assists"], want[i][2]);
        EXPECT_EQ(row["run_id"],
                  server->scalar("SELECT run_id FROM daily_scores WHERE uid = ?", {want[i][0]}));
    }
    EXPECT_EQ(top["myself"]["place"], 3);
    EXPECT_EQ(top["myself"]["assists"], 1);
    // The assisted run is on the challenge's board, marked, but off the day's ranking.
    EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM rank_scores WHERE uid = ?", {a.uid}), 0);
    EXPECT_EQ(server->scalar("SELECT score FROM rank_scores WHERE uid = ?", {c.uid}), 900);
    EXPECT_EQ(board(c)["myself"]["place"], 2);
    EXPECT_EQ(board(d)["myself"]["place"], 0);
    // The board is the day's: tomorrow starts empty.
    server->clock().advance(86400);
    server->login(a);
    EXPECT_TRUE(board(a)["ranks"].empty());
    EXPECT_EQ(board(a)["myself"]["place"], 0);
}

TEST_P(Challenges, AClaimItsReplayDoesNotReachIsRefusedWhole) {
    Player p = server->newPlayer();
    const int64_t money0 = money(p);
    const nlohmann::json run = startDaily(p);
    const std::string runId = std::to_string(run["run_id"].get<int64_t>());
    // The score edited upwards; a replay of another seed.
    nlohmann::json otherSeed = run;
    otherSeed["daily"]["seed"] = run["daily"]["seed"].get<int64_t>() ^ 1;
    for (const std::string& replay : {replayOf(run, 2000), replayOf(otherSeed, 9000)}) {
        HttpResult r = finish(p, run, 9000, replay);
        EXPECT_EQ(r.ret(), 10) << r.body;
        EXPECT_EQ(r.json["desc"], "成绩与录像不符,本局不予记录");
    }
    EXPECT_EQ(money(p), money0);
    EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM runs WHERE run_id = ? AND reply IS NULL",
                             {int64_t{std::stoll(runId)}}),
              1);
    EXPECT_TRUE(board(p)["ranks"].empty());
    // A bad assists value or undecodable replay text is no report at all.
    EXPECT_EQ(finish(p, run, 9000, replayOf(run, 9000), 2).ret(), 1);
    // The honest claim is still taken.
    EXPECT_EQ(finish(p, run, 2000, replayOf(run, 2000)).data()["daily"]["counted"], 1);
    expectLedgerMatches(p);
}

TEST_P(Challenges, TheBoardsReplaysCanBeDownloaded) {
    Player a = server->newPlayer(), b = server->newPlayer();
    const nlohmann::json run = startDaily(a);
    const std::string replay = replayOf(run, 1234);
    ASSERT_EQ(finish(a, run, 1234, replay).ret(), 0);
    const int64_t runId = board(b)["ranks"][0]["run_id"];
    HttpResult r = get("DailyChallengeReplay?" + b.auth() + "&run_id=" + std::to_string(runId));
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_EQ(r.data()["replay"], replay);
    EXPECT_EQ(r.data()["score"], 1234);
    EXPECT_EQ(r.data()["seed"], run["daily"]["seed"]);
    // A run off the board (practice, unknown) has no replay to hand out.
    const nlohmann::json practice = startDaily(a);
    ASSERT_EQ(finish(a, practice, 50, "").ret(), 0);
    EXPECT_EQ(get("DailyChallengeReplay?" + b.auth() +
                  "&run_id=" + std::to_string(practice["run_id"].get<int64_t>()))
                  .ret(),
              1);
    EXPECT_EQ(get("DailyChallengeReplay?" + b.auth() + "&run_id=x").ret(), 1);
}

TEST_P(Challenges, AReplayArrivesInPartsThatJoinWhateverTheirOrder) {
    Player p = server->newPlayer(), other = server->newPlayer();
    const nlohmann::json run = startDaily(p);
    // A long replay: the stand-in reads its figures and ignores what follows them.
    const std::string replay =
        base64UrlEncode(base64UrlDecode(replayOf(run, 777)).value() + std::string(20000, ' '));
    const std::string id = runIdOf(run);
    const size_t n = (replay.size() + kReplayPartChars - 1) / kReplayPartChars;
    ASSERT_GE(n, 3u);
    auto send = [&](const Player& who, size_t part, const std::string& extra = "") {
        return get("DailyChallengeUpload?" + who.auth() + "&run_id=" + id +
                   "&part=" + std::to_string(part + 1) + "&parts=" + std::to_string(n) +
                   "&data=" + replay.substr(part * kReplayPartChars, kReplayPartChars) + extra);
    };
    // Last part first, the first one twice (a lost reply), and one left out for now.
    EXPECT_EQ(send(p, n - 1).data()["received"], 1);
    EXPECT_EQ(send(p, 0).ret(), 0);
    EXPECT_EQ(send(p, 0).data()["received"], 2);
    // Refused: another player's run, a part outside the count, text that is not base64url,
    // a part of a shorter length than the split, another count.
    EXPECT_EQ(send(other, 1).ret(), 1);
    EXPECT_EQ(get("DailyChallengeUpload?" + p.auth() + "&run_id=" + id +
                  "&part=" + std::to_string(n + 1) + "&parts=" + std::to_string(n) + "&data=AAAA")
                  .ret(),
              1);
    EXPECT_EQ(get("DailyChallengeUpload?" + p.auth() + "&run_id=" + id +
                  "&part=2&parts=" + std::to_string(n) + "&data=AA+A")
                  .ret(),
              1);
    EXPECT_EQ(get("DailyChallengeUpload?" + p.auth() + "&run_id=" + id +
                  "&part=2&parts=" + std::to_string(n) + "&data=AAA")
                  .ret(),
              1);
    EXPECT_EQ(get("DailyChallengeUpload?" + p.auth() + "&run_id=" + id +
                  "&part=1&parts=" + std::to_string(n + 1) + "&data=AAAA")
                  .ret(),
              1);
    for (size_t i = 1; i + 1 < n; ++i) ASSERT_EQ(send(p, i).ret(), 0);
    HttpResult r = get("GameOver?" + p.auth() + "&run_id=" + id + "&param=" + report(777));
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_EQ(r.data()["daily"]["counted"], 1);
    EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM replay_parts"), 0);
    // The board hands out the whole replay; a reported run takes no more parts.
    EXPECT_EQ(get("DailyChallengeReplay?" + p.auth() + "&run_id=" + id).data()["replay"], replay);
    EXPECT_EQ(send(p, 0).ret(), 6);
}

TEST_P(Challenges, AReplayWithAPartMissingDoesNotCount) {
    Player p = server->newPlayer();
    const nlohmann::json run = startDaily(p);
    const std::string replay = replayOf(run, 300);
    // Two parts announced, one sent.
    ASSERT_EQ(get("DailyChallengeUpload?" + p.auth() + "&run_id=" + runIdOf(run) +
                  "&part=1&parts=2&data=" + replay.substr(0, 8))
                  .ret(),
              0);
    HttpResult r =
        get("GameOver?" + p.auth() + "&run_id=" + runIdOf(run) + "&param=" + report(300));
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_EQ(r.data()["daily"]["counted"], 0);
    EXPECT_TRUE(board(p)["ranks"].empty());
}

TEST_P(Challenges, ThePartsOfARunNeverReportedGoWithTheNextUpload) {
    Player p = server->newPlayer();
    const nlohmann::json abandoned = startDaily(p);
    ASSERT_TRUE(upload(p, abandoned, replayOf(abandoned, 10)));
    server->clock().advance(86400);
    server->login(p);
    const nlohmann::json next = startDaily(p);
    ASSERT_EQ(next["daily"]["scored"], 1);
    ASSERT_TRUE(upload(p, next, replayOf(next, 20)));
    EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM replay_parts WHERE run_id = ?",
                             {abandoned["run_id"].get<int64_t>()}),
              0);
    EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM replay_parts WHERE run_id = ?",
                             {next["run_id"].get<int64_t>()}),
              1);
}

LUMBA_CONTRACT_SUITE(Challenges);

// Without a checker no daily score can be confirmed: the run is credited, the board stays empty.
using ChallengesUnchecked = Contract;

TEST_P(ChallengesUnchecked, ScoresWaitOffTheBoard) {
    Player p = server->newPlayer();
    HttpResult start = get("StartRun?" + p.auth() + "&daily=1");
    const int64_t m0 = money(p);
    HttpResult r = get("GameOver?" + p.auth() +
                       "&run_id=" + std::to_string(start.data()["run_id"].get<int64_t>()) +
                       "&replay=" + base64UrlEncode("anything") + "&param=" + report(4000));
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_EQ(r.data()["daily"]["counted"], 0);
    EXPECT_GT(money(p), m0);
    EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM daily_scores"), 0);
}

LUMBA_CONTRACT_SUITE(ChallengesUnchecked);

}  // namespace
}  // namespace lumba::server::test
