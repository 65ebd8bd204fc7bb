// LoginReward, TaskReward, Rank and RankReward: rewards that follow the UTC day.
#include "tests/server/contract/ContractFixture.h"

namespace lumba::server::test {
namespace {

using Daily = Contract;

// Builds the report of an endless run that GameOver takes as its param. Only score and tasks vary;
// gold, revives and goods stay at nothing, so a test's balances move only through the reward it
// examines. The tasks argument is pasted in as it stands, so it must be comma-separated JSON
// objects, or empty for no progress.
std::string endless(int64_t fraction, const std::string& tasks = "") {
    return "{\"user_goods\":[],\"fraction\":" + std::to_string(fraction) +
           ",\"distance\":0,\"money\":0,\"meat\":5,\"resurrection\":0,\"user_task\":[" + tasks +
           "]}";
}

TEST_P(Daily, LoginRewardOncePerDayAlongTheSevenDayCalendar) {
    Player p = server->newPlayer();
    HttpResult r = get("LoginReward?" + p.auth());
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_TRUE(hasShape(r.data(), {{"money", J::Int}, {"coin", J::Int}, {"user_goods", J::Arr}}));
    // The reply carries the balance after the reward, not the reward itself: a new player's 2000
    // gold plus 500.
    EXPECT_EQ(r.data()["money"], 2500);  // day 1: 500 gold
    EXPECT_EQ(r.data()["user_goods"].size(), 11u);
    EXPECT_EQ(get("LoginReward?" + p.auth()).ret(), 8);
    HttpResult l = server->login(p);
    // The two flags run opposite ways: dayis_get is 1 while today's reward waits and 0 once taken,
    // whereas is_get is 1 for a calendar day already claimed.
    EXPECT_EQ(l.data()["dayis_get"], 0);
    EXPECT_EQ(l.data()["reward_list"]["1"]["is_get"], 1);
    EXPECT_EQ(l.data()["reward_list"]["2"]["is_get"], 0);

    server->clock().advance(86400);  // the next UTC day: day 2 of the calendar, two shields
    // The login has to come before the claim, because a session does not outlive the day.
    ASSERT_EQ(server->login(p).data()["dayis_get"], 1);
    r = get("LoginReward?" + p.auth());
    ASSERT_EQ(r.ret(), 0);
    // The array counts from zero, so this is its second entry, of which a new player already holds
    // one.
    EXPECT_EQ(r.data()["user_goods"][1]["number"], 1 + 2);

    // The last claim was on the second day and this is the fifth, so both earlier marks must be
    // cleared, not just the next day withheld.
    server->clock().advance(3 * 86400);  // a missed day starts the calendar again
    l = server->login(p);
    EXPECT_EQ(l.data()["reward_list"]["1"]["is_get"], 0);
    EXPECT_EQ(l.data()["reward_list"]["2"]["is_get"], 0);
    r = get("LoginReward?" + p.auth());
    // Day 1 pays its 500 again. The shields of day 2 added no gold, so the balance before was
    // still 2500.
    EXPECT_EQ(r.data()["money"], 2500 + 500);
    expectLedgerMatches(p);
}

TEST_P(Daily, TaskRewardPaysAFinishedTaskOnce) {
    Player p = server->newPlayer();
    // The server picks the tasks, so id, target and reward are read from the login reply rather
    // than fixed here.
    const auto task = server->login(p).data()["daily_tasks"][0];
    const int64_t id = task["task_id"], need = task["need_n"], reward = task["reward"];
    const std::string query = "TaskReward?" + p.auth() + "&task_id=" + std::to_string(id);
    EXPECT_EQ(get(query).ret(), 6);  // not finished
    get("GameOver?" + p.auth() + server->startRun(p) + "&param=" +
        endless(0, "{\"task_id\":" + std::to_string(id) + ",\"current_n\":" + std::to_string(need) +
                       "}"));
    HttpResult r = get(query);
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_TRUE(hasShape(r.data(), {{"task_id", J::Int}, {"coin", J::Int}}));
    EXPECT_EQ(r.data()["task_id"], id);
    EXPECT_EQ(r.data()["coin"], 40 + reward);
    // The codes tell the refusals apart: 6 is not finished, 8 is already paid and 1 is a task id
    // the player does not have.
    EXPECT_EQ(get(query).ret(), 8);
    EXPECT_EQ(coin(p), 40 + reward);
    EXPECT_EQ(get("TaskReward?" + p.auth() + "&task_id=424242").ret(), 1);
    HttpResult l = server->login(p);
    EXPECT_EQ(l.data()["daily_tasks"][0]["state"], 0);
    // A finished task waiting to be paid has isget 1; the claim turns it back to 0.
    EXPECT_EQ(l.data()["daily_tasks"][0]["isget"], 0);
    // The next day brings fresh tasks.
    server->clock().advance(86400);
    l = server->login(p);
    const auto fresh = l.data()["daily_tasks"];
    for (auto t : fresh) EXPECT_EQ(t["current_n"], 0);
    expectLedgerMatches(p);
}

TEST_P(Daily, RankListsTheDaysBestScores) {
    // Player c never reports a score and stands for the unranked player below.
    Player a = server->newPlayer(), b = server->newPlayer(), c = server->newPlayer();
    get("GameOver?" + a.auth() + server->startRun(a) + "&param=" + endless(500));
    get("GameOver?" + b.auth() + server->startRun(b) + "&param=" + endless(900));
    get("GameOver?" + a.auth() + server->startRun(a) + "&param=" + endless(1200));
    get("GameOver?" + a.auth() + server->startRun(a) +
        "&param=" + endless(100));  // a lower score keeps the best
    HttpResult r = get("Rank?" + a.auth());
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_TRUE(hasShape(r.data(), {{"myself_rank", J::Obj}, {"ranks", J::Arr}}));
    EXPECT_TRUE(hasShape(r.data()["myself_rank"], {{"name", J::Str},
                                                   {"dayly_fraction", J::Int},
                                                   {"dayly_rank", J::Int},
                                                   {"head_id", J::Int},
                                                   {"money", J::Int},
                                                   {"coin", J::Int}}));
    // The best single run counts, neither the last (100) nor the sum (1800).
    EXPECT_EQ(r.data()["myself_rank"]["dayly_fraction"], 1200);
    EXPECT_EQ(r.data()["myself_rank"]["dayly_rank"], 1);
    EXPECT_EQ(r.data()["myself_rank"]["money"], 5000);  // what first place earns
    // Four reports give two rows, one for each player with a score. It is an ASSERT because the
    // second row is indexed below.
    ASSERT_EQ(r.data()["ranks"].size(), 2u);
    const auto rows = r.data()["ranks"];
    for (auto row : rows)
        EXPECT_TRUE(hasShape(row, {{"name", J::Str},
                                   {"dayly_fraction", J::Int},
                                   {"dayly_rank", J::Int},
                                   {"head_id", J::Int}}));
    EXPECT_EQ(r.data()["ranks"][1]["dayly_fraction"], 900);
    EXPECT_EQ(r.data()["ranks"][1]["dayly_rank"], 2);
    HttpResult none = get("Rank?" + c.auth());
    // Rank 0 means no place today.
    EXPECT_EQ(none.data()["myself_rank"]["dayly_rank"], 0);
    // A new day starts an empty ranking.
    server->clock().advance(86400);
    EXPECT_EQ(get("Rank?" + a.auth()).data()["ranks"].size(), 0u);
}

TEST_P(Daily, RankRewardPaysYesterdaysPlaceOnce) {
    Player a = server->newPlayer(), b = server->newPlayer();
    get("GameOver?" + a.auth() + server->startRun(a) + "&param=" + endless(800));
    get("GameOver?" + b.auth() + server->startRun(b) + "&param=" + endless(700));
    EXPECT_EQ(get("RankReward?" + a.auth()).ret(), 6);  // today's ranking is still running
    // Here 1 means nothing to collect and 0 means a reward is waiting, the reverse of dayis_get.
    EXPECT_EQ(server->login(a).data()["rank_mack"], 1);
    server->clock().advance(86400);
    EXPECT_EQ(server->login(a).data()["rank_mack"], 0);
    // Once the day has turned, the player's own entry shows what yesterday's place earns, here 50
    // diamonds for first.
    EXPECT_EQ(get("Rank?" + a.auth()).data()["myself_rank"]["coin"], 50);
    HttpResult r = get("RankReward?" + a.auth());
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_TRUE(hasShape(r.data(), {{"money", J::Int}, {"coin", J::Int}}));
    EXPECT_EQ(r.data()["money"], 2000 + 5000);
    EXPECT_EQ(r.data()["coin"], 40 + 50);
    EXPECT_EQ(get("RankReward?" + a.auth()).ret(), 8);
    EXPECT_EQ(server->login(a).data()["rank_mack"], 1);
    server->login(b);  // a day has passed: the old sessions have expired
    HttpResult second = get("RankReward?" + b.auth());
    // Second place earns 3000 gold, and the first player's claim does not use it up.
    EXPECT_EQ(second.data()["money"], 2000 + 3000);
    server->clock().advance(86400);  // no score the day before: nothing
    server->login(a);
    EXPECT_EQ(get("RankReward?" + a.auth()).ret(), 6);
    expectLedgerMatches(a);
    expectLedgerMatches(b);
}

// Runs every test above on both backends; googletest needs this instantiation to give a TEST_P its
// parameters.
LUMBA_CONTRACT_SUITE(Daily);

}  // namespace
}  // namespace lumba::server::test
