// AutoRegister, Register, Login, ModifyInfo, HeartBeat and Countdown: reply shapes and the
// account and session rules.
#include "tests/server/contract/ContractFixture.h"

namespace lumba::server::test {
namespace {

using Accounts = Contract;

// The credentials in the reply are used for a real login, so the test covers what was stored as
// well as what was returned.
TEST_P(Accounts, AutoRegisterMakesAnAccountThatLogsIn) {
    HttpResult r = get("AutoRegister");
    ASSERT_EQ(r.status, 200);
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_TRUE(hasShape(r.data(), {{"uid", J::Int}, {"user", J::Str}, {"password", J::Str}}));
    EXPECT_GE(r.data()["user"].get<std::string>().size(), 6u);
    EXPECT_GE(r.data()["password"].get<std::string>().size(), 12u);
    // The last field starts empty because no session exists yet. login() writes the new session
    // key into the Player it is given, which later tests rely on when they call p.auth()
    // afterwards.
    Player p{r.data()["uid"].get<int64_t>(), r.data()["user"], r.data()["password"], ""};
    EXPECT_EQ(server->login(p).ret(), 0);
    // Only the argon2id hash is stored.
    HttpResult again = get("AutoRegister");
    // This second call also brings the table to two accounts, the number the hash count below
    // expects.
    EXPECT_NE(again.data()["user"], r.data()["user"]);
    // Only rows whose hash starts with the argon2id prefix are counted, so an account stored in
    // another form would leave the result below 2.
    EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM users WHERE password_hash LIKE '$argon2id$%'"),
              2);
}

// The rows run in order against one database: the first creates "abcdef", and only because of that
// does the second get 102. Keep that pair in this order when adding cases.
TEST_P(Accounts, RegisterValidatesLengthAndUniqueness) {
    // Lengths count in bytes. A name of 6 or 30 passes while 5 and 31 give 103, and a password of
    // 5 gives 103 while 6 and 30 pass.
    const struct {
        std::string user, password;
        int ret;
    } cases[] = {
        {"abcdef", "123456", 0},
        {"abcdef", "654321", 102},  // name taken
        {"abcde", "123456", 103},   // 5 bytes
        {"abcdefg", "12345", 103},
        {std::string(31, 'a'), "123456", 103},
        {std::string(30, 'b'), std::string(30, 'c'), 0},
        {"\xE4\xBD\xA0\xE5\xA5\xBD", "123456", 0},  // two Chinese characters are six bytes
        {"", "123456", 103},
    };
    for (auto c : cases) {
        // Both values are percent-encoded because one name holds bytes outside ASCII, which could
        // not stand in a query as they are.
        HttpResult r =
            get("Register?user=" + urlEncode(c.user) + "&password=" + urlEncode(c.password));
        EXPECT_EQ(r.ret(), c.ret) << c.user << " " << r.body;
        if (r.ret() == 0) {
            EXPECT_TRUE(
                hasShape(r.data(), {{"uid", J::Int}, {"user", J::Str}, {"password", J::Str}}));
            // The name must come back byte for byte, which also checks that the server decoded the
            // query correctly.
            EXPECT_EQ(r.data()["user"], c.user);
            Player p{r.data()["uid"].get<int64_t>(), c.user, c.password, ""};
            EXPECT_EQ(server->login(p).ret(), 0);
        } else {
            EXPECT_FALSE(r.json["desc"].get<std::string>().empty());
        }
    }
    // Leaving the password out gives the same code as one that is too short, not a separate error.
    HttpResult missing = get("Register?user=abcdefgh");
    EXPECT_EQ(missing.ret(), 103);
}

TEST_P(Accounts, LoginReplyCarriesTheWholeProfile) {
    Player p = server->newPlayer();
    HttpResult r = server->login(p);
    // A fatal assertion, because everything below reads fields that a refused login would not
    // carry.
    ASSERT_EQ(r.ret(), 0) << r.body;
    auto d = r.data();
    EXPECT_TRUE(hasShape(d, {{"head_id", J::Int},
                             {"name", J::Str},
                             {"rank_mack", J::Int},
                             {"sex", J::Int},
                             {"coin", J::Int},
                             {"money", J::Int},
                             {"skey", J::Str},
                             {"uid", J::Int},
                             {"announce", J::Int},
                             {"cooling_time", J::Int},
                             {"countdown", J::Int},
                             {"rankcd", J::Int},
                             {"rankcountdown", J::Int},
                             {"meat", J::Int},
                             {"now_use_role", J::Int},
                             {"now_use_pet", J::Int},
                             {"fraction_history_high", J::Int},
                             {"daily_tasks", J::Arr},
                             {"user_goods", J::Arr},
                             {"prop", J::Arr},
                             {"exchange_money", J::Arr},
                             {"exchange_meat", J::Arr},
                             {"exchange_coin", J::Arr},
                             {"reward_list", J::Obj},
                             {"dayis_get", J::Int},
                             {"checkpoint", J::Obj},
                             {"role", J::Arr},
                             {"pet", J::Arr},
                             {"giftpack", J::Obj},
                             {"giftpacks", J::Int},
                             {"bucket", J::Int},
                             {"coinpacks", J::Int}}));
    EXPECT_EQ(d["uid"], p.uid);
    // From here on the exact figures are those of a brand-new account. Changing the starting
    // balances or the goods tables means changing them here too, and the balance checks in
    // ForgedKeysAreRefused as well.
    EXPECT_EQ(d["giftpack"]["price"], 28);
    EXPECT_EQ(d["giftpack"]["items"].size(), 5u);
    EXPECT_EQ(d["cooling_time"], 360);
    EXPECT_EQ(d["rankcountdown"], 1800);
    // On the boundary the full 1800 seconds remain, not 0. Moving the harness's start time off a
    // half hour would change this value but not rankcountdown.
    EXPECT_EQ(d["rankcd"], 1800);  // the test clock stands on a half-hour boundary
    EXPECT_EQ(d["meat"], 5);
    EXPECT_EQ(d["coin"], 40);
    EXPECT_EQ(d["money"], 2000);
    EXPECT_EQ(d["dayis_get"], 1);
    ASSERT_EQ(d["daily_tasks"].size(), 3u);
    for (auto t : d["daily_tasks"])
        EXPECT_TRUE(hasShape(t, {{"content", J::Str},
                                 {"current_n", J::Int},
                                 {"isget", J::Int},
                                 {"judged_field", J::Str},
                                 {"need_n", J::Int},
                                 {"reward", J::Int},
                                 {"state", J::Int},
                                 {"sta_methods", J::Int},
                                 {"task_id", J::Int}}));
    ASSERT_EQ(d["user_goods"].size(), 11u);
    // Clients may index by position: entry 0 must be good 1 and entry 10 must be good 11, so a
    // reordered list fails even when it is complete.
    for (size_t i = 0; i < 11; ++i) {
        EXPECT_TRUE(hasShape(d["user_goods"][i], {{"good_id", J::Int}, {"number", J::Int}}));
        EXPECT_EQ(d["user_goods"][i]["good_id"], i + 1);  // position good_id - 1
    }
    ASSERT_EQ(d["prop"].size(), 11u);
    for (auto g : d["prop"])
        EXPECT_TRUE(hasShape(
            g, {{"good_id", J::Int}, {"price", J::Int}, {"currency", J::Int}, {"number", J::Int}}));
    EXPECT_EQ(d["prop"][2]["currency"], 3);  // the bucket is sold for real money
    for (const char* list : {"exchange_money", "exchange_meat", "exchange_coin"}) {
        ASSERT_EQ(d[list].size(), 4u) << list;
        for (auto o : d[list])
            EXPECT_TRUE(hasShape(o, {{"good_id", J::Int},
                                     {"price", J::Int},
                                     {"currency", J::Int},
                                     {"number", J::Int}}));
    }
    EXPECT_EQ(d["exchange_coin"][1]["good_id"], 21);
    EXPECT_EQ(d["exchange_coin"][1]["number"], 220);
    // Days are object keys "1" to "7", not array positions. A missing key reads as null here
    // instead of throwing, so it reaches the shape check.
    for (int day = 1; day <= 7; ++day)
        EXPECT_TRUE(hasShape(d["reward_list"][std::to_string(day)],
                             {{"good_id", J::Int}, {"number", J::Int}, {"is_get", J::Int}}));
    // A new player has chapter one open and the other two closed. The stage counts are exact, so
    // adding a stage to a chapter needs a change here.
    const struct {
        const char* key;
        int stages, state;
    } chapters[] = {{"one", 5, 1}, {"two", 6, 0}, {"three", 6, 0}};
    for (auto c : chapters) {
        auto ch = d["checkpoint"][c.key];
        EXPECT_TRUE(hasShape(ch, {{"Unlock_coin", J::Int},
                                  {"state", J::Int},
                                  {"first_on", J::Int},
                                  {"smallCheck", J::Obj}}));
        EXPECT_EQ(ch["state"], c.state) << c.key;
        ASSERT_EQ(ch["smallCheck"].size(), static_cast<size_t>(c.stages)) << c.key;
        for (int s = 1; s <= c.stages; ++s)
            EXPECT_TRUE(hasShape(ch["smallCheck"][std::to_string(s)],
                                 {{"isOn", J::Int}, {"level", J::Int}}));
    }
    // Inside the open chapter only the first stage is on.
    EXPECT_EQ(d["checkpoint"]["one"]["smallCheck"]["1"]["isOn"], 1);
    EXPECT_EQ(d["checkpoint"]["one"]["smallCheck"]["2"]["isOn"], 0);
    ASSERT_EQ(d["role"].size(), 3u);
    for (auto ro : d["role"]) EXPECT_TRUE(hasShape(ro, {{"role_id", J::Int}, {"level", J::Int}}));
    // Level 0 marks something the player does not own. The heartbeat test depends on the same rule
    // when it raises a pet's level to 1 to make it selectable.
    EXPECT_EQ(d["role"][0]["level"], 1);
    EXPECT_EQ(d["role"][1]["level"], 0);
    ASSERT_EQ(d["pet"].size(), 14u);
    for (auto pe : d["pet"])
        EXPECT_TRUE(hasShape(pe, {{"pet_id", J::Int}, {"level", J::Int}, {"stars_level", J::Int}}));
}

// A wrong password, an unknown name, a missing password and a missing name all give one code and
// one text, so the reply does not tell which part was wrong.
TEST_P(Accounts, WrongPasswordsAndUnknownUsersAreRefused) {
    Player p = server->newPlayer();
    for (std::string q : std::vector<std::string>{"Login?user=" + p.user + "&password=wrongpass",
                                                  "Login?user=nosuchuser&password=" + p.password,
                                                  "Login?user=" + p.user, "Login?password=x"}) {
        HttpResult r = get(q);
        EXPECT_EQ(r.ret(), 101) << q;
        EXPECT_EQ(r.json["desc"], "账号或密码错误");
    }
}

TEST_P(Accounts, ANewLoginEndsTheOldSession) {
    Player p = server->newPlayer();
    // Copied before the second login, because login() replaces p.skey.
    const std::string oldKey = p.skey;
    // Shows that the old key works first, so the later refusal can only come from the new login.
    ASSERT_EQ(get("HeartBeat?" + p.auth() + "&now_use_role=1&now_use_pet=1&meat=5").ret(), 0);
    ASSERT_EQ(server->login(p).ret(), 0);
    EXPECT_NE(p.skey, oldKey);
    // The query is built by hand because p.auth() now carries the new key.
    HttpResult stale = get("HeartBeat?uid=" + std::to_string(p.uid) + "&skey=" + oldKey +
                           "&now_use_role=1&now_use_pet=1&meat=5");
    EXPECT_EQ(stale.ret(), 2);
    EXPECT_EQ(stale.json["desc"], "登录已失效,请重新登录");
    EXPECT_EQ(get("HeartBeat?" + p.auth() + "&now_use_role=1&now_use_pet=1&meat=5").ret(), 0);
    // The key is stored only as a digest.
    EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM sessions WHERE key_hash = ?", {p.skey}), 0);
}

// Two limits are tested apart: idle time, which each accepted request restarts, and total
// lifetime, which no request extends.
TEST_P(Accounts, SessionsExpireWhenIdleAndAfterTheirLifetime) {
    Player p = server->newPlayer();
    const std::string beat = "&now_use_role=1&now_use_pet=1&meat=5";
    // 1700 seconds is still inside the 1800 second idle limit, so this beat is accepted and the
    // idle time starts again from here.
    server->clock().advance(1700);
    EXPECT_EQ(get("HeartBeat?" + p.auth() + beat).ret(), 0);
    server->clock().advance(1801);  // idle longer than 30 minutes
    EXPECT_EQ(get("HeartBeat?" + p.auth() + beat).ret(), 2);

    // A fresh session, so that the lifetime count below starts at zero.
    ASSERT_EQ(server->login(p).ret(), 0);
    for (int i = 0; i < 48; ++i) {  // kept busy, but a day is the most a session lives
        // Each gap of 1790 stays under the idle limit. After 48 beats the session is 85920 seconds
        // old, still short of the 86400 in a day.
        server->clock().advance(1790);
        ASSERT_EQ(get("HeartBeat?" + p.auth() + beat).ret(), 0) << i;
    }
    // The 49th step makes the age 87710 seconds. The gap is again only 1790, so the refusal can
    // only come from the lifetime.
    server->clock().advance(1790);
    EXPECT_EQ(get("HeartBeat?" + p.auth() + beat).ret(), 2);
}

TEST_P(Accounts, ForgedKeysAreRefused) {
    Player p = server->newPlayer();
    // This player's key belongs to a live session, so its refusal below shows that a key is valid
    // only together with its own uid.
    Player other = server->newPlayer();
    for (std::string q : std::vector<std::string>{
             "HeartBeat?uid=" + std::to_string(p.uid) + "&skey=" + std::string(64, '0'),
             "HeartBeat?uid=" + std::to_string(p.uid) + "&skey=" + other.skey,
             "HeartBeat?uid=" + std::to_string(p.uid), "HeartBeat?skey=" + p.skey,
             "HeartBeat?uid=abc&skey=" + p.skey, "HeartBeat?uid=999999&skey=" + p.skey})
        EXPECT_EQ(get(q).ret(), 2) << q;
    // Nothing a refused key asks for happens.
    const std::string forged = "uid=" + std::to_string(p.uid) + "&skey=" + other.skey;
    // Each of these would spend, grant or change something if it were accepted, so the checks
    // after the loop compare the account with its starting state.
    for (const std::string& q :
         {"ExchangeGoods?" + forged + "&good_id=2", "LoginReward?" + forged,
          "BuyPet?" + forged + "&coin=20", "ModifyInfo?" + forged + "&head_id=3&name=evil",
          "GameOver?" + forged + "&run_id=1" +
              "&param={\"user_goods\":[],\"fraction\":900,\"distance\":0,\"money\":4,"
              "\"meat\":0,\"resurrection\":0,\"user_task\":[]}"})
        EXPECT_EQ(get(q).ret(), 2) << q;
    EXPECT_EQ(money(p), 2000);
    EXPECT_EQ(coin(p), 40);
    EXPECT_EQ(good(p, 2), 1);
    EXPECT_EQ(server->scalar("SELECT meat FROM users WHERE uid = ?", {p.uid}), 5);
    // -1 is the value of an account that has not taken a login reward.
    EXPECT_EQ(server->scalar("SELECT reward_day FROM users WHERE uid = ?", {p.uid}), -1);
    // Rows booked under 'start' are left out, so any other row would mean that a refused request
    // moved a balance.
    EXPECT_EQ(
        server->scalar("SELECT COUNT(*) FROM ledger WHERE uid = ? AND reason <> 'start'", {p.uid}),
        0);
}

TEST_P(Accounts, PlatformLoginsAreRefusedUnlessTurnedOn) {
    HttpResult r = get("Login?user=jd12345&password=731946&imei=x");
    EXPECT_EQ(r.ret(), 105);
    // No player was made in this test, so zero rows shows that the refused login created no
    // account. The check has to come before the Register call below.
    EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM users"), 0);
    // A regular account whose own password happens to be the platform one still logs in.
    ASSERT_EQ(get("Register?user=player1&password=731946").ret(), 0);
    EXPECT_EQ(get("Login?user=player1&password=731946").ret(), 0);
}

// The same contract with the option switched on. It needs its own fixture because the setting is
// applied through the server options, not per request.
class PlatformOn : public Contract {
    ServerHarness::Tweak tweak() override {
        return [](ServerOptions& o) { o.settings.allowPlatformLogin = true; };
    }
};

// The first login needs no Register call before it. The second must find that same account, so the
// uids have to match.
TEST_P(PlatformOn, PlatformLoginCreatesThenReusesTheAccount) {
    HttpResult a = get("Login?user=jd12345&password=731946&imei=x");
    ASSERT_EQ(a.ret(), 0) << a.body;
    HttpResult b = get("Login?user=jd12345&password=731946&imei=x");
    ASSERT_EQ(b.ret(), 0);
    EXPECT_EQ(a.data()["uid"], b.data()["uid"]);
    // With a different password the name is treated as an ordinary login, and the usual 101 comes
    // back.
    EXPECT_EQ(get("Login?user=jd12345&password=000000").ret(), 101);
    // Nobody can register the platform namespace to sit on a platform account.
    EXPECT_EQ(get("Register?user=platform:jd9&password=123456").ret(), 103);
}

TEST_P(Accounts, ModifyInfoStoresNameAndAvatar) {
    Player p = server->newPlayer();
    // The quote and the SQL text must be stored as plain characters. Reading the name back
    // unchanged through a login shows that it reached the database as data.
    const std::string name = "\xE5\xB0\x8F\xE6\x98\x8E'; DROP TABLE users; --";
    HttpResult r = get("ModifyInfo?" + p.auth() + "&head_id=5&name=" + urlEncode(name));
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_TRUE(hasShape(r.data(), {}));
    HttpResult l = server->login(p);
    EXPECT_EQ(l.data()["name"], name);
    EXPECT_EQ(l.data()["head_id"], 4);  // 1-based in, 0-based out
    // Trouble with head_id, including leaving it out, gives 1. Trouble with the name gives 106:
    // empty, 31 bytes, a control character, or bytes that are not valid UTF-8.
    const struct {
        // Sent as written, so the special bytes are already percent-encoded here. Encoding them
        // again would send a literal percent sign instead.
        std::string query;
        int ret;
    } bad[] = {{"&head_id=0&name=abc", 1},
               {"&head_id=13&name=abc", 1},
               {"&name=abc", 1},
               {"&head_id=2&name=", 106},
               {"&head_id=2&name=" + std::string(31, 'x'), 106},
               {"&head_id=2&name=a%01b", 106},
               {"&head_id=2&name=%FF%FE", 106}};
    for (auto c : bad) EXPECT_EQ(get("ModifyInfo?" + p.auth() + c.query).ret(), c.ret) << c.query;
    // Both fields are valid here, so the 2 comes from the session key alone.
    EXPECT_EQ(get("ModifyInfo?uid=" + std::to_string(p.uid) + "&skey=bad&head_id=2&name=abc").ret(),
              2);
}

TEST_P(Accounts, HeartBeatReportsBalancesAndAcceptsOnlyOwnedChoices) {
    Player p = server->newPlayer();
    HttpResult r = get("HeartBeat?" + p.auth() + "&now_use_role=1&now_use_pet=1&meat=5");
    ASSERT_EQ(r.ret(), 0);
    EXPECT_TRUE(hasShape(r.data(), {{"money", J::Int},
                                    {"coin", J::Int},
                                    {"meat", J::Int},
                                    {"countdown", J::Int},
                                    {"cooling_time", J::Int},
                                    {"rankcd", J::Int},
                                    {"giftpacks", J::Int},
                                    {"bucket", J::Int},
                                    {"coinpacks", J::Int}}));
    EXPECT_EQ(r.data()["money"], 2000);
    // Role 2 is locked and pet 5 not owned: ignored.
    get("HeartBeat?" + p.auth() + "&now_use_role=2&now_use_pet=5&meat=9");
    EXPECT_EQ(server->scalar("SELECT now_use_role FROM users WHERE uid = ?", {p.uid}), 1);
    EXPECT_EQ(server->scalar("SELECT now_use_pet FROM users WHERE uid = ?", {p.uid}), 1);
    // An UPDATE is enough because the account already has a row for pet 5 at level 0.
    server->sql("UPDATE pets SET level = 1 WHERE uid = ? AND pet_id = 5", {p.uid});
    get("HeartBeat?" + p.auth() + "&now_use_role=1&now_use_pet=5&meat=4");
    EXPECT_EQ(server->scalar("SELECT now_use_pet FROM users WHERE uid = ?", {p.uid}), 5);
}

TEST_P(Accounts, TheServerAloneKeepsTheMeat) {
    // The gap set below is 5 * 360 + 40 = 1840 seconds, which is five refills. From 2 that would
    // make 7, but the count stops at the cap of 5.
    Player p = server->newPlayer();
    // Meat 2 with a refill period that started 5 periods ago: the refills are due.
    server->sql("UPDATE users SET meat = 2, meat_time = ? WHERE uid = ?",
                {server->clock().now() - 5 * 360 - 40, p.uid});
    EXPECT_EQ(get("Countdown?" + p.auth()).data()["meat"], 5);
    // A heartbeat with the game's stale count erases nothing, upwards or downwards.
    for (const char* meat : {"2", "0", "9"}) {
        // The three values lie below, far below and above the real count, and each reply must
        // still show 5.
        HttpResult r = get("HeartBeat?" + p.auth() + "&now_use_role=1&now_use_pet=1&meat=" + meat);
        EXPECT_EQ(r.data()["meat"], 5) << meat;
    }
    EXPECT_EQ(get("Countdown?" + p.auth()).data()["meat"], 5);
    // An endless run pays its meat when it starts, once; its report changes no meat.
    const std::string run = server->startRun(p);
    EXPECT_EQ(get("Countdown?" + p.auth()).data()["meat"], 4);
    // startRun() returns the run's query part with its leading separator, so it can follow
    // p.auth() directly.
    HttpResult r = get("GameOver?" + p.auth() + run +
                       "&param={\"user_goods\":[],\"fraction\":0,\"distance\":0,\"money\":0,"
                       "\"meat\":4,\"resurrection\":0,\"user_task\":[]}");
    ASSERT_EQ(r.ret(), 0) << r.body;
    EXPECT_EQ(r.data()["meat"], 4);
    EXPECT_EQ(get("Countdown?" + p.auth()).data()["meat"], 4);
}

TEST_P(Accounts, CountdownFollowsTheServerClock) {
    Player p = server->newPlayer();
    // Three starts take the meat from 5 to 2. The clock stands still meanwhile, so the first
    // refill is still a full 360 seconds away.
    for (int i = 0; i < 3; ++i) server->startRun(p);  // spent 3
    HttpResult r = get("Countdown?" + p.auth());
    ASSERT_EQ(r.ret(), 0);
    EXPECT_TRUE(
        hasShape(r.data(), {{"meat", J::Int}, {"countdown", J::Int}, {"cooling_time", J::Int}}));
    EXPECT_EQ(r.data()["meat"], 2);
    EXPECT_EQ(r.data()["countdown"], 360);
    // 400 seconds cover one refill at 360 and 40 seconds of the next period, which leaves 320.
    server->clock().advance(400);
    r = get("Countdown?" + p.auth());
    EXPECT_EQ(r.data()["meat"], 3);
    EXPECT_EQ(r.data()["countdown"], 320);
    // With the 40 seconds carried over, 1040 have passed: two more refills, 3 to 5, and 320 left
    // over. At the cap the countdown shows the full 360, not the 40 that would otherwise remain.
    server->clock().advance(1000);
    r = get("Countdown?" + p.auth());
    EXPECT_EQ(r.data()["meat"], 5);  // the cap
    EXPECT_EQ(r.data()["countdown"], 360);
}

class RateLimited : public Contract {
    ServerHarness::Tweak tweak() override {
        return [](ServerOptions& o) {
            // The burst is what the test measures. One request per minute is slow enough that the
            // allowance does not grow back while the loop runs.
            o.settings.accountBurst = 5;
            o.settings.accountPerMinute = 1;
        };
    }
};

TEST_P(RateLimited, AccountRequestsArePerAddressLimited) {
    int ok = 0, limited = 0;
    for (int i = 0; i < 8; ++i) {
        // Even turns log in and odd turns register, four of each. Separate allowances of 5 would
        // never run out, so the three refusals show that both requests draw on one.
        HttpResult r = get(i % 2 ? "AutoRegister" : "Login?user=nobody1&password=whatever");
        if (r.ret() == 104) {
            ++limited;
            EXPECT_EQ(r.json["desc"], "操作过于频繁,请稍后再试");
        } else {
            // A login refused with 101 counts here as well: it was answered, not limited, yet it
            // still used up part of the allowance.
            ++ok;
        }
    }
    EXPECT_EQ(ok, 5);
    EXPECT_EQ(limited, 3);
    EXPECT_EQ(get("Ping").ret(), 0);  // other requests are not limited
}

// A TEST_P body runs only when its suite is instantiated, so a new fixture in this file needs its
// own line here.
LUMBA_CONTRACT_SUITE(Accounts);
LUMBA_CONTRACT_SUITE(RateLimited);
LUMBA_CONTRACT_SUITE(PlatformOn);

}  // namespace
}  // namespace lumba::server::test
