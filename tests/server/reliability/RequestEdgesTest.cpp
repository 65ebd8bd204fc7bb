// Values at the edges of what a request may carry: numbers past 32 bits, payment counts, run
// reports that name a key twice, and names that would not show as written. Each is refused with
// the protocol's code and changes nothing.
#include "server/game/PaymentSignature.h"
#include "tests/server/contract/ContractFixture.h"

namespace lumba::server::test {
namespace {

using RequestEdges = Contract;

// Sends requests that sit just past a limit and checks both the reply code and the stored state.
// The tests share one pattern: a table of queries or values goes through the HTTP interface, each
// reply is compared with its expected ret, and then balances or table rows are read back to show
// that a refusal left nothing behind. Each test also has a close neighbour that is accepted, so a
// refusal can be put down to the edge itself and not to a malformed request. The two name tests
// draw on one shared table of bad texts.
struct Case {
    std::string query;
    int ret;
};

// Counts only rows with a level above 0, so a pet row at level 0 is not taken for an owned pet.
int64_t ownedPets(ServerHarness& server, const Player& p) {
    return server.scalar("SELECT COUNT(*) FROM pets WHERE uid = ? AND level > 0", {p.uid});
}

TEST_P(RequestEdges, IdsPastThirtyTwoBitsNameNothing) {
    Player p = server->newPlayer();
    // Leaves a paid pack of good 20 waiting to be collected. If BuyCoin cut 4294967316 to 20, it
    // would find this payment and hand out the coins. They are not yet part of coinBefore, as the
    // 66 added at the end shows.
    ASSERT_EQ(server->confirmPayment(p.uid, 20, 1, "pack-20").ret(), 0);
    const int64_t coinBefore = coin(p), moneyBefore = money(p), good2 = good(p, 2);
    const int64_t pets = ownedPets(*server, p);
    // 4294967298 is 2^32 + 2, -4294967294 is 2 - 2^32, 4294967316 is 2^32 + 20: each lands on a
    // real id when cut to 32 bits.
    const std::string forgedTxn = "pack-wrapped";
    // Signed for good 20 and not for the id that is sent, so a server that cut the id to 32 bits
    // before checking would find the signature valid and store the payment.
    const std::string forgedSig = paymentSignature(kPaymentSecret, p.uid, 20, 1, forgedTxn);
    const Case cases[] = {
        {"ExchangeGoods?" + p.auth() + "&good_id=4294967298", 1},
        {"ExchangeGoods?" + p.auth() + "&good_id=-4294967294", 1},
        {"ExchangeGoods?" + p.auth() + "&good_id=4294967308", 1},  // the gold offer 12
        {"BuyPet?" + p.auth() + "&coin=4294967316", 1},
        {"BuyCoin?" + p.auth() + "&good_id=4294967316", 1},
        {"PayConfirm?uid=" + std::to_string(p.uid) +
             "&good_id=4294967316&number=1&txn=" + forgedTxn + "&sig=" + forgedSig,
         1},
    };
    for (const Case& c : cases) {
        HttpResult r = get(c.query);
        EXPECT_EQ(r.ret(), c.ret) << c.query << " " << r.body;
    }
    EXPECT_EQ(coin(p), coinBefore);
    EXPECT_EQ(money(p), moneyBefore);
    EXPECT_EQ(good(p, 2), good2);
    EXPECT_EQ(ownedPets(*server, p), pets);
    EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM payments WHERE txn = ?", {forgedTxn}), 0);
    // The real pack is still waiting for its own id.
    EXPECT_EQ(get("BuyCoin?" + p.auth() + "&good_id=20").ret(), 0);
    EXPECT_EQ(coin(p), coinBefore + 66);
    expectLedgerMatches(p);
}

TEST_P(RequestEdges, OnlyABucketPaymentCarriesACount) {
    Player p = server->newPlayer();
    // Good 99 is listed with a count of 2 and of 1, so its refusal comes from the count and not
    // from the id. Good 3 is the one that takes larger counts.
    const struct {
        int good;
        int64_t number;
        int ret;
    } cases[] = {
        {20, 2, 1}, {23, 1000, 1}, {99, 2, 1},  // a diamond or gift pack is one pack
        {3, 2, 0},  {3, 1000, 0},  {21, 1, 0}, {99, 1, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A txn of its own for each case keeps goods that appear twice from looking like a payment
        // sent again, and ties the row count below to one case. A payment with a count of 1000 is
        // still a single row.
        const std::string txn = "count-" + std::to_string(n++);
        HttpResult r = server->confirmPayment(p.uid, c.good, c.number, txn);
        EXPECT_EQ(r.ret(), c.ret) << c.good << " x " << c.number << " " << r.body;
        EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM payments WHERE txn = ?", {txn}),
                  c.ret == 0 ? 1 : 0);
    }
}

TEST_P(RequestEdges, ARunReportNamingAKeyTwiceIsRefusedWhole) {
    Player p = server->newPlayer();
    server->sql("UPDATE users SET meat = 99 WHERE uid = ?", {p.uid});  // one run per report
    const int64_t moneyBefore = money(p);
    const std::string goods = "\"user_goods\":[{\"good_id\":2,\"number\":0}]";
    const std::string tasks = "\"user_task\":[]";
    // Builds a GameOver request for a run that it starts itself. The frame already holds fraction,
    // distance, meat and resurrection, so middle can repeat one of them: with "fraction":900000
    // the report says 2000 first and 900000 later. A middle part must end with a comma.
    auto endless = [&](const std::string& goodsPart, const std::string& middle,
                       const std::string& tasksPart) {
        return "GameOver?" + p.auth() + server->startRun(p) + "&param=" +
               urlEncode("{" + goodsPart + ",\"fraction\":2000,\"distance\":10," + middle +
                         "\"meat\":5,\"resurrection\":0," + tasksPart + "}");
    };
    // levels carries whole Checklevel members, so the caller decides how often that key appears.
    auto stage = [&](const std::string& levels) {
        return "CheckpointOver?" + p.auth() + server->startRun(p, "one", 1) + "&param=" +
               urlEncode("{" + goods + ",\"money\":0,\"meat\":5,\"resurrection\":0," + tasks +
                         ",\"bigCheck\":\"one\",\"smallCheck\":1," + levels + "}");
    };
    // The repeats sit at the top level, inside a goods entry, inside a task entry and around a
    // whole list. A parser that quietly kept one of two values would hide them, so the check has
    // to reach nested objects as well.
    const Case cases[] = {
        {endless(goods, "\"money\":5,\"money\":9,", tasks), 1},
        {endless(goods, "\"money\":5,\"fraction\":900000,", tasks), 1},
        {endless("\"user_goods\":[{\"good_id\":2,\"number\":0,\"number\":7}]", "\"money\":5,",
                 tasks),
         1},
        {endless("\"user_goods\":[{\"good_id\":2,\"good_id\":4,\"number\":0}]", "\"money\":5,",
                 tasks),
         1},
        {endless(goods, "\"money\":5,",
                 "\"user_task\":[{\"task_id\":1,\"current_n\":1,"
                 "\"current_n\":2}]"),
         1},
        {endless(goods, "\"money\":5,", tasks + ",\"user_task\":[]"), 1},
        {stage("\"Checklevel\":0,\"Checklevel\":3"), 1},
    };
    for (const Case& c : cases) {
        HttpResult r = get(c.query);
        EXPECT_EQ(r.ret(), c.ret) << c.query << " " << r.body;
    }
    // Neither copy of a repeated key may count: no 5 or 9 in money, no 2000 or 900000 in
    // best_fraction, no 3 as the stage level.
    EXPECT_EQ(money(p), moneyBefore);
    EXPECT_EQ(server->scalar("SELECT best_fraction FROM users WHERE uid = ?", {p.uid}), 0);
    EXPECT_EQ(server->scalar("SELECT level FROM stages WHERE uid = ? AND chapter = 1 AND stage = 1",
                             {p.uid}),
              0);
    // The same reports, each key once, are taken.
    EXPECT_EQ(get(endless(goods, "\"money\":5,", tasks)).ret(), 0);
    EXPECT_EQ(money(p), moneyBefore + 5);
    EXPECT_EQ(get(stage("\"Checklevel\":3")).ret(), 0);
}

// Text that shows as something else: broken or lenient UTF-8, control characters, marks that
// reorder what follows, and spaces that make one name look like another.
const struct {
    const char* label;
    // Raw bytes, sent through urlEncode. Where letters from a to f follow a hex escape, the
    // literal must be split, because \x80abcd would be read as one long escape.
    std::string text;
    bool trailing = false;  // the fault is at the end of the name
} kUnshowable[] = {
    {"overlong '/'", "ab\xC0\xAF"},
    {"overlong 3-byte '/'", "ab\xE0\x80\xAF"},
    {"overlong 4-byte '/'", "ab\xF0\x80\x80\xAF"},
    {"overlong U+07FF", "ab\xE0\x9F\xBF"},
    {"lone surrogate", "ab\xED\xA0\x80"},
    {"surrogate pair", "ab\xED\xA0\xBD\xED\xB8\x80"},
    {"above U+10FFFF", "ab\xF4\x90\x80\x80"},
    {"F5 lead", "ab\xF5\x80\x80\x80"},
    {"cut short", "ab\xE4\xBD"},
    {"C1 NEL", "ab\xC2\x85"},
    {"C1 CSI", "ab\xC2\x9B"},
    {"DEL", "ab\x7F"},
    {"left-to-right mark", "ab\xE2\x80\x8E"},
    {"right-to-left override", "ab\xE2\x80\xAEgpj.exe"},
    {"right-to-left isolate", "ab\xE2\x81\xA7"},
    {"Arabic letter mark", "ab\xD8\x9C"},
    {"leading space", " abcd"},
    {"trailing space", "abcd ", true},
    {"leading ideographic space",
     "\xE3\x80\x80"
     "abcd"},
    {"trailing no-break space", "abcd\xC2\xA0", true},
};

TEST_P(RequestEdges, ModifyInfoRefusesNamesThatDoNotShowAsWritten) {
    Player p = server->newPlayer();
    // Stores a known name first, so that the login after the loop can show that no refused name
    // replaced it.
    ASSERT_EQ(get("ModifyInfo?" + p.auth() + "&head_id=2&name=keep").ret(), 0);
    for (const auto& c : kUnshowable) {
        HttpResult r = get("ModifyInfo?" + p.auth() + "&head_id=3&name=" + urlEncode(c.text));
        EXPECT_EQ(r.ret(), 106) << c.label << " " << r.body;
    }
    EXPECT_EQ(server->login(p).data()["name"], "keep");
    // At the edges of what is allowed: inner spaces, the last code point, a four-byte emoji.
    for (const std::string& ok :
         {std::string("\xE5\xB0\x8F \xE6\x98\x8E"),
          std::string("a\xC2\xA0"
                      "b"),
          std::string("z\xF4\x8F\xBF\xBF"), std::string("\xF0\x9F\x98\x80")}) {
        ASSERT_EQ(get("ModifyInfo?" + p.auth() + "&head_id=3&name=" + urlEncode(ok)).ret(), 0)
            << ok;
        // The name must come back byte for byte, so trimming or normalising an accepted name would
        // fail here.
        EXPECT_EQ(server->login(p).data()["name"], ok);
    }
}

TEST_P(RequestEdges, RegisterRefusesReservedPrefixesInAnyCaseAndUnshowableNames) {
    for (const std::string reserved :
         {"platform:jd9", "Platform:jd9", "PLATFORM:jd9", "pLaTfOrM:jd9"}) {
        HttpResult r = get("Register?user=" + urlEncode(reserved) + "&password=123456");
        EXPECT_EQ(r.ret(), 103) << reserved;
    }
    for (const auto& c : kUnshowable) {
        // The filler goes on the side away from the fault. "abcd " followed by xyz would turn the
        // trailing space into an inner one, which is allowed, so that case becomes "xyzabcd "
        // instead.
        const std::string user = c.trailing ? "xyz" + c.text : c.text + "xyz";
        HttpResult r = get("Register?user=" + urlEncode(user) + "&password=123456");
        EXPECT_EQ(r.ret(), 103) << c.label << " " << r.body;
    }
    // This test creates no player beforehand, so zero rows in the whole table means that none of
    // the names above got an account.
    EXPECT_EQ(server->scalar("SELECT COUNT(*) FROM users"), 0);
    // The prefix only counts at the start and with its colon.
    for (const std::string ok : {"platformer1", "my platform:x", "Platform-jd9"})
        EXPECT_EQ(get("Register?user=" + urlEncode(ok) + "&password=123456").ret(), 0) << ok;
}

// googletest runs TEST_P bodies only for a suite that has been instantiated with parameters, so
// this line has to stay with the tests.
LUMBA_CONTRACT_SUITE(RequestEdges);

}  // namespace
}  // namespace lumba::server::test
