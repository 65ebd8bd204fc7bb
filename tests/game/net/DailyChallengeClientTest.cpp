// The game's side of the daily challenge against a real server: the day's
// challenge and its scored attempt as the client hears them, a run's replay
// uploaded in parts before its report, and the board that then holds it.
// The server re-plays with a stand-in checker that reads "theme,sequence,
// seed,score" at the start of the replay (the real re-play is tested with
// the server's checker).
#include <cstdio>
#include <memory>

#include "game/core/GameGlobal.h"
#include "game/data/User.h"
#include "game/net/Base64Url.h"
#include "game/net/DailyChallenge.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/ReplayUpload.h"
#include "game/net/RunTicket.h"
#include "game/run/RunResults.h"
#include "server/game/DailyChallenge.h"
#include "tests/game/net/LiveServerFixture.h"

namespace {

using lumba::server::ReplayClaim;
using lumba::server::ScoreVerdict;

ScoreVerdict standInCheck(const std::string& replay, const ReplayClaim& claim) {
    int theme = 0, sequence = 0;
    unsigned long seed = 0;
    long long score = 0;
    if (std::sscanf(replay.c_str(), "%d,%d,%lu,%lld", &theme, &sequence, &seed, &score) != 4)
        return {ScoreVerdict::Kind::Unavailable, "unreadable"};
    const bool same = theme == claim.theme && sequence == claim.sequence && seed == claim.seed &&
                      score == claim.score;
    return {same ? ScoreVerdict::Kind::Match : ScoreVerdict::Kind::Mismatch, "stand-in"};
}

class DailyChallengeClientTest : public LiveServerFixture {
protected:
    void tweakServer(lumba::server::ServerOptions& o) override {
        o.settings.replayVerifier = standInCheck;
    }
    void TearDown() override {
        RunResults::setReplaySource(nullptr);
        DailyChallenge::current().reset();
        LiveServerFixture::TearDown();
    }
    DailyChallenge& daily() { return DailyChallenge::current(); }
    void fetchChallenge() {
        const int before = finished(Endpoint::kDailyChallenge);
        daily().requestChallenge();
        ASSERT_TRUE(waitFinished(Endpoint::kDailyChallenge, before));
    }
    /// A challenge run as the ranking's tab starts it, up to its scene taking the setup.
    DailyChallenge::Setup startDaily() {
        const int before = finished(Endpoint::kStartRun);
        daily().startRun();
        EXPECT_TRUE(waitFinished(Endpoint::kStartRun, before));
        EXPECT_EQ(outcomeCode(Endpoint::kStartRun), 0);
        const auto setup = daily().takeRunSetup();
        EXPECT_TRUE(setup.has_value());
        RunTicket::current().begin(-1, -1);
        return setup.value_or(DailyChallenge::Setup{});
    }
    void finish(int score) {
        NetRequests::RunReport r;
        r.fraction = score;
        r.money = 10;
        r.meat = GameGlobal::getInstance()->user->getMeat();
        const int before = finished(Endpoint::kGameOver);
        RunResults::sendGameOver(r);
        ASSERT_TRUE(waitFinished(Endpoint::kGameOver, before));
        EXPECT_EQ(outcomeCode(Endpoint::kGameOver), 0);
    }
};

TEST_F(DailyChallengeClientTest, AScoredRunsReplayGoesUpInPartsAndItsScoreReachesTheBoard) {
    logIn();
    fetchChallenge();
    ASSERT_TRUE(daily().known());
    EXPECT_TRUE(daily().scoredLeft());
    const DailyChallenge::Setup today = daily().today();

    const DailyChallenge::Setup run = startDaily();
    EXPECT_EQ(run.theme, today.theme);
    EXPECT_EQ(run.sequence, today.sequence);
    EXPECT_EQ(run.seed, today.seed);
    EXPECT_TRUE(run.scored);
    EXPECT_FALSE(daily().scoredLeft()) << "the attempt is spent once the run starts";
    // A replay long enough for several parts.
    const std::string replay = std::to_string(run.theme) + "," + std::to_string(run.sequence) +
                               "," + std::to_string(run.seed) + ",4321" +
                               std::string(3 * ReplayUpload::kPartChars, '.');
    // The replay is complete a few frames after the results screen appears.
    auto asked = std::make_shared<int>(0);
    RunResults::setReplaySource([replay, asked]() -> std::optional<std::string> {
        if (++*asked < 4) return std::nullopt;
        return replay;
    });
    const int uploads = finished(Endpoint::kDailyChallengeUpload);
    finish(4321);
    EXPECT_EQ(finished(Endpoint::kDailyChallengeUpload) - uploads, 5);
    EXPECT_EQ(*asked, 4);
    EXPECT_EQ(serverInt("SELECT score FROM daily_scores WHERE uid = " + std::to_string(player.uid)),
              4321);
    EXPECT_EQ(serverInt("SELECT COUNT(*) FROM replay_parts"), 0);

    const int before = finished(Endpoint::kDailyChallengeRank);
    daily().requestBoard();
    ASSERT_TRUE(waitFinished(Endpoint::kDailyChallengeRank, before));
    ASSERT_EQ(daily().board().size(), 1u);
    EXPECT_EQ(daily().own().place, 1);
    EXPECT_EQ(daily().own().score, 4321);
    // The board's replay comes down whole.
    const int downloads = finished(Endpoint::kDailyChallengeReplay);
    daily().requestReplay(daily().board()[0].runId);
    ASSERT_TRUE(waitFinished(Endpoint::kDailyChallengeReplay, downloads));
    EXPECT_EQ(daily().downloadedReplay(), replay);

    // The next run of the day is practice: it sends no replay and changes no board.
    fetchChallenge();
    EXPECT_FALSE(daily().scoredLeft());
    EXPECT_FALSE(startDaily().scored);
    const int practiceUploads = finished(Endpoint::kDailyChallengeUpload);
    finish(9999);
    EXPECT_EQ(finished(Endpoint::kDailyChallengeUpload), practiceUploads);
    EXPECT_EQ(serverInt("SELECT MAX(score) FROM daily_scores"), 4321);
}

TEST(Base64Url, EncodesAsTheServerDecodes) {
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""},        {"f", "Zg"},        {"fo", "Zm8"},
                 {"foo", "Zm9v"}, {"foob", "Zm9vYg"}, {"\xfb\xff", "-_8"}};
    for (const auto& c : cases) EXPECT_EQ(Base64Url::encode(c.bytes), c.text) << c.bytes;
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(lumba::server::base64UrlDecode(Base64Url::encode(all)), all);
    EXPECT_EQ(Base64Url::decode(lumba::server::base64UrlEncode(all)), all);
    EXPECT_EQ(Base64Url::decode("Zm9vYg=="), "foob");
    for (const char* bad : {"Zm9v!", "Z", "a b"}) EXPECT_FALSE(Base64Url::decode(bad)) << bad;
}

}  // namespace
