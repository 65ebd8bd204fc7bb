// Playing without a connection, as the server client sees it: the offline
// state and the requests it fails at once, the report queue on disk and what
// each answer does to a kept report, and the last known profile.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/services/AtomicFile.h"
#include "game/data/StorageKeys.h"
#include "game/data/UserUtils.h"
#include "game/net/NetRequests.h"
#include "game/net/RunTicket.h"
#include "tests/game/net/NetTestSupport.h"

namespace fs = std::filesystem;

namespace {

class OfflineTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        u->setUid(7);
        u->setSkey("key7");
        queue().setFolder((dataDir / "reports").string());
        RunTicket::current().reset();
    }
    void TearDown() override {
        RunTicket::current().reset();
        NetTest::TearDown();
    }
    static ReportQueue& queue() { return ReportQueue::current(); }
    void runMainThread() { eng::Director::getInstance()->getScheduler()->runMainThreadFunctions(); }
    size_t filesIn(const fs::path& d) {
        size_t n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(d, ec)) n += e.is_regular_file() ? 1 : 0;
        return n;
    }
    /// The path of the last request sent with this tag ("" when none).
    std::string lastSent(const std::string& tag) {
        waitForRequests(0);
        std::string path;
        for (const Sent& s : sentCopy())
            if (s.tag == tag) path = s.url.substr(g->net->getBaseUrl().size());
        return path;
    }
};

constexpr const char* kHeartBeatReply =
    R"({"ret":0,"desc":"","data":{"money":10,"coin":2,"meat":5,"countdown":0,"cooling_time":360,)"
    R"("rankcd":0,"giftpacks":0,"bucket":0,"coinpacks":0}})";

TEST_F(OfflineTest, ALostRequestFailsWhatNeedsTheServerAtOnceUntilAReplyComes) {
    g->net->request("Rank?uid=7&skey=key7", Endpoint::kRank);
    g->net->handleReply(Endpoint::kRank, -1, "");  // no connection
    EXPECT_TRUE(g->net->isOffline());

    // Needs the server: not sent, lost at once.
    waitForRequests(0);
    const size_t before = sentCount();
    for (const char* tag : {Endpoint::kExchangeGoods, Endpoint::kBuyPet, Endpoint::kRankReward,
                            Endpoint::kLoginReward, Endpoint::kStartRun, Endpoint::kTaskReward}) {
        const int finished = g->net->finished(tag);
        g->net->request(std::string(tag) + "?uid=7&skey=key7", tag);
        runMainThread();
        EXPECT_EQ(g->net->finished(tag), finished + 1) << tag;
        EXPECT_EQ(g->net->outcome(tag).code, HttpNet::kLost) << tag;
    }
    EXPECT_EQ(sentCount(), before);
    EXPECT_NE(std::find(posted.begin(), posted.end(), NetNotify::kReloadPet), posted.end())
        << "the pet shop hears its loss as before";

    // The heartbeat and the ways in still go out; a reply of ours ends it.
    g->net->request("HeartBeat?uid=7&skey=key7", Endpoint::kHeartBeat);
    g->net->request("Login?user=a&password=b", Endpoint::kLogin);
    EXPECT_TRUE(waitForRequests(before + 2));
    g->net->handleReply(Endpoint::kHeartBeat, 200, kHeartBeatReply);
    EXPECT_FALSE(g->net->isOffline());
    g->net->request("Rank?uid=7&skey=key7", Endpoint::kRank);
    EXPECT_TRUE(waitForRequests(before + 3));
}

