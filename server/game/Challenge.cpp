// DailyChallenge, DailyChallengeRank and DailyChallengeReplay: the day's challenge, its board
// and the replays of its top runs. A daily run starts through StartRun (daily=1) and reports
// through GameOver like any endless run (Runs.cpp); its score joins the board only once its
// replay was re-played to the same score.
#include "server/core/Clock.h"
#include "server/core/Errors.h"
#include "server/core/Log.h"
#include "server/game/DailyChallenge.h"
#include "server/game/GameService.h"
#include "server/game/Player.h"

namespace lumba::server {

using storage::Database;
using storage::Tx;

namespace {

constexpr const char* kSecretName = "daily_secret";

nlohmann::json challengeJson(const Challenge& c) {
    return {{"day", c.day},
            {"theme", c.theme},
            {"sequence", c.sequence},
            {"seed", static_cast<int64_t>(c.seed)}};
}

}  // namespace

// A configured secret wins and needs no database. Otherwise the first call fetches the stored one
// and later calls use the copy in memory. That first call opens a write transaction of its own, so
// call this before opening another, as dailyChallenge and dailyChallengeReplay do.
std::string GameService::dailySecret() {
    if (!settings_.dailySecret.empty()) return settings_.dailySecret;
    std::lock_guard<std::mutex> lock(dailySecretMutex_);
    if (!storedDailySecret_.empty()) return storedDailySecret_;
    // The first process to need it draws one; every later one (and every other process on the
    // same database) reads that one.
    db_.transact(Database::Mode::Write, [&](Tx& tx) {
        tx.exec("INSERT INTO server_values (name, value) VALUES (?, ?) ON CONFLICT DO NOTHING",
                {std::string(kSecretName), randomToken(32)});
        // Reads back whichever row won, not the token just drawn, which is dropped when a row
        // already existed. After the insert a row is there either way, so the result is used
        // without a check.
        storedDailySecret_ = tx.queryOne("SELECT value FROM server_values WHERE name = ?",
                                         {std::string(kSecretName)})
                                 ->s(0);
    });
    return storedDailySecret_;
}

// Worked out on each call from the secret, the day number and the sequences, not read from a
// table. Changing the secret or dailySequences can therefore change past days too, including those
// dailyChallengeReplay rebuilds.
Challenge GameService::challengeOfDay(int64_t day) {
    return challengeOf(dailySecret(), day, economy_.dailySequences);
}

Reply GameService::dailyChallenge(const Request& req) {
    nlohmann::json data;
    const int64_t now = clock_.now();
    const int64_t day = utcDay(now);
    const Challenge c = challengeOfDay(day);
    db_.transact(Database::Mode::Read, [&](Tx& tx) {
        int64_t uid = player::authenticate(tx, req, settings_, now, false);
        const bool used =
            tx.queryOne("SELECT run_id FROM runs WHERE uid = ? AND daily_day = ? AND scored = 1",
                        {uid, day})
                .has_value();
        data = challengeJson(c);
        // Here scored means that a run can still count: 1 while the player has no scored run
        // today, 0 after. countdown runs to the next UTC midnight: on day 10 at second 86000, now
        // is 950000 and 11 * 86400 - 950000 leaves 400.
        data["scored"] = used ? 0 : 1;
        data["countdown"] = (day + 1) * 86400 - now;
    });
    return Reply::ok(std::move(data));
}

Reply GameService::dailyChallengeRank(const Request& req) {
    nlohmann::json data;
    db_.transact(Database::Mode::Read, [&](Tx& tx) {
        const int64_t now = clock_.now();
        const int64_t day = utcDay(now);
        int64_t uid = player::authenticate(tx, req, settings_, now, false);
        player::UserRow u = player::loadUser(tx, uid);
        // Without a score today these zeros go out as they are. Real places begin at 1, so place 0
        // means no score.
        nlohmann::json mine = {{"name", u.name},      {"score", 0},   {"place", 0},
                               {"head_id", u.headId}, {"assists", 0}, {"run_id", 0}};
        auto own = tx.queryOne(
            "SELECT score, at, assists, run_id FROM daily_scores WHERE day = ? AND uid = ?",
            {day, uid});
        if (own) {
            // Ties go to whoever reached the score first (then the older account), as in Rank.
            auto ahead = tx.queryOne(
                "SELECT COUNT(*) FROM daily_scores WHERE day = ? AND (score > ? OR (score = ? AND"
                " (at < ? OR (at = ? AND uid < ?))))",
                {day, own->i(0), own->i(0), own->i(1), own->i(1), uid});
            mine["score"] = own->i(0);
            // If others hold 1000 and a 900 reached at second 50, and the player reached 900 at
            // second 60, two are ahead and the place is 3.
            mine["place"] = ahead->i(0) + 1;
            mine["assists"] = own->i(2);
            mine["run_id"] = own->i(3);
        }
        nlohmann::json ranks = nlohmann::json::array();
        int64_t n = 0;
        // The sort must keep the same order as the count above, since ++n gives places by
        // position. Otherwise myself and ranks could show different places for one player.
        for (const auto& r :
             tx.query("SELECT d.score, u.name, u.head_id, d.assists, d.run_id FROM daily_scores d"
                      " JOIN users u ON u.uid = d.uid WHERE d.day = ?"
                      " ORDER BY d.score DESC, d.at, d.uid LIMIT ?",
                      {day, int64_t{economy_.rankListSize}}))
            ranks.push_back({{"name", r.s(1)},
                             {"score", r.i(0)},
                             {"place", ++n},
                             {"head_id", r.i(2)},
                             {"assists", r.i(3)},
                             {"run_id", r.i(4)}});
        data = {{"day", day}, {"myself", std::move(mine)}, {"ranks", std::move(ranks)}};
    });
    return Reply::ok(std::move(data));
}

Reply GameService::dailyChallengeReplay(const Request& req) {
    const auto runId = req.integer("run_id");
    if (!runId) return Reply::error(ret::kBadRequest, desc::kBadRequest);
    nlohmann::json data;
    const std::string secret = dailySecret();  // before the transaction: it may write
    db_.transact(Database::Mode::Read, [&](Tx& tx) {
        const int64_t now = clock_.now();
        player::authenticate(tx, req, settings_, now, false);
        auto r = tx.queryOne(
            "SELECT d.day, d.score, d.at, d.uid, d.replay, u.name FROM daily_scores d"
            " JOIN users u ON u.uid = d.uid WHERE d.run_id = ?",
            {int64_t{*runId}});
        // Throws because a return here would leave only the lambda, and the handler would go on to
        // reply with success.
        if (!r) throw GameError(ret::kBadRequest, "没有这局录像");
        // Only the replays of a day's board are handed out.
        auto ahead = tx.queryOne(
            "SELECT COUNT(*) FROM daily_scores WHERE day = ? AND (score > ? OR (score = ? AND"
            " (at < ? OR (at = ? AND uid < ?))))",
            {r->i(0), r->i(1), r->i(1), r->i(2), r->i(2), r->i(3)});
        // With a list size of 10, the run in tenth place has 9 ahead and passes, while 10 ahead is
        // refused. The count is taken now, so a run pushed off its board stops being available.
        if (ahead->i(0) >= economy_.rankListSize)
            throw GameError(ret::kNotAllowed, "只能观看榜上的录像");
        // Built for the run's own day, not today, so that the seed sent belongs to the replay.
        const Challenge c = challengeOf(secret, r->i(0), economy_.dailySequences);
        data = challengeJson(c);
        data["run_id"] = *runId;
        data["name"] = r->s(5);
        data["score"] = r->i(1);
        data["replay"] = r->s(4);
    });
    return Reply::ok(std::move(data));
}

Reply GameService::dailyChallengeUpload(const Request& req) {
    const auto runId = req.integer("run_id");
    const auto part = req.intValue("part");
    const auto parts = req.intValue("parts");
    const std::string* chunk = req.find("data");
    // The text is URL-safe Base64 without padding. Four characters hold three bytes, so each part
    // but the last must have a length divisible by four, which keeps a group from being split
    // between parts: 10 characters pass as part 3 of 3 but not as part 1.
    if (!runId || !part || !parts || !chunk || *parts < 1 || *parts > kMaxReplayParts ||
        *part < 1 || *part > *parts || chunk->empty() || chunk->size() > kReplayPartChars ||
        (*part < *parts && chunk->size() % 4 != 0) ||
        chunk->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                 "0123456789-_") != std::string::npos)
        return Reply::error(ret::kBadRequest, desc::kBadRequest);
    nlohmann::json data;
    db_.transact(Database::Mode::Write, [&](Tx& tx) {
        const int64_t now = clock_.now();
        int64_t uid = player::authenticate(tx, req, settings_, now, true);
        // The uid and daily_day conditions make another player's run, or one that is not a daily
        // run, look the same as a missing one. The second column is 1 while no reply is stored for
        // the run.
        auto run = tx.queryOne(
            "SELECT scored, CASE WHEN reply IS NULL THEN 1 ELSE 0 END FROM runs WHERE run_id = ? "
            "AND uid = ? AND"
            " daily_day IS NOT NULL",
            {int64_t{*runId}, uid});
        if (!run) throw GameError(ret::kBadRequest, "本局不存在");
        if (run->i(0) != 1 || run->i(1) != 1) throw GameError(ret::kNotAllowed, "本局无需上传录像");
        // All parts of a run must agree on the total: once part 1 of 3 is stored, part 2 of 4 is
        // refused.
        auto other = tx.queryOne("SELECT parts FROM replay_parts WHERE run_id = ? AND parts <> ?",
                                 {int64_t{*runId}, int64_t{*parts}});
        if (other) throw GameError(ret::kBadRequest, desc::kBadRequest);
        // A player holds the parts of one run at most: those of an earlier run never reported
        // go (a player has one scored run a day, so they are of a day gone by).
        tx.exec(
            "DELETE FROM replay_parts WHERE run_id <> ? AND run_id IN"
            " (SELECT run_id FROM runs WHERE uid = ?)",
            {int64_t{*runId}, uid});
        // A part sent again (its reply was lost) replaces itself.
        tx.exec("DELETE FROM replay_parts WHERE run_id = ? AND part = ?",
                {int64_t{*runId}, int64_t{*part}});
        tx.exec("INSERT INTO replay_parts (run_id, part, parts, data) VALUES (?, ?, ?, ?)",
                {int64_t{*runId}, int64_t{*part}, int64_t{*parts}, *chunk});
        // A repeated part replaces its row, so received counts distinct parts, and the upload is
        // complete when it equals parts.
        data = {{"run_id", *runId},
                {"received", tx.queryOne("SELECT COUNT(*) FROM replay_parts WHERE run_id = ?",
                                         {int64_t{*runId}})
                                 ->i(0)}};
    });
    return Reply::ok(std::move(data));
}

}  // namespace lumba::server
