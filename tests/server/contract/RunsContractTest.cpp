// StartRun, Revive, GameOver and CheckpointOver: what a run costs when it starts, what a run
// report may change, that a run is credited once, and the replies the results screens read.
#include <atomic>
#include <thread>

#include "tests/server/contract/ContractFixture.h"

namespace lumba::server::test {
namespace {

using Runs = Contract;

std::string endless(int64_t fraction, int64_t money, int64_t meat, int64_t revives,
                    const std::string& goods, const std::string& tasks) {
    return "{\"user_goods\":[" + goods + "],\"fraction\":" + std::to_string(fraction) +
           ",\"distance\":1200,\"money\":" + std::to_string(money) +
           ",\"meat\":" + std::to_string(meat) + ",\"resurrection\":" + std::to_string(revives) +
           ",\"user_task\":[" + tasks + "]}";
}

std::string stage(const std::string& chapter, int stageNo, int stars, int64_t money,
                  int64_t revives = 0) {
    return "{\"user_goods\":[],\"money\":" + std::to_string(money) +
           ",\"meat\":5,\"resurrection\":" + std::to_string(revives) +
           ",\"user_task\":[],\"bigCheck\":\"" + chapter +
           "\",\"smallCheck\":" + std::to_string(stageNo) +
           ",\"Checklevel\":" + std::to_string(stars) + "}";
}

TEST_P(Runs, GameOverClampsGoldToWhatTheScoreEarns) {
    Player p = server->newPlayer();
    // Role 1 at level 1 has a 1 % gold bonus: 20000 / 200 = 100, + 1 % = 101 (+1 for rounding).
    HttpResult r = get("GameOver?" + p.auth() + server->startRun(p) +
                       "&param=" + endless(20000, 5000, 5, 0, "", ""));
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_TRUE(hasShape(r.data(), {{"fraction_history_high", J::Int},
                                    {"money", J::Int},
                                    {"coin", J::Int},
                                    {"meat", J::Int},
                                    {"countdown", J::Int},
                                    {"user_task", J::Obj}}));
    EXPECT_EQ(r.data()["money"], 2000 + 102);
    EXPECT_EQ(r.data()["fraction_history_high"], 20000);
    // An honest claim is credited as it stands; a lower score keeps the best.
    r = get("GameOver?" + p.auth() + server->startRun(p) +
            "&param=" + endless(10000, 50, 5, 0, "", ""));
    EXPECT_EQ(r.data()["money"], 2000 + 102 + 50);
    EXPECT_EQ(r.data()["fraction_history_high"], 20000);
    expectLedgerMatches(p);
}

TEST_P(Runs, GameOverLowersGoodsSettlesRevivesAndRecordsTasks) {
    Player p = server->newPlayer();
    setGood(p, 5, 3);
    const auto tasks = server->login(p).data()["daily_tasks"];
    const int64_t taskId = tasks[0]["task_id"], need = tasks[0]["need_n"];
    const std::string progress = "{\"task_id\":" + std::to_string(taskId) +
                                 ",\"current_n\":" + std::to_string(need * 10) + "}";
    const std::string run = server->startRun(p);  // the run's meat is paid here: 5 -> 4
    HttpResult r = get(
        "GameOver?" + p.auth() + run + "&param=" +
        endless(0, 0, 0, 2, "{\"good_id\":5,\"number\":1},{\"good_id\":2,\"number\":9}", progress));
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_EQ(good(p, 5), 1);  // used two
    EXPECT_EQ(good(p, 2), 1);  // cannot rise through a report
    EXPECT_EQ(coin(p), 40 - 2 * 20) << "revives the report carries beyond those paid";
    EXPECT_EQ(server->scalar("SELECT meat FROM users WHERE uid = ?", {p.uid}), 4)
        << "a report's meat is not read";
    auto t = r.data()["user_task"][std::to_string(taskId)];
    EXPECT_TRUE(hasShape(t, {{"current_n", J::Int}, {"state", J::Int}, {"isget", J::Int}}));
    EXPECT_EQ(t["current_n"], need);  // clamped to the target
    EXPECT_EQ(t["state"], 0);
    EXPECT_EQ(t["isget"], 1);
    EXPECT_EQ(r.data()["user_task"].size(), 3u);
    // Revives the diamonds cannot cover are not charged, and the run is still credited.
    HttpResult poor = get("GameOver?" + p.auth() + server->startRun(p) +
                          "&param=" + endless(1000, 5, 4, 1, "", ""));
    EXPECT_EQ(poor.ret(), 0) << poor.body;
    EXPECT_EQ(money(p), 2005);
    EXPECT_EQ(coin(p), 0);
    EXPECT_EQ(server->scalar("SELECT best_fraction FROM users WHERE uid = ?", {p.uid}), 1000);
    expectLedgerMatches(p);
}

TEST_P(Runs, StartRunChargesAnEndlessRunsMeatOnceAndOpensOnlyOpenStages) {
    Player p = server->newPlayer();
    HttpResult r = get("StartRun?" + p.auth());
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_TRUE(hasShape(r.data(), {{"run_id", J::Int},
                                    {"coin", J::Int},
                                    {"meat", J::Int},
                                    {"countdown", J::Int},
                                    {"cooling_time", J::Int}}));
    EXPECT_EQ(r.data()["meat"], 4);
    EXPECT_EQ(r.data()["countdown"], 360) << "falling below the cap starts a refill period";
    server->sql("UPDATE users SET meat = 0 WHERE uid = ?", {p.uid});
    EXPECT_EQ(get("StartRun?" + p.auth()).ret(), 5);
    // Stages cost no meat; a stage that is not open gets no run.
    r = get("StartRun?" + p.auth() + "&bigCheck=one&smallCheck=1");
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_EQ(r.data()["meat"], 0);
    EXPECT_EQ(get("StartRun?" + p.auth() + "&bigCheck=one&smallCheck=2").ret(), 6);
    EXPECT_EQ(get("StartRun?" + p.auth() + "&bigCheck=two&smallCheck=1").ret(), 6);
    EXPECT_EQ(get("StartRun?" + p.auth() + "&bigCheck=one&smallCheck=9").ret(), 1);
    EXPECT_EQ(get("StartRun?" + p.auth() + "&bigCheck=four&smallCheck=1").ret(), 1);
}

TEST_P(Runs, ARunIsCreditedOnceHoweverOftenItIsReported) {
    Player p = server->newPlayer();
    const std::string run = server->startRun(p);
    const std::string query =
        "GameOver?" + p.auth() + run + "&param=" + endless(100000, 500, 4, 0, "", "");
    // Thirty copies of one report at once: one credit, and every copy gets the same answer.
    std::vector<HttpResult> replies(30);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (size_t i = 0; i < replies.size(); ++i)
        threads.emplace_back([&, i] {
            ready++;
            while (ready.load() < 30) std::this_thread::yield();
            replies[i] = get(query);
        });
    for (auto& t : threads) t.join();
    for (const HttpResult& r : replies) {
        ASSERT_EQ(r.ret(), 0) << r.body;
        EXPECT_EQ(r.data(), replies[0].data());
    }
    EXPECT_EQ(money(p), 2000 + 500);
    // Replayed later, with other numbers: the first answer again, nothing credited.
    HttpResult replay =
        get("GameOver?" + p.auth() + run + "&param=" + endless(900000, 4000, 4, 0, "", ""));
    EXPECT_EQ(replay.data(), replies[0].data());
    EXPECT_EQ(money(p), 2500);
    // The same for a stage run; a run is reported by its own kind, stage and player only.
    const std::string stageRun = server->startRun(p, "one", 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(get("CheckpointOver?" + p.auth() + stageRun + "&param=" + stage("one", 1, 1, 100))
                      .ret(),
                  0);
    EXPECT_EQ(money(p), 2500 + 100 + 200);
    Player other = server->newPlayer();
    const std::string otherRun = server->startRun(other, "one", 1);
    EXPECT_EQ(
        get("CheckpointOver?" + p.auth() + otherRun + "&param=" + stage("one", 1, 3, 100)).ret(),
        1);
    EXPECT_EQ(
        get("GameOver?" + p.auth() + stageRun + "&param=" + endless(9, 1, 4, 0, "", "")).ret(), 1);
    const std::string stageTwo = server->startRun(p, "one", 2);
    EXPECT_EQ(
        get("CheckpointOver?" + p.auth() + stageTwo + "&param=" + stage("one", 1, 3, 100)).ret(),
        1);
    EXPECT_EQ(get("GameOver?" + p.auth() + "&param=" + endless(9, 1, 4, 0, "", "")).ret(), 1)
        << "a report without its run";
    EXPECT_EQ(money(p), 2800);
    expectLedgerMatches(p);
}

TEST_P(Runs, AReviveIsPaidWhenItHappensOrRefusedThen) {
    Player p = server->newPlayer();
    setBalances(p, 45, 2000);
    const std::string run = server->startRun(p);
    HttpResult r = get("Revive?" + p.auth() + run + "&count=1");
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_TRUE(hasShape(r.data(), {{"coin", J::Int}, {"resurrection", J::Int}}));
    EXPECT_EQ(r.data()["coin"], 25);
    // Asked again (a lost reply), the same revive is not charged twice.
    EXPECT_EQ(get("Revive?" + p.auth() + run + "&count=1").data()["coin"], 25);
    EXPECT_EQ(get("Revive?" + p.auth() + run + "&count=2").data()["coin"], 5);
    EXPECT_EQ(get("Revive?" + p.auth() + run + "&count=3").ret(), 4) << "5 diamonds pay no revive";
    EXPECT_EQ(get("Revive?" + p.auth() + run + "&count=5").ret(), 1);
    // The report of two paid revives charges nothing more and is credited whole.
    r = get("GameOver?" + p.auth() + run + "&param=" + endless(20000, 100, 4, 2, "", ""));
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_EQ(r.data()["coin"], 5);
    EXPECT_EQ(money(p), 2100);
    EXPECT_EQ(get("Revive?" + p.auth() + run + "&count=3").ret(), 6) << "the run is over";
    expectLedgerMatches(p);
}

TEST_P(Runs, MalformedReportsChangeNothing) {
    Player p = server->newPlayer();
    const std::string run = server->startRun(p);
    for (std::string param : std::vector<std::string>{
             "", "{", "{\"user_goods\":[]}", endless(1, 1, 5, 0, "", "").substr(1),
             "{\"user_goods\":[],\"fraction\":\"9\",\"distance\":0,\"money\":9,\"meat\":5,"
             "\"resurrection\":0,\"user_task\":[]}",
             stage("one", 1, 3, 10)}) {
        HttpResult r = get("GameOver?" + p.auth() + run + "&param=" + urlEncode(param));
        EXPECT_EQ(r.ret(), 1) << param;
    }
    EXPECT_EQ(get("GameOver?" + p.auth() + run).ret(), 1);
    EXPECT_EQ(money(p), 2000);
    EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM rank_scores"), 0);
}

TEST_P(Runs, CheckpointOverRaisesStarsAndOpensTheNextStage) {
    Player p = server->newPlayer();
    HttpResult r = get("CheckpointOver?" + p.auth() + server->startRun(p, "one", 1) +
                       "&param=" + stage("one", 1, 2, 100));
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_TRUE(hasShape(r.data(), {{"money", J::Int},
                                    {"coin", J::Int},
                                    {"meat", J::Int},
                                    {"countdown", J::Int},
                                    {"reward", J::Int},
                                    {"user_task", J::Obj},
                                    {"checkpoint", J::Obj},
                                    {"role", J::Arr}}));
    EXPECT_EQ(r.data()["money"], 2000 + 100 + 200);  // the claim plus the first win
    EXPECT_EQ(r.data()["reward"], 0);
    auto one = r.data()["checkpoint"]["one"]["smallCheck"];
    EXPECT_EQ(one["1"]["level"], 2);
    EXPECT_EQ(one["2"]["isOn"], 1);
    EXPECT_EQ(one["3"]["isOn"], 0);
    // Fewer stars keep the best; a lost run opens nothing; gold is capped per stage run.
    r = get("CheckpointOver?" + p.auth() + server->startRun(p, "one", 1) +
            "&param=" + stage("one", 1, 1, 99999));
    EXPECT_EQ(r.data()["checkpoint"]["one"]["smallCheck"]["1"]["level"], 2);
    EXPECT_EQ(r.data()["money"], 2000 + 300 + 3000);
    r = get("CheckpointOver?" + p.auth() + server->startRun(p, "one", 2) +
            "&param=" + stage("one", 2, 0, 0));
    EXPECT_EQ(r.data()["checkpoint"]["one"]["smallCheck"]["3"]["isOn"], 0);
    // Stages that do not exist are refused (stages that are not open get no run, see above).
    const std::string run = server->startRun(p, "one", 1);
    EXPECT_EQ(get("CheckpointOver?" + p.auth() + run + "&param=" + stage("one", 6, 3, 0)).ret(), 1);
    EXPECT_EQ(get("CheckpointOver?" + p.auth() + run + "&param=" + stage("", -1, 0, 0)).ret(), 1);
    expectLedgerMatches(p);
}

TEST_P(Runs, FullStarsInChapterTwoUnlockRoleTwoOnce) {
    Player p = server->newPlayer();
    server->sql("UPDATE chapters SET state = 1 WHERE uid = ? AND chapter = 2", {p.uid});
    server->sql("UPDATE stages SET is_on = 1 WHERE uid = ? AND chapter = 2", {p.uid});
    HttpResult r;
    for (int s = 1; s <= 6; ++s) {
        r = get("CheckpointOver?" + p.auth() + server->startRun(p, "two", s) +
                "&param=" + stage("two", s, 3, 0));
        ASSERT_EQ(r.ret(), 0) << r.body;
        EXPECT_EQ(r.data()["reward"], s == 6 ? 50 : 0) << s;
    }
    EXPECT_EQ(r.data()["role"][1]["level"], 1);
    EXPECT_EQ(r.data()["role"][2]["level"], 0);
    EXPECT_EQ(r.data()["checkpoint"]["two"]["first_on"], 1);
    EXPECT_EQ(r.data()["coin"], 40 + 50);
    r = get("CheckpointOver?" + p.auth() + server->startRun(p, "two", 6) +
            "&param=" + stage("two", 6, 3, 0));
    EXPECT_EQ(r.data()["reward"], 0);
    EXPECT_EQ(r.data()["coin"], 90);
    expectLedgerMatches(p);
}

TEST_P(Runs, AReportWithoutARunIsStartedByItAndCreditedOncePerReportId) {
    Player p = server->newPlayer();
    auto meat = [&] { return server->scalar("SELECT meat FROM users WHERE uid = ?", {p.uid}); };
    const std::string offline = "&report_id=0123456789abcdef0123456789abcdef";
    const std::string query =
        "GameOver?" + p.auth() + offline + "&param=" + endless(20000, 5000, 5, 0, "", "");
    // Sent three times (the game never saw an answer): one credit, one meat, one answer.
    HttpResult first = get(query);
    ASSERT_EQ(first.ret(), 0) << first.body;
    EXPECT_EQ(first.data()["money"], 2000 + 102) << "the gold cap of any endless run";
    EXPECT_EQ(first.data()["meat"], 4) << "the run's meat is paid when it is credited";
    EXPECT_EQ(get(query).data(), first.data());
    EXPECT_EQ(get(query).data(), first.data());
    EXPECT_EQ(money(p), 2102);
    EXPECT_EQ(meat(), 4);

    // A run with a run id whose report carries an id: a repeat by the id alone is the same.
    const std::string run = server->startRun(p);
    const std::string second = "&report_id=ffffffffffffffffffffffffffffffff";
    HttpResult online =
        get("GameOver?" + p.auth() + run + second + "&param=" + endless(10000, 50, 0, 0, "", ""));
    ASSERT_EQ(online.ret(), 0) << online.body;
    EXPECT_EQ(
        get("GameOver?" + p.auth() + second + "&param=" + endless(10000, 50, 0, 0, "", "")).data(),
        online.data());
    EXPECT_EQ(money(p), 2152);
    EXPECT_EQ(meat(), 3);

    // A StartRun carrying the report's id, its answer lost and asked again: one run, one meat;
    // the report finds that run by the id alone (the game never learnt the run id).
    const std::string started = "&report_id=00000000000000000000000000000abc";
    HttpResult s1 = get("StartRun?" + p.auth() + started);
    HttpResult s2 = get("StartRun?" + p.auth() + started);
    ASSERT_EQ(s1.ret(), 0) << s1.body;
    EXPECT_EQ(s2.data()["run_id"], s1.data()["run_id"]);
    EXPECT_EQ(meat(), 2);
    EXPECT_EQ(get("StartRun?" + p.auth() + started + "&bigCheck=one&smallCheck=1").ret(), 1)
        << "the id names an endless run";
    ASSERT_EQ(
        get("GameOver?" + p.auth() + started + "&param=" + endless(10000, 50, 0, 0, "", "")).ret(),
        0);
    EXPECT_EQ(meat(), 2);
    EXPECT_EQ(money(p), 2202);
    EXPECT_EQ(get("StartRun?" + p.auth() + started).ret(), 1) << "a reported run starts no more";
    setMeat(p, 3);

    // A stage played offline: credited like one with a run id, and only for an open stage.
    const std::string third = "&report_id=00000000000000000000000000000003";
    HttpResult won =
        get("CheckpointOver?" + p.auth() + third + "&param=" + stage("one", 1, 1, 100));
    ASSERT_EQ(won.ret(), 0) << won.body;
    EXPECT_EQ(money(p), 2202 + 100 + 200);
    EXPECT_EQ(get("CheckpointOver?" + p.auth() + third + "&param=" + stage("one", 2, 3, 100)).ret(),
              1)
        << "the id names a run of another stage";
    EXPECT_EQ(get("GameOver?" + p.auth() + third + "&param=" + endless(9, 1, 4, 0, "", "")).ret(),
              1);
    EXPECT_EQ(get("CheckpointOver?" + p.auth() + "&report_id=0000000000000000000000000000000a" +
                  "&param=" + stage("two", 1, 3, 100))
                  .ret(),
              6);

    // Without meat an offline endless run is refused whole; a malformed id names nothing.
    setMeat(p, 0);
    EXPECT_EQ(get("GameOver?" + p.auth() + "&report_id=0000000000000000000000000000000b" +
                  "&param=" + endless(20000, 100, 0, 0, "", ""))
                  .ret(),
              5);
    for (const std::string id :
         {"0123", "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcdeg", ""})
        EXPECT_EQ(get("GameOver?" + p.auth() + "&report_id=" + id +
                      "&param=" + endless(20000, 100, 0, 0, "", ""))
                      .ret(),
                  1)
            << id;
    EXPECT_EQ(money(p), 2502);
    EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM runs WHERE uid = ?", {p.uid}), 4);
    expectLedgerMatches(p);
}

LUMBA_CONTRACT_SUITE(Runs);

}  // namespace
}  // namespace lumba::server::test