TEST_F(OfflineTest, ARunsReportCarriesTheIdItsStartRunWasSentWith) {
    struct Issued {
        int runId = -1;
        std::string reportId;
    };
    const auto issued = [] {
        Issued out;
        RunTicket::current().whenIssued([&out](int run, const std::string& id) {
            out.runId = run;
            out.reportId = id;
        });
        return out;
    };
    // StartRun lost: the run is played without an id, its report keeps the one StartRun had
    // (had it reached the server, the report finds that run and nothing is charged twice).
    RunTicket::current().request(-1, -1);
    const std::string lost = NetRequests::reportIdOf(lastSent(Endpoint::kStartRun));
    ASSERT_EQ(lost.size(), 32u);
    g->net->handleReply(Endpoint::kStartRun, -1, "");
    RunTicket::current().begin(-1, -1);  // the run scene asks for nothing more
    waitForRequests(0);
    EXPECT_EQ(sentCount(), 1u);
    Issued a = issued();
    EXPECT_EQ(a.runId, 0);
    EXPECT_EQ(a.reportId, lost);

    // Answered: the run id and a new report id.
    g->net->setOffline(false);
    RunTicket::current().request(0, 2);
    const std::string path = lastSent(Endpoint::kStartRun);
    EXPECT_NE(path.find("&bigCheck=one&smallCheck=2&report_id="), std::string::npos) << path;
    g->net->handleReply(Endpoint::kStartRun, 200, R"({"ret":0,"desc":"","data":{"run_id":5}})");
    Issued b = issued();
    EXPECT_EQ(b.runId, 5);
    EXPECT_EQ(b.reportId, NetRequests::reportIdOf(path));
    EXPECT_NE(b.reportId, lost);
}

TEST_F(OfflineTest, AReportIsKeptUntilTheServerAnswersItAndRefusalsAreKeptAside) {
    const std::string param = R"({"user_goods":[],"fraction":10})";
    const std::string id = queue().add(Endpoint::kGameOver, 7, 0, param);
    ASSERT_EQ(id.size(), 32u);
    EXPECT_NE(id, ReportQueue::newId());
    const fs::path file = dataDir / "reports" / (id + ".report");
    ASSERT_TRUE(fs::exists(file));
    // Sent at once with its id, without a run id (none was handed out).
    const std::string path = lastSent(Endpoint::kGameOver);
    EXPECT_EQ(path, "GameOver?uid=7&skey=key7&report_id=" + id + "&param=" + param);
    EXPECT_EQ(NetRequests::reportIdOf(path), id);

    // On its way: sendAll does not send it twice. Lost, busy, session gone: kept.
    queue().sendAll();
    waitForRequests(0);
    EXPECT_EQ(sentCount(), 1u);
    for (int code : {HttpNet::kLost, 500, 503, 507, HttpNet::kSessionExpired}) {
        queue().answered(path, code, "");
        EXPECT_TRUE(fs::exists(file)) << code;
    }
    queue().sendAll();  // sent again, with the run id of a run that had one
    EXPECT_EQ(lastSent(Endpoint::kGameOver), path);

    // Credited: gone. A refusal: moved aside, never sent again.
    queue().answered(path, 0, "");
    EXPECT_FALSE(fs::exists(file));
    const std::string stageParam = R"({"bigCheck":"one"})";
    const std::string refused = queue().add(Endpoint::kCheckpointOver, 7, 42, stageParam);
    const std::string stagePath = lastSent(Endpoint::kCheckpointOver);
    EXPECT_EQ(stagePath, "CheckpointOver?uid=7&skey=key7&run_id=42&report_id=" + refused +
                             "&param=" + stageParam);
    queue().answered(stagePath, 6, "该关卡尚未开启");
    EXPECT_EQ(queue().takeNotices(), std::vector<std::string>{"有一局成绩未能记入:该关卡尚未开启"});
    EXPECT_EQ(filesIn(dataDir / "reports"), 0u);
    EXPECT_TRUE(fs::exists(dataDir / "reports" / "refused" / (refused + ".report")));
    queue().sendAll();
    waitForRequests(0);
    EXPECT_EQ(sentCount(), 3u);
}

