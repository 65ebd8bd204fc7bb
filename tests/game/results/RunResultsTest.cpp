// The results arithmetic: final score and gold with the role's bonuses and
// the lottery prize, stars, count-ups, the daily best, and the run reports
// built from a finished run and sent from a worker thread.

#include <gtest/gtest.h>

#include "game/core/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/data/RankInfo.h"
#include "game/data/User.h"
#include "game/net/NetRequests.h"
#include "game/run/RunResults.h"
#include "tests/game/results/ResultsFixture.h"

namespace {

using RunResults::RunFigures;

// Pins the numbers the RunResults functions must give and the requests built from them. The helper
// packs plain arguments into a RunFigures, its defaults meaning no bonus and no prize, and the
// arithmetic tests pass such values in without touching global state. The report tests first fill
// the GameGlobal user and, for the full report, GkInfo, because the report draws on both. The last
// test follows two reports through the send functions to the capturing client, and must wait for
// the workers before it reads what was sent.
RunFigures figures(int score, int distance, int length, int laps, int scoreBonus = 0,
                   int moneyBonus = 0, int prizeKind = -1, int prizeValue = 0) {
    RunFigures f;
    f.score = score;
    f.lapDistance = distance;
    f.lapLength = length;
    f.laps = laps;
    f.scoreBonus = scoreBonus;
    f.moneyBonus = moneyBonus;
    f.prizeKind = prizeKind;
    f.prizeValue = prizeValue;
    return f;
}

// The lap count includes the lap under way, so 3 means two finished. Gold is the final score over
// 200, taken after the score bonus: 1000 becomes 1100, which gives 5.5, and only then is the gold
// bonus applied.
TEST(RunResultsTest, EndlessScoreCountsThePartialLapThreeTimesAndFullLapsOnce) {
    struct Case {
        RunFigures f;
        float finalScore, coins;
    } cases[] = {
        // Two laps done, a quarter into the third: 1000 + 750 x 3 + 2 x 3000.
        {figures(1000, 1500, 6000, 3), 9250.f, 46.25f},
        // Bonuses: score +10 %, gold +11 %.
        {figures(1000, 0, 6000, 1, 10, 11), 1100.f, 5.5f * 1.11f},
        // A lap longer than 3000 px still gives its share (no integer division).
        {figures(0, 4000, 8000, 1), 4500.f, 22.5f},
        // No lap length: the partial lap gives nothing (and nothing divides by 0).
        {figures(200, 500, 0, 1), 200.f, 1.f},
    };
    for (const Case& c : cases) {
        const RunResults::Amounts a = RunResults::endlessAmounts(c.f);
        EXPECT_FLOAT_EQ(a.finalScore, c.finalScore) << c.f.score << " " << c.f.lapDistance;
        // The run score stays the plain score handed in: 1000 in the second case, although its
        // final score is 1100.
        EXPECT_FLOAT_EQ(a.runScore, float(c.f.score));
        EXPECT_NEAR(a.coinsEarned, c.coins, 1e-3f);
    }
    // Here the partial lap counts once, not three times: 1500 / 6000 x 3000 = 750, plus two full
    // laps of 3000.
    EXPECT_EQ(RunResults::endlessDistance(figures(0, 1500, 6000, 3)), 6750);
    EXPECT_EQ(RunResults::endlessDistance(figures(0, 1500, 0, 1)), 0);
}

TEST(RunResultsTest, StageScoreWeighsThePartialLapTenTimesAndTheLotteryByKind) {
    // 1000 + 300 x (3000 / 3000) x 10 = 4000 before any prize.
    const RunFigures base = figures(1000, 300, 3000, 1, 0, 0, -1, 50);
    // The base carries a prize value of 50 but kind -1, so the prize must change nothing; the gold
    // is 4000 / 200 = 20.
    RunResults::Amounts a = RunResults::stageAmounts(base);
    EXPECT_FLOAT_EQ(a.finalScore, 4000.f);
    EXPECT_FLOAT_EQ(a.coinsEarned, 20.f);

    RunFigures scorePrize = base;
    scorePrize.prizeKind = RunResults::kPrizeScore;  // + 50 % of the run score
    a = RunResults::stageAmounts(scorePrize);
    // The prize is half of the plain 1000, not of the 4000 that includes distance. It raises the
    // gold too: 4500 / 200 = 22.5.
    EXPECT_FLOAT_EQ(a.finalScore, 4500.f);
    EXPECT_FLOAT_EQ(a.coinsEarned, 22.5f);

    RunFigures coinPrize = base;
    coinPrize.prizeKind = RunResults::kPrizeCoins;  // + 50 % of the plain gold
    coinPrize.moneyBonus = 10;
    a = RunResults::stageAmounts(coinPrize);
    // A coin prize leaves the score alone. The 10 % bonus and the 50 % prize are both taken from
    // the plain 20, giving 32; applying one on top of the other would give 33.
    EXPECT_FLOAT_EQ(a.finalScore, 4000.f);
    EXPECT_FLOAT_EQ(a.coinsEarned, 20.f + 2.f + 10.f);

    // The endless screen ignores the lottery entirely.
    EXPECT_FLOAT_EQ(RunResults::endlessAmounts(scorePrize).finalScore, 1000.f + 300.f * 3.f);
}

// Both sides of each limit are tried: a win earns one star up to 200 pickups, two from 201 and
// three from 400, while a lost stage earns none even with 400.
TEST(RunResultsTest, StarsFollowThePickupThresholdsOfAWonStage) {
    struct Case {
        bool won;
        int pickups, stars;
    } cases[] = {{true, 0, 1},   {true, 200, 1}, {true, 201, 2},  {true, 399, 2},
                 {true, 400, 3}, {true, 420, 3}, {false, 400, 0}, {false, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(RunResults::starRating(c.won, c.pickups), c.stars) << c.won << " " << c.pickups;
}

// The step is the whole part of target / 32, but at least 1, and the last step is cut to the
// target. For 100.5 the step is 3: 33 ticks reach 99 and the 34th would pass the target, so it
// lands on 100.5.
TEST(RunResultsTest, CountUpStepsByAThirtySecondAndEndsExactlyOnTarget) {
    struct Case {
        float target;
        int ticks;
    } cases[] = {{0.f, 1}, {10.f, 10}, {31.f, 31}, {3200.f, 32}, {100.5f, 34}};
    for (const Case& c : cases) {
        RunResults::CountUp count(c.target);
        // Only ticks that return false are counted, so the finishing one is added below. The cap
        // of 10000 makes a count that never ends fail instead of hang.
        int ticks = 0;
        while (!count.tick() && ticks < 10000) ++ticks;
        EXPECT_EQ(ticks + 1, c.ticks) << c.target;
        EXPECT_FLOAT_EQ(count.getShown(), c.target);
        EXPECT_TRUE(count.done());
    }
    RunResults::CountUp count(500.f);
    count.tick();
    EXPECT_FLOAT_EQ(count.getShown(), 15.f);
    count.finish();
    EXPECT_FLOAT_EQ(count.getShown(), 500.f);
}

TEST(RunResultsTest, DailyBestRaisesTheOwnRowAndItsRankRowOnly) {
    std::vector<RankInfo> none;
    EXPECT_FALSE(RunResults::updateDailyBest(none, 100.f));

    std::vector<RankInfo> rows(3);
    // Row 0 is the player's own, and its daily rank is the index of that player's place in the
    // list: rank 2 points at row 2, so both start from 150.
    rows[0].setDayly_fraction(150);
    rows[0].setDayly_rank(2);
    rows[1].setDayly_fraction(900);
    rows[2].setDayly_fraction(150);
    EXPECT_FALSE(RunResults::updateDailyBest(rows, 150.f));  // not better
    // The new best is cut to a whole number, so 200.7 is stored as 200.
    EXPECT_TRUE(RunResults::updateDailyBest(rows, 200.7f));
    EXPECT_EQ(rows[0].getDayly_fraction(), 200);
    EXPECT_EQ(rows[2].getDayly_fraction(), 200);
    EXPECT_EQ(rows[1].getDayly_fraction(), 900);

    rows[0].setDayly_rank(7);  // outside the list: only the own row changes
    EXPECT_TRUE(RunResults::updateDailyBest(rows, 300.f));
    EXPECT_EQ(rows[0].getDayly_fraction(), 300);
    EXPECT_EQ(rows[2].getDayly_fraction(), 200);
}

class RunReportTest : public ResultsFixture {};

TEST_F(RunReportTest, ReportsOfAFinishedRunCarryTheProfileAndTheAmounts) {
    User* u = GameGlobal::getInstance()->user;
    u->goodsList.assign(3, ShopInfo());
    for (int i = 0; i < 3; ++i) u->goodsList[size_t(i)].setGood_id(i + 1);
    u->goodsList[0].setNumber(5);   // good 1 is never reported
    u->goodsList[1].setNumber(-3);  // sent as 0
    u->goodsList[2].setNumber(2);
    u->taskList.assign(1, TaskInfo());
    u->taskList[0].setTask_id(7);
    u->taskList[0].setCurrent_n(3);
    u->setCurrentLuli(1234);
    u->setMeat(4);
    u->setFH_Count(2);
    // A win with 400 pickups is worth three stars, which is the Checklevel of 3 expected below.
    u->setisWin(true);
    u->setXingGK(400);
    GkInfo::currentDGk = 1;
    GkInfo::currentXGK = 4;

    RunResults::Amounts a;
    // The fractions show that amounts are cut, not rounded: 9250.9 goes out as 9250 and 46.8 as
    // 46.
    a.finalScore = 9250.9f;
    a.coinsEarned = 46.8f;
    const NetRequests::RunReport r = RunResults::makeReport(*u, a);
    EXPECT_EQ(NetRequests::gameOver(7, "k", r),
              "GameOver?uid=7&skey=k&run_id=0&param={\"user_goods\":[{\"good_id\":2,\"number\":0},"
              "{\"good_id\":3,\"number\":2}],\"fraction\":9250,\"distance\":1234,\"money\":46,"
              "\"meat\":4,\"resurrection\":2,\"user_task\":[{\"task_id\":7,\"current_n\":3}]}");
    const std::string stage = NetRequests::checkpointOver(7, "k", r);
    EXPECT_NE(stage.find("\"money\":46,\"meat\":4,\"resurrection\":2,"), std::string::npos);
    EXPECT_NE(stage.find("\"bigCheck\":\"two\",\"smallCheck\":4,\"Checklevel\":3}"),
              std::string::npos);
}

TEST_F(RunReportTest, ReportsLeaveOnAWorkerThroughTheServerClient) {
    User* u = GameGlobal::getInstance()->user;
    u->setUid(42);
    u->setSkey("secret-key");
    GameGlobal::getInstance()->setisLog(true);
    NetRequests::RunReport r;
    r.fraction = 10;
    RunResults::sendGameOver(r);
    RunResults::sendCheckpointOver(r);
    const auto sent = waitForRequests(2);
    // A hard stop, since the first two entries are indexed below.
    ASSERT_EQ(sent.size(), 2u);
    for (const Sent& s : sent) {
        EXPECT_NE(s.thread, std::this_thread::get_id());
        // No run id was handed out: the report's own id names it.
        EXPECT_NE(s.url.find("?uid=42&skey=secret-key&report_id="), std::string::npos) << s.url;
        EXPECT_NE(s.url.find("&param={"), std::string::npos) << s.url;
    }
    // The two workers may finish in either order, so the tags are sorted before comparing.
    std::vector<std::string> tags{sent[0].tag, sent[1].tag};
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<std::string>{"CheckpointOver", "GameOver"}));
    // The report is logged, but the session key never reaches the log.
    EXPECT_TRUE(logged("ReportQueue: sending"));
    // The check above shows that something was logged; without it this loop would also pass on an
    // empty log.
    for (const std::string& line : logSnapshot())
        EXPECT_EQ(line.find("secret-key"), std::string::npos);
}

}  // namespace
