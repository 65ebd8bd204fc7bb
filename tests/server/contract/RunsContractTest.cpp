// GameOver and CheckpointOver: what a run report may change and the replies the results
// screens read.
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
    HttpResult r = get("GameOver?" + p.auth() + "&param=" + endless(20000, 5000, 5, 0, "", ""));
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_TRUE(hasShape(
        r.data(), {{"fraction_history_high", J::Int}, {"money", J::Int}, {"user_task", J::Obj}}));
    EXPECT_EQ(r.data()["money"], 2000 + 102);
    EXPECT_EQ(r.data()["fraction_history_high"], 20000);
    // An honest claim is credited as it stands; a lower score keeps the best.
    r = get("GameOver?" + p.auth() + "&param=" + endless(10000, 50, 5, 0, "", ""));
    EXPECT_EQ(r.data()["money"], 2000 + 102 + 50);
    EXPECT_EQ(r.data()["fraction_history_high"], 20000);
    expectLedgerMatches(p);
}

TEST_P(Runs, GameOverLowersGoodsAndMeatChargesRevivesAndRecordsTasks) {
    Player p = server->newPlayer();
    server->sql("UPDATE goods SET number = 3 WHERE uid = ? AND good_id = 5", {p.uid});
    const auto tasks = server->login(p).data()["daily_tasks"];
    const int64_t taskId = tasks[0]["task_id"], need = tasks[0]["need_n"];
    const std::string progress = "{\"task_id\":" + std::to_string(taskId) +
                                 ",\"current_n\":" + std::to_string(need * 10) + "}";
    HttpResult r = get(
        "GameOver?" + p.auth() + "&param=" +
        endless(0, 0, 4, 2, "{\"good_id\":5,\"number\":1},{\"good_id\":2,\"number\":9}", progress));
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_EQ(good(p, 5), 1);  // used two
    EXPECT_EQ(good(p, 2), 1);  // cannot rise through a report
    EXPECT_EQ(coin(p), 40 - 2 * 20);
    EXPECT_EQ(server->scalar("SELECT meat FROM users WHERE uid = ?", {p.uid}), 4);
    auto t = r.data()["user_task"][std::to_string(taskId)];
    EXPECT_TRUE(hasShape(t, {{"current_n", J::Int}, {"state", J::Int}, {"isget", J::Int}}));
    EXPECT_EQ(t["current_n"], need);  // clamped to the target
    EXPECT_EQ(t["state"], 0);
    EXPECT_EQ(t["isget"], 1);
    EXPECT_EQ(r.data()["user_task"].size(), 3u);
    // Revives that cannot be paid refuse the whole report.
    HttpResult poor = get("GameOver?" + p.auth() + "&param=" + endless(1000, 5, 4, 1, "", ""));
    EXPECT_EQ(poor.ret(), 4);
    EXPECT_EQ(money(p), 2000);
    expectLedgerMatches(p);
}

TEST_P(Runs, MalformedReportsChangeNothing) {
    Player p = server->newPlayer();
    for (std::string param : std::vector<std::string>{
             "", "{", "{\"user_goods\":[]}", endless(1, 1, 5, 0, "", "").substr(1),
             "{\"user_goods\":[],\"fraction\":\"9\",\"distance\":0,\"money\":9,\"meat\":5,"
             "\"resurrection\":0,\"user_task\":[]}",
             stage("one", 1, 3, 10)}) {
        HttpResult r = get("GameOver?" + p.auth() + "&param=" + urlEncode(param));
        EXPECT_EQ(r.ret(), 1) << param;
    }
    EXPECT_EQ(get("GameOver?" + p.auth()).ret(), 1);
    EXPECT_EQ(money(p), 2000);
    EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM rank_scores"), 0);
}

TEST_P(Runs, CheckpointOverRaisesStarsAndOpensTheNextStage) {
    Player p = server->newPlayer();
    HttpResult r = get("CheckpointOver?" + p.auth() + "&param=" + stage("one", 1, 2, 100));
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_TRUE(hasShape(r.data(), {{"money", J::Int},
                                    {"coin", J::Int},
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
    r = get("CheckpointOver?" + p.auth() + "&param=" + stage("one", 1, 1, 99999));
    EXPECT_EQ(r.data()["checkpoint"]["one"]["smallCheck"]["1"]["level"], 2);
    EXPECT_EQ(r.data()["money"], 2000 + 300 + 3000);
    r = get("CheckpointOver?" + p.auth() + "&param=" + stage("one", 2, 0, 0));
    EXPECT_EQ(r.data()["checkpoint"]["one"]["smallCheck"]["3"]["isOn"], 0);
    // Stages that are not open, and chapters that are locked, are refused.
    EXPECT_EQ(get("CheckpointOver?" + p.auth() + "&param=" + stage("one", 4, 3, 0)).ret(), 6);
    EXPECT_EQ(get("CheckpointOver?" + p.auth() + "&param=" + stage("two", 1, 3, 0)).ret(), 6);
    EXPECT_EQ(get("CheckpointOver?" + p.auth() + "&param=" + stage("one", 6, 3, 0)).ret(), 1);
    EXPECT_EQ(get("CheckpointOver?" + p.auth() + "&param=" + stage("", -1, 0, 0)).ret(), 1);
    expectLedgerMatches(p);
}

TEST_P(Runs, FullStarsInChapterTwoUnlockRoleTwoOnce) {
    Player p = server->newPlayer();
    server->sql("UPDATE chapters SET state = 1 WHERE uid = ? AND chapter = 2", {p.uid});
    server->sql("UPDATE stages SET is_on = 1 WHERE uid = ? AND chapter = 2", {p.uid});
    HttpResult r;
    for (int s = 1; s <= 6; ++s) {
        r = get("CheckpointOver?" + p.auth() + "&param=" + stage("two", s, 3, 0));
        ASSERT_EQ(r.ret(), 0) << r.body;
        EXPECT_EQ(r.data()["reward"], s == 6 ? 50 : 0) << s;
    }
    EXPECT_EQ(r.data()["role"][1]["level"], 1);
    EXPECT_EQ(r.data()["role"][2]["level"], 0);
    EXPECT_EQ(r.data()["checkpoint"]["two"]["first_on"], 1);
    EXPECT_EQ(r.data()["coin"], 40 + 50);
    r = get("CheckpointOver?" + p.auth() + "&param=" + stage("two", 6, 3, 0));
    EXPECT_EQ(r.data()["reward"], 0);
    EXPECT_EQ(r.data()["coin"], 90);
    expectLedgerMatches(p);
}

LUMBA_CONTRACT_SUITE(Runs);

}  // namespace
}  // namespace lumba::server::test