TEST_F(OfflineTest, KeptReportsWaitForTheirAccountAndDamagedFilesAreMovedAside) {
    u->setSkey("");  // offline: no session
    const std::string mine = queue().add(Endpoint::kGameOver, 7, 0, "{}");
    const std::string theirs = queue().add(Endpoint::kGameOver, 8, 0, "{}");
    waitForRequests(0);
    EXPECT_EQ(sentCount(), 0u);
    const fs::path dir = dataDir / "reports";
    struct Bad {
        const char* name;
        const char* text;
    };
    const Bad bad[] = {
        {"00000000000000000000000000000001.report", "{\"endpoint\":\"GameOv"},
        {"00000000000000000000000000000002.report",
         R"({"endpoint":"Rank","uid":7,"run_id":0,"report_id":"00000000000000000000000000000002","param":"{}"})"},
        {"00000000000000000000000000000003.report",
         R"({"endpoint":"GameOver","uid":7,"run_id":0,"report_id":"00000000000000000000000000000004","param":"{}"})"},
        {"00000000000000000000000000000005.report",
         R"({"endpoint":"GameOver","uid":7,"run_id":0,"report_id":"00000000000000000000000000000005","param":"{"})"},
    };
    for (const Bad& b : bad) std::ofstream(dir / b.name) << b.text;
    // Half a write, and a whole one killed before its rename (kept).
    std::ofstream(dir / "00000000000000000000000000000006.report.tmp") << "{\"endp";
    const std::string whole =
        R"({"endpoint":"GameOver","uid":7,"run_id":3,"report_id":"00000000000000000000000000000007","param":"{}"})";
    std::ofstream(dir / "00000000000000000000000000000007.report.tmp") << whole;

    const std::vector<ReportQueue::Entry> kept = queue().kept();
    std::vector<std::string> ids;
    for (const auto& e : kept) ids.push_back(e.reportId);
    std::sort(ids.begin(), ids.end());
    std::vector<std::string> want = {mine, theirs, "00000000000000000000000000000007"};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(ids, want);
    EXPECT_EQ(filesIn(dir / "damaged"), 4u);
    EXPECT_EQ(queue().takeNotices().size(), 4u);
    EXPECT_TRUE(queue().takeNotices().empty()) << "each told once";

    // The session is back: the player's own reports go, the other account's wait.
    u->setSkey("key7");
    queue().sendAll();
    waitForRequests(0);
    std::set<std::string> sentIds;
    for (const Sent& s : sentCopy()) {
        EXPECT_NE(s.url.find("uid=7&"), std::string::npos) << s.url;
        sentIds.insert(NetRequests::reportIdOf(s.url));
    }
    EXPECT_EQ(sentIds, (std::set<std::string>{mine, "00000000000000000000000000000007"}));
}

TEST_F(OfflineTest, TheLastProfileIsKeptWithoutItsKeyAndStartsAnOfflineSession) {
    UserUtils::setStringKeyForValue(StorageKeys::kUser, "lbplayer01");
    std::ifstream in(std::string(LUMBA_NET_FIXTURES) + "/login_reply.json");
    std::stringstream body;
    body << in.rdbuf();
    reply(Endpoint::kLogin, body.str());
    ASSERT_EQ(u->getUid(), 1001);
    std::string text;
    ASSERT_TRUE(eng::readWholeFile((dataDir / "last-profile.json").string(), text));
    EXPECT_EQ(text.find("9f2c4e7a1b"), std::string::npos) << "the session key is never kept";
    // Later figures follow the replies.
    reply(Endpoint::kHeartBeat, kHeartBeatReply);
    ASSERT_TRUE(eng::readWholeFile((dataDir / "last-profile.json").string(), text));
    eng::Json::Value keptProfile;
    ASSERT_TRUE(LastProfile::load("lbplayer01", keptProfile));
    EXPECT_EQ(eng::Json::getInt(keptProfile, "money"), 10);
    EXPECT_FALSE(LastProfile::load("someoneelse", keptProfile));

    // A new process without a connection.
    g->stopBeat();
    u->init();
    LastProfile::reset();
    posted.clear();
    ASSERT_TRUE(LastProfile::startOffline());
    EXPECT_TRUE(g->net->isOffline());
    EXPECT_EQ(u->getUid(), 1001);
    EXPECT_EQ(u->getMoney(), 10);
    EXPECT_EQ(u->getSkey(), "");
    EXPECT_EQ(DayShopInfo::getDay_isGet(), 0) << "nothing to claim while offline";
    EXPECT_NE(std::find(posted.begin(), posted.end(), NetNotify::kLoginSuccess), posted.end());

    // An endless run started offline takes its meat; starting offline again does not give it back.
    ASSERT_GT(u->getMeat(), 0);
    const int meatLeft = u->getMeat() - 1;
    u->setMeat(meatLeft);
    LastProfile::keepWhileOffline();
    u->init();
    LastProfile::reset();
    ASSERT_TRUE(LastProfile::startOffline());
    EXPECT_EQ(u->getMeat(), meatLeft);

    // A damaged file: no offline start, nothing changed.
    std::ofstream(dataDir / "last-profile.json") << "{\"uid\":";
    u->init();
    const int before = u->getUid();
    EXPECT_FALSE(LastProfile::startOffline());
    EXPECT_EQ(u->getUid(), before);
}

}  // namespace
