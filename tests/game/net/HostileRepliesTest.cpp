// Replies an attacker on the plain-HTTP path could send: secrets long enough
// to break a backtracking matcher, and numbers outside what the game's types
// hold. Each must be handled (or refused like a failed request) without
// undefined behaviour, and no secret may reach the log.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "tests/game/net/NetTestSupport.h"

namespace {

// Gathers what the code logs during a test into one string, one newline per entry, so a test can
// search everything written since it last cleared `logged`.
class HostileRepliesTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        // The sink captures `this`, so it must not outlive the fixture. The sink it replaces is
        // kept so that TearDown can hand it back.
        previousSink = eng::setLogSink([this](const std::string& line) { logged += line + "\n"; });
    }
    void TearDown() override {
        // Restored before the base class cleans up, so what that logs goes to the former sink and
        // not to this object.
        eng::setLogSink(previousSink);
        NetTest::TearDown();
    }
    eng::LogSink previousSink;
    std::string logged;
};

TEST_F(HostileRepliesTest, LongSecretsAreHandledAndNeverLogged) {
    // This is the secret as it stands in JSON source: one S, 61440 x's, then a backslash, a quote
    // and "tail". The escaped quote near the end checks that neither the parser nor the masking
    // takes it for the end of the string.
    const std::string secret = "S" + std::string(60 * 1024, 'x') + "\\\"tail";
    struct Case {
        const char* tag;
        std::string body;
        std::vector<std::string> posts;
    };
    const Case cases[] = {
        {"Login", R"({"ret":0,"data":{"uid":9,"skey":")" + secret + R"("}})", {"loginsuccess"}},
        {"Login", R"({"ret":101,"desc":"x","password" : ")" + secret + R"("})", {"loginerror"}},
        {"AutoRegister",
         R"({"ret":0,"data":{"uid":3,"user":"g3","password":")" + secret + R"("}})",
         {"autoregister"}},
        // Cut off inside the secret: not JSON, so a failed request; the log
        // still shows none of it.
        {"Register", R"({"ret":0,"data":{"password":")" + secret, {"loginerror"}},
    };
    for (const Case& c : cases) {
        // Both records are emptied per case, so a post or a masked line left by the case before
        // cannot satisfy the checks.
        posted.clear();
        logged.clear();
        reply(c.tag, c.body);
        EXPECT_EQ(posted, c.posts) << c.tag;
        // A run of 64 x's is enough to show a leak, so a log that prints just a piece of the
        // secret, cut to some length, fails too.
        EXPECT_EQ(logged.find(std::string(64, 'x')), std::string::npos) << c.tag;
        // Some masked value must be present, otherwise a reply that was not logged at all would
        // pass. The pattern has no closing quote because the cut-off Register body is masked
        // without one.
        EXPECT_NE(logged.find("\"***"), std::string::npos) << c.tag;
    }
    // The last six characters are the escaped tail, replaced here by its decoded form with a bare
    // quote. Only the first case carries a skey, so this also shows that the three later replies
    // left it alone.
    EXPECT_EQ(u->getSkey(), secret.substr(0, secret.size() - 6) + "\"tail");
}

// The outgoing side of the same rule: the URL is logged with its key masked. Four k's in a row
// cannot come from the word "skey", so finding them would mean part of the key was written.
TEST_F(HostileRepliesTest, RequestsWithLongSecretsAreLoggedMasked) {
    const std::string key(60 * 1024, 'k');
    logged.clear();
    g->net->request("Rank?uid=1&skey=" + key, "Rank");
    EXPECT_EQ(logged.find("kkkk"), std::string::npos);
    EXPECT_NE(logged.find("Rank?uid=1&skey=***"), std::string::npos);
}

