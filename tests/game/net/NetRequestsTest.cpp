// The request catalogue and the run report.

#include <gtest/gtest.h>

#include "game/net/NetRequests.h"

namespace {

using namespace NetRequests;

// Builds requests as plain strings and compares them with the exact text expected, which pins
// parameter names, their order and the escaping; nothing is sent. The run report tests fill one
// RunReport and change it step by step, so later expectations still depend on fields set earlier.
// Two small helpers make the goods and task entries that the reports turn into JSON.
TEST(NetRequestsTest, Catalogue) {
    const std::string k = "a1b2";
    // Values are escaped so that a space, & or = inside a name or password can't split the query:
    // "p=1" becomes p%3D1. Chapters count from 0, so 0 gives bigCheck=one and 2 gives three; 3 and
    // -1 have no word, and the builder answers with an empty string instead of a request.
    const std::pair<std::string, std::string> cases[] = {
        {autoRegister(), "AutoRegister"},
        {login("u1", "pw", "imei9"), "Login?user=u1&password=pw&imei=imei9"},
        {loginAfterRegister("u1", "pw"), "Login?user=u1&password=pw"},
        {registerAccount("我 的&x", "p=1"),
         "Register?user=%E6%88%91%20%E7%9A%84%26x&password=p%3D1"},
        {modifyInfo(7, k, 3, "豆比"),
         "ModifyInfo?uid=7&skey=a1b2&head_id=3&name=%E8%B1%86%E6%AF%94"},
        {buyPet(7, k, 60), "BuyPet?uid=7&skey=a1b2&coin=60"},
        {petUpgrade(7, k, 4), "PetUpgrade?uid=7&skey=a1b2&pet_id=4"},
        {roleUpgrade(7, k, 2), "RoleUpgrade?uid=7&skey=a1b2&role_id=2"},
        {exchangeGoods(7, k, 3), "ExchangeGoods?uid=7&skey=a1b2&good_id=3"},
        {exchangeGoodsUnpaid(7, k, 3), "ExchangeGoods?uid=7&skey=a1b2&good_id=3&pay=unpay"},
        {giftPacks(7, k), "GiftPacks?uid=7&skey=a1b2"},
        {giftPacksUnpaid(7, k), "GiftPacks?uid=7&skey=a1b2&pay=unpay"},
        {buyCoin(7, k, 21), "BuyCoin?uid=7&skey=a1b2&good_id=21"},
        {loginReward(7, k), "LoginReward?uid=7&skey=a1b2"},
        {rank(7, k), "Rank?uid=7&skey=a1b2"},
        {rankReward(7, k), "RankReward?uid=7&skey=a1b2"},
        {taskReward(7, k, 12), "TaskReward?uid=7&skey=a1b2&task_id=12"},
        {unlockCheckpoint(7, k, 0), "UnlockCheckpoint?uid=7&skey=a1b2&bigCheck=one"},
        {unlockCheckpoint(7, k, 2), "UnlockCheckpoint?uid=7&skey=a1b2&bigCheck=three"},
        {unlockCheckpoint(7, k, 3), ""},
        {unlockCheckpoint(7, k, -1), ""},
        {countdown(7, k), "Countdown?uid=7&skey=a1b2"},
        {heartBeat(7, k, 2, 6, 4), "HeartBeat?uid=7&skey=a1b2&now_use_role=2&now_use_pet=6&meat=4"},
    };
    // EXPECT_EQ carries on after a mismatch, so one run shows every wrong request.
    for (const auto& [got, expected] : cases) EXPECT_EQ(got, expected);
}

ShopInfo good(int id, int number) {
    ShopInfo s;
    s.setGood_id(id);
    s.setNumber(number);
    return s;
}

TaskInfo task(int id, int current) {
    TaskInfo t;
    t.setTask_id(id);
    t.setCurrent_n(current);
    return t;
}

TEST(NetRequestsTest, GameOverReport) {
    RunReport r;
    // Good 1 is the only entry, yet user_goods is expected empty: this report leaves that id out.
    r.goods = {good(1, 5)};
    r.fraction = 1200;
    r.distance = 3400;
    r.money = 56;
    r.meat = 4;
    r.resurrection = 1;
    EXPECT_EQ(gameOver(7, "k", r),
              "GameOver?uid=7&skey=k&run_id=0&param={\"user_goods\":[],\"fraction\":1200,"
              "\"distance\":3400,"
              "\"money\":56,\"meat\":4,\"resurrection\":1,\"user_task\":[]}");
    // Good 1 is dropped again, the -3 of good 2 is raised to 0, and the 2 of good 3 passes
    // unchanged.
    r.goods = {good(1, 5), good(2, -3), good(3, 2)};
    // A task with no progress is still listed, with current_n 0.
    r.tasks = {task(11, 5), task(12, 0)};
    EXPECT_EQ(gameOver(7, "k", r),
              "GameOver?uid=7&skey=k&run_id=0&param={\"user_goods\":[{\"good_id\":2,\"number\":0},"
              "{\"good_id\":3,\"number\":2}],\"fraction\":1200,\"distance\":3400,\"money\":56,"
              "\"meat\":4,\"resurrection\":1,\"user_task\":[{\"task_id\":11,\"current_n\":5},"
              "{\"task_id\":12,\"current_n\":0}]}");
    // A run played with assists that change play says so at the end of the report.
    r.assists = true;
    // Only the lists are emptied; the figures set above stay. The assists key was absent from both
    // earlier reports, so it is written only when the flag is set.
    r.goods = {};
    r.tasks = {};
    EXPECT_EQ(gameOver(7, "k", r),
              "GameOver?uid=7&skey=k&run_id=0&param={\"user_goods\":[],"
              "\"fraction\":1200,\"distance\":3400,\"money\":56,\"meat\":4,"
              "\"resurrection\":1,\"user_task\":[],\"assists\":1}");
    // The three integers land in order as run_id, part and parts; swapping two of them would fail
    // here.
    EXPECT_EQ(dailyChallengeUpload(7, "k", 12, 2, 3, "QUJD"),
              "DailyChallengeUpload?uid=7&skey=k&run_id=12&part=2&parts=3&data=QUJD");
    EXPECT_EQ(startDailyRun(7, "k"), "StartRun?uid=7&skey=k&daily=1");
    EXPECT_EQ(startDailyRun(7, "k", "00ff"), "StartRun?uid=7&skey=k&daily=1&report_id=00ff");
}

TEST(NetRequestsTest, CheckpointOverReportAndCheckLevel) {
    struct Case {
        bool won;
        int stars;
        int level;
    };
    // Both sides of each boundary: 200 stars still give level 1 and 201 give 2, 399 give 2 and 400
    // give 3. A win with 0 stars is level 1, while a loss is level 0 even with 500.
    const Case cases[] = {{true, 200, 1}, {true, 201, 2},  {true, 399, 2}, {true, 400, 3},
                          {true, 0, 1},   {false, 500, 0}, {false, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(checkLevel(c.won, c.stars), c.level) << c.stars;

    RunReport r;
    r.goods = {good(4, 1)};
    r.money = 30;
    r.meat = 2;
    r.chapter = 1;
    r.stage = 4;
    r.won = true;
    // With won set, 250 lies between 201 and 399, hence Checklevel 2 below. Chapter 1 is written
    // as "two", but the stage goes out as the number it is.
    r.stars = 250;
    EXPECT_EQ(
        checkpointOver(7, "k", r),
        "CheckpointOver?uid=7&skey=k&run_id=0&param={\"user_goods\":[{\"good_id\":4,\"number\":1}],"
        "\"money\":30,\"meat\":2,\"resurrection\":0,\"user_task\":[],\"bigCheck\":\"two\","
        "\"smallCheck\":4,\"Checklevel\":2}");
    r.chapter = -1;  // endless
    r.stage = -1;
    // Only this fragment is compared. Unlike unlockCheckpoint, a chapter of -1 still yields a
    // report, with an empty bigCheck.
    EXPECT_NE(checkpointOver(7, "k", r).find("\"bigCheck\":\"\",\"smallCheck\":-1"),
              std::string::npos);
}

}  // namespace