// Pins the edges of the masking. A query name must match whole, so `myskey` stays readable, while
// an empty `skey` still turns into stars. In JSON, blanks around the colon are allowed, an escaped
// backslash does not hide the closing quote, and an unclosed string is masked to its end. A
// numeric value is left as it is, and so is `skey=no` inside another field's text.
TEST_F(HostileRepliesTest, MaskingCoversEveryFormOfTheSecret) {
    const std::pair<const char*, const char*> cases[] = {
        {"password=p&skey=k&imei=i", "password=***&skey=***&imei=***"},
        {"x?myskey=k&skey=", "x?myskey=k&skey=***"},
        {R"({"skey" :	"a\\"})", R"({"skey" :	"***"})"},
        {R"({"password":"open)", R"({"password":"***)"},
        {R"({"skey":5,"password":"p"})", R"({"skey":5,"password":"***"})"},
        {R"({"desc":"skey=no","user":"u"})", R"({"desc":"skey=no","user":"u"})"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(HttpNet::redact(in), out) << in;
}

// Runs each reply against a freshly prepared profile and compares what the game then holds.
// Out-of-range values do not all end alike: a coin of 1e300 becomes INT_MAX, but a price of 1e300
// becomes 0. The price limit is tested on both sides: "21474836.47" gives 2147483647, which is
// INT_MAX, and one hundredth more gives 0. "19.99" must give 1999, although 19.99 * 100 in doubles
// falls just below that and would truncate to 1998.
TEST_F(HostileRepliesTest, NumbersAreRangeCheckedIntoWhatTheGameUses) {
    struct Case {
        const char* tag;
        const char* data;  ///< the reply's data object
        std::function<void()> check;
    };
    // Good 3 sits at index 2 because the loop below adds ids 1 to 3 in order. The lambda looks the
    // price up when called, so it sees the list as the reply left it.
    const auto propPrice = [this] { return g->shopInfos["prop"].at(2).getPrice(); };
    const Case cases[] = {
        {"ExchangeGoods", R"({"prop":[{"good_id":3,"price":"1e300"}]})",
         [&] { EXPECT_EQ(propPrice(), 0); }},
        {"ExchangeGoods", R"({"prop":[{"good_id":3,"price":"nan"}]})",
         [&] { EXPECT_EQ(propPrice(), 0); }},
        {"ExchangeGoods", R"({"prop":[{"good_id":3,"price":"-4.5"}]})",
         [&] { EXPECT_EQ(propPrice(), 0); }},
        {"ExchangeGoods", R"({"prop":[{"good_id":3,"price":"21474836.47"}]})",
         [&] { EXPECT_EQ(propPrice(), INT_MAX); }},
        {"ExchangeGoods", R"({"prop":[{"good_id":3,"price":"21474836.48"}]})",
         [&] { EXPECT_EQ(propPrice(), 0); }},
        {"ExchangeGoods", R"({"prop":[{"good_id":3,"price":"19.99"}]})",
         [&] { EXPECT_EQ(propPrice(), 1999); }},
        {"ExchangeGoods", R"({"prop":[{"good_id":2,"price":-200}]})",
         [&] { EXPECT_EQ(g->shopInfos["prop"].at(1).getPrice(), 0); }},
        {"ExchangeGoods", R"({"money":-5,"coin":1e300,"meat":-1,"good_id":2,"number":-3})",
         [&] {
             EXPECT_EQ(u->getMoney(), 0);
             EXPECT_EQ(u->getCoin(), INT_MAX);
             EXPECT_EQ(u->getMeat(), 0);
             EXPECT_EQ(u->goodsList.at(1).getNumber(), 0);
         }},
        {"Login", R"({"head_id":2147483647,"countdown":-7,"cooling_time":0,
                      "rankcd":-2147483648,"rankcountdown":-1,"now_use_role":-2147483648,
                      "role":[{"role_id":1,"level":2147483647}],
                      "pet":[{"pet_id":1,"level":99,"stars_level":-2147483648}]})",
         [&] {
             // The icon is head_id + 1 for ids 0 to 11 and 1 for others. The later cases show the
             // edge: 11 gives 12, while 12 gives 1. Adding one to 2147483647 unchecked would
             // overflow.
             EXPECT_EQ(u->getIcon(), 1);
             EXPECT_EQ(u->getNextTime(), 0);
             // A cooling time of zero or less is raised to 1, as the Countdown case shows with
             // -360, while the time left may be 0.
             EXPECT_EQ(u->getInitTime(), 1);
             EXPECT_EQ(g->getRankcd(), 0);
             EXPECT_EQ(g->getRankcountdown(), 1);
             EXPECT_EQ(RoleInfo::getCurrentRole(), 0);
             // Levels are cut to a top value, 80 for a role and 10 for a pet, rather than refused.
             EXPECT_EQ(u->roleList.back().getCurrentLevl(), 80);
             EXPECT_EQ(u->petList.back().getLevel(), 10);
             EXPECT_EQ(u->petList.back().getStars_level(), 0);
         }},
        {"Login", R"({"head_id":2147483648})", [&] { EXPECT_EQ(u->getIcon(), 1); }},
        {"Login", R"({"head_id":11})", [&] { EXPECT_EQ(u->getIcon(), 12); }},
        {"Login", R"({"head_id":12})", [&] { EXPECT_EQ(u->getIcon(), 1); }},
        {"Rank",
         R"({"myself_rank":{"dayly_rank":3,"dayly_fraction":-9,"money":-1},
             "ranks":[{"dayly_rank":2147483647,"dayly_fraction":5,"head_id":-1}]})",
         [&] {
             // Guards the indexing below. A failed ASSERT leaves only this lambda, so the
             // remaining cases still run.
             ASSERT_EQ(g->rankInfos.size(), 2u);
             EXPECT_EQ(g->rankInfos[0].getDayly_fraction(), 0);
             EXPECT_EQ(g->rankInfos[0].getMoney(), 0);
             // The rank is held one short of INT_MAX, so rank + 1 still fits an int.
             EXPECT_EQ(g->rankInfos[1].getDayly_rank(), INT_MAX - 1);
             EXPECT_EQ(g->rankInfos[1].getHeadIcon(), 0);
         }},
        {"BuyPet", R"({"coin":-1,"pet":{"pet_id":-2147483648,"level":1}})",
         [&] {
             EXPECT_EQ(u->getCoin(), 0);
             EXPECT_EQ(u->getBuy_pet(), 0);
         }},
        {"Countdown", R"({"meat":-3,"countdown":-1,"cooling_time":-360})",
         [&] {
             EXPECT_EQ(u->getMeat(), 0);
             EXPECT_EQ(u->getNextTime(), 0);
             EXPECT_EQ(u->getInitTime(), 1);
         }},
    };
    for (const Case& c : cases) {
        // The expectations sit in lambdas in the table, so the trace is what names the reply
        // behind a failure.
        SCOPED_TRACE(std::string(c.tag) + " " + c.data);
        u->init();
        // Zeroed for each case so that the BuyPet check cannot read a pet id left by an earlier
        // reply.
        u->setBuy_pet(0);
        for (int id = 1; id <= 3; ++id) {
            ShopInfo s;
            s.setGood_id(id);
            u->goodsList.push_back(s);
        }
        // Goods and shop start with the same three entries, so good n is at index n - 1 in both.
        g->shopInfos["prop"] = u->goodsList;
        reply(c.tag, std::string(R"({"ret":0,"data":)") + c.data + "}");
        c.check();
    }
}

// A `ret` outside int must count as a malformed reply, not be narrowed. 4294967296 is 2^32, whose
// low 32 bits are zero, so a cast would read it as success; the others lie just below INT_MIN and
// just past the unsigned 64-bit range. The uid of -11 is the one held before any login, so the
// data object was not applied.
TEST_F(HostileRepliesTest, ARetBeyondIntIsNotASuccess) {
    for (const char* ret : {"4294967296", "-2147483649", "18446744073709551616"}) {
        posted.clear();
        g->serverCode = 0;
        reply("Login", std::string(R"({"ret":)") + ret + R"(,"data":{"uid":5}})");
        EXPECT_EQ(posted, (std::vector<std::string>{"loginerror"})) << ret;
        EXPECT_EQ(g->serverCode, 200) << ret;
        EXPECT_EQ(u->getUid(), -11) << ret;
    }
}

}  // namespace
