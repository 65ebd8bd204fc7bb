// GameOver and CheckpointOver: the run reports. The game's numbers are claims; the server
// credits only what they can earn: gold clamped to what the score (or the stage) can give,
// goods counts only lowered, meat only lowered, revives paid, stars only raised.
#include <algorithm>
#include <cmath>
#include <optional>

#include "server/core/Clock.h"
#include "server/core/Errors.h"
#include "server/core/Log.h"
#include "server/game/DailyChallenge.h"
#include "server/game/DailyReplayCheck.h"
#include "server/game/GameService.h"
#include "server/game/Player.h"
#include "server/game/RunReport.h"

namespace lumba::server {

using storage::Database;
using storage::Tx;
using storage::Value;

namespace {

// The gold bonus of a role level in percent, as the role record computes it.
int moneyBonusPercent(int level) {
    int deFen = level < 2 ? 0 : level / 2;
    return deFen + level % 2;
}

// What an endless run's final score can earn: score / 200 plus the role's gold bonus
// (one extra coin absorbs the game's single-precision rounding).
int64_t goldCap(int64_t fraction, int roleLevel) {
    double base = static_cast<double>(fraction) / 200.0;
    return static_cast<int64_t>(std::floor(base + base * moneyBonusPercent(roleLevel) / 100.0)) + 1;
}

// A run handed out by StartRun, as its report finds it.
struct RunRow {
    int64_t id = 0, chapter = 0, stage = 0, revives = 0;
    std::optional<std::string> reply;  // the data of the first report, once reported
    std::optional<int64_t> dailyDay;   // the day of a daily-challenge run
    bool scored = false;               // the day's scored attempt (else practice)
};

// The player's run `runId`; refused (ret 1) when it is not theirs or not of this kind
// (chapter 0 is an endless run).
RunRow loadRun(Tx& tx, int64_t uid, int64_t runId) {
    auto r = tx.queryOne(
        "SELECT run_id, chapter, stage, revives, reply, daily_day, scored FROM runs"
        " WHERE run_id = ? AND uid = ?",
        {runId, uid});
    if (!r) throw GameError(ret::kBadRequest, "本局不存在");
    RunRow run{r->i(0), r->i(1), r->i(2), r->i(3), std::nullopt, std::nullopt, r->i(6) == 1};
    if (!r->isNull(4)) run.reply = r->s(4);
    if (!r->isNull(5)) run.dailyDay = r->i(5);
    return run;
}

// A report id as the game draws it: 32 lower-case hex digits.
bool validReportId(const std::string& id) {
    if (id.size() != 32) return false;
    return std::all_of(id.begin(), id.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Charges an endless run's meat (ret 5 when the player has too little).
void payEndlessMeat(Tx& tx, const Economy& eco, int64_t uid, int64_t now, const char* reason) {
    if (eco.endlessMeatCost <= 0) return;
    player::UserRow u = player::loadUser(tx, uid);
    player::Meat m = player::meatNow(eco, u.meat, u.meatTime, now);
    if (m.meat < eco.endlessMeatCost) throw GameError(ret::kNoMeat, desc::kNoMeat);
    player::setMeat(tx, eco, uid, m.meat - eco.endlessMeatCost, reason, now);
}

// The run a report is about. A report id already known names its run (whatever `runId`
// says); else `runId` does; else (a run played without a connection, which never had a
// StartRun) the run is opened now, an endless one paying its meat as StartRun would. The
// run must be of the report's kind (chapter 0 for endless) and stage, else ret 1.
RunRow runOfReport(Tx& tx, const Economy& eco, int64_t uid, std::optional<long long> runId,
                   const std::string* reportId, int64_t chapterNo, int64_t stage, int64_t now) {
    std::optional<RunRow> run;
    if (reportId) {
        auto r = tx.queryOne("SELECT run_id FROM runs WHERE uid = ? AND report_id = ?",
                             {uid, *reportId});
        if (r) run = loadRun(tx, uid, r->i(0));
    }
    if (!run && runId) {
        run = loadRun(tx, uid, *runId);
        if (reportId && !run->reply)
            tx.execLater("UPDATE runs SET report_id = ? WHERE run_id = ? AND report_id IS NULL",
                         {*reportId, run->id});
    }
    if (!run) {
        if (chapterNo == 0) payEndlessMeat(tx, eco, uid, now, "GameOver:offline");
        auto r = tx.queryOne(
            "INSERT INTO runs (uid, chapter, stage, started_at, report_id) VALUES (?, ?, ?, ?, ?)"
            " RETURNING run_id",
            {uid, chapterNo, stage, now, *reportId});
        run = RunRow{r->i(0), chapterNo, stage, 0, std::nullopt};
    }
    if (run->chapter != chapterNo || run->stage != stage)
        throw GameError(ret::kBadRequest, "本局不存在");
    return *run;
}

// The run a report is about when the server knows it already (as runOfReport finds it, without
// opening one); nullopt for a run played without a connection.
std::optional<RunRow> knownRun(Tx& tx, int64_t uid, std::optional<long long> runId,
                               const std::string* reportId) {
    if (reportId) {
        auto r = tx.queryOne("SELECT run_id FROM runs WHERE uid = ? AND report_id = ?",
                             {uid, *reportId});
        if (r) return loadRun(tx, uid, r->i(0));
    }
    if (runId) return loadRun(tx, uid, *runId);
    return std::nullopt;
}

// Thrown out of a report's transaction that meets a day's scored run not checked yet (not a
// std::exception: the handlers that turn failures into replies let it through).
struct ReplayCheckFirst {};

// Keeps the reply of a run's first report; later reports of the run get it again.
void closeRun(Tx& tx, int64_t runId, const nlohmann::json& data, int64_t now) {
    tx.execLater("UPDATE runs SET reported_at = ?, reply = ? WHERE run_id = ?",
                 {now, data.dump(), runId});
}

// The parts both reports share: goods used, revives not yet paid, task progress (meat was
// charged when the run started). `u` is the player's row at the start of the transaction.
void applyCommon(Tx& tx, const Economy& eco, int64_t uid, const player::UserRow& u,
                 const RunRow& run, const RunReport& r, int64_t now, const std::string& reason) {
    if (!r.goods.empty()) {
        int64_t have[12] = {};
        for (const auto& row : tx.query("SELECT good_id, number FROM goods WHERE uid = ?", {uid}))
            if (row.i(0) >= 1 && row.i(0) <= 11) have[row.i(0)] = row.i(1);
        for (const GoodCount& g : r.goods)
            if (g.number < have[g.goodId])
                player::adjustGood(tx, uid, g.goodId, g.number - have[g.goodId], reason, now);
    }
    // Revives are paid when they happen (Revive); a report only settles the ones it carries
    // beyond those, as far as the diamonds reach: an unpaid revive never voids the run.
    const int64_t unpaid = r.resurrection - run.revives;
    if (unpaid > 0 && eco.revivePrice > 0) {
        const int64_t payable = std::min<int64_t>(unpaid, u.coin / eco.revivePrice);
        if (payable > 0)
            player::adjust(tx, uid, "coin", -payable * eco.revivePrice, reason + ":revive", now);
    }
    player::applyTaskProgress(tx, eco, uid, utcDay(now), [&] {
        nlohmann::json a = nlohmann::json::array();
        for (const TaskCount& t : r.tasks)
            a.push_back({{"task_id", t.taskId}, {"current_n", t.currentN}});
        return a;
    }());
}

}  // namespace

Reply GameService::gameOver(const Request& req) {
    const std::string* param = req.find("param");
    auto report = param ? parseRunReport(*param, false) : std::nullopt;
    const auto runId = req.integer("run_id");
    const std::string* reportId = req.find("report_id");
    if (!report || (!runId && !reportId) || (reportId && !validReportId(*reportId)))
        return Reply::error(ret::kBadRequest, desc::kBadRequest);
    const int64_t assists = report->assists ? 1 : 0;

    // A day's scored daily run counts on the board only when its replay (uploaded in parts
    // before the report), played again, reaches the claimed score on that day's challenge.
    // The re-play runs outside any transaction: a report's transaction that meets such a run
    // before it was checked stops (ReplayCheckFirst), the check runs, and the transaction runs
    // again. Every other report (nearly all) is one transaction and no read before it.
    std::optional<RunRow> before;
    ScoreVerdict verdict;
    std::string replayText;
    bool checked = false;
    const auto checkReplay = [&]() -> std::optional<Reply> {
        std::string uploaded;  // the replay's parts joined, when all of them arrived
        db_.transact(Database::Mode::Read, [&](Tx& tx) {
            int64_t uid = player::authenticate(tx, req, settings_, clock_.now(), false);
            before = knownRun(tx, uid, runId, reportId);
            uploaded.clear();
            if (!before) return;  // a run played without a connection: never a daily one
            int64_t expected = 1;
            for (const auto& r : tx.query(
                     "SELECT part, parts, data FROM replay_parts WHERE run_id = ? ORDER BY part",
                     {before->id})) {
                if (r.i(0) != expected++) break;
                uploaded += r.s(2);
                if (r.i(0) == r.i(1)) return;  // the last part: whole
            }
            uploaded.clear();  // some part is missing
        });
        if (!before || before->chapter != 0 || !before->dailyDay || !before->scored ||
            before->reply)
            return std::nullopt;
        const auto bytes =
            uploaded.empty() ? std::optional<std::string>() : base64UrlDecode(uploaded);
        const Challenge c = challengeOfDay(*before->dailyDay);
        const ReplayClaim claim{c.theme, c.sequence, c.seed,
                                std::min<int64_t>(report->fraction, economy_.maxFraction)};
        ReplayVerifier check = settings_.replayVerifier;
        if (!check) check = gameReplayVerifier(settings_.replayCheck);  // the game's own re-play
        if (!bytes || bytes->empty())
            verdict = {ScoreVerdict::Kind::Unavailable, "no replay was sent"};
        else if (!check)
            verdict = {ScoreVerdict::Kind::Unavailable, "no replay checker is installed"};
        else
            verdict = check(*bytes, claim);
        if (verdict.kind == ScoreVerdict::Kind::Mismatch) {
            logWarning("GameOver: daily run " + std::to_string(before->id) + " refused: claimed " +
                       std::to_string(claim.score) + ", " + verdict.detail);
            return Reply::error(ret::kReplayMismatch, desc::kReplayMismatch);
        }
        if (verdict.kind == ScoreVerdict::Kind::Unavailable)
            logWarning("GameOver: daily run " + std::to_string(before->id) +
                       " not placed on the board: " + verdict.detail);
        if (bytes) replayText = base64UrlEncode(*bytes);
        return std::nullopt;
    };

    nlohmann::json data;
    const auto credit = [&](Tx& tx) {
        const int64_t now = clock_.now();
        int64_t uid = player::authenticate(tx, req, settings_, now, true);
        const RunRow run = runOfReport(tx, economy_, uid, runId, reportId, 0, 0, now);
        if (run.reply) {  // reported before: the same answer, nothing credited again
            data = nlohmann::json::parse(*run.reply);
            return;
        }
        if (run.dailyDay && run.scored && !checked) throw ReplayCheckFirst{};
        player::UserRow u = player::loadUser(tx, uid);
        const int64_t fraction = std::min<int64_t>(report->fraction, economy_.maxFraction);
        applyCommon(tx, economy_, uid, u, run, *report, now, "GameOver");
        int64_t gold = std::min<int64_t>(
            report->money, goldCap(fraction, player::roleLevel(tx, uid, static_cast<int>(u.role))));
        const int64_t money =
            gold > 0 ? player::adjust(tx, uid, "money", gold, "GameOver", now) : u.money;
        if (fraction > u.best)
            tx.execLater("UPDATE users SET best_fraction = ? WHERE uid = ?", {fraction, uid});
        // The period's ranking keeps the best score (and when it was first reached); a run
        // played with assists that change play stays off it, as the game shows it.
        const int64_t period = player::rankPeriod(economy_, now);
        auto mine = tx.queryOne("SELECT score FROM rank_scores WHERE period = ? AND uid = ?",
                                {period, uid});
        if (!assists && !mine)
            tx.execLater("INSERT INTO rank_scores (period, uid, score, at) VALUES (?, ?, ?, ?)",
                         {period, uid, fraction, now});
        else if (!assists && fraction > mine->i(0))
            tx.execLater("UPDATE rank_scores SET score = ?, at = ? WHERE period = ? AND uid = ?",
                         {fraction, now, period, uid});
        bool counted = false;
        tx.execLater("DELETE FROM replay_parts WHERE run_id = ?", {run.id});
        if (run.dailyDay && run.scored && before && before->id == run.id &&
            verdict.kind == ScoreVerdict::Kind::Match)
            counted = tx.exec(
                          "INSERT INTO daily_scores (day, uid, run_id, score, at, assists,"
                          " replay) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
                          {*run.dailyDay, uid, run.id, fraction, now, assists, replayText}) == 1;
        const player::UserRow after = player::loadUser(tx, uid);
        const player::Meat m = player::meatNow(economy_, after.meat, after.meatTime, now);
        data = {{"fraction_history_high", std::max(u.best, fraction)},
                {"money", money},
                {"coin", after.coin},
                {"meat", m.meat},
                {"countdown", player::meatCountdown(economy_, m, now)},
                {"user_task", player::userTaskJson(tx, uid, utcDay(now))}};
        if (run.dailyDay)
            data["daily"] = {{"scored", run.scored ? 1 : 0}, {"counted", counted ? 1 : 0}};
        closeRun(tx, run.id, data, now);
    };
    for (;;) {
        try {
            db_.transact(Database::Mode::Write, credit);
            return Reply::ok(std::move(data));
        } catch (const ReplayCheckFirst&) {
            checked = true;
            if (auto refused = checkReplay()) return *refused;
        }
    }
}

Reply GameService::checkpointOver(const Request& req) {
    const std::string* param = req.find("param");
    auto report = param ? parseRunReport(*param, true) : std::nullopt;
    const auto runId = req.integer("run_id");
    const std::string* reportId = req.find("report_id");
    if (!report || (!runId && !reportId) || (reportId && !validReportId(*reportId)))
        return Reply::error(ret::kBadRequest, desc::kBadRequest);
    const int chapter = economy_.chapterIndex(report->bigCheck);
    if (chapter < 0 || report->smallCheck < 1 ||
        report->smallCheck > economy_.chapters[chapter].stages)
        return Reply::error(ret::kBadRequest, desc::kBadRequest);
    const Chapter& ch = economy_.chapters[chapter];
    const int64_t chapterNo = chapter + 1, stage = report->smallCheck;
    nlohmann::json data;
    db_.transact(Database::Mode::Write, [&](Tx& tx) {
        const int64_t now = clock_.now();
        int64_t uid = player::authenticate(tx, req, settings_, now, true);
        const RunRow run = runOfReport(tx, economy_, uid, runId, reportId, chapterNo, stage, now);
        if (run.reply) {  // reported before: the same answer, nothing credited again
            data = nlohmann::json::parse(*run.reply);
            return;
        }
        auto chapterRow = tx.queryOne(
            "SELECT state, first_on FROM chapters WHERE uid = ? AND chapter = ?", {uid, chapterNo});
        auto stageRow = tx.queryOne(
            "SELECT is_on, level FROM stages WHERE uid = ? AND chapter = ? AND stage = ?",
            {uid, chapterNo, stage});
        if (!chapterRow || chapterRow->i(0) != 1 || !stageRow || stageRow->i(0) == 0)
            throw GameError(ret::kNotAllowed, "该关卡尚未开启");
        const std::string reason = "CheckpointOver:" + ch.key + ":" + std::to_string(stage);
        applyCommon(tx, economy_, uid, player::loadUser(tx, uid), run, *report, now, reason);
        int64_t gold = std::min<int64_t>(report->money, ch.stageMoneyCap);
        const bool won = report->checkLevel > 0;
        if (won && stageRow->i(1) == 0) gold += ch.firstWinMoney;  // first win of this stage
        if (gold > 0) player::adjust(tx, uid, "money", gold, reason, now);
        if (report->checkLevel > stageRow->i(1))
            tx.execLater("UPDATE stages SET level = ? WHERE uid = ? AND chapter = ? AND stage = ?",
                         {int64_t{report->checkLevel}, uid, chapterNo, stage});
        if (won && stage < ch.stages)
            tx.execLater("UPDATE stages SET is_on = 1 WHERE uid = ? AND chapter = ? AND stage = ?",
                         {uid, chapterNo, stage + 1});
        // Three stars on every stage of the chapter: its reward once, and its hero.
        int64_t reward = 0;
        auto full =
            tx.queryOne("SELECT COUNT(*) FROM stages WHERE uid = ? AND chapter = ? AND level >= 3",
                        {uid, chapterNo});
        if (full && full->i(0) == ch.stages && chapterRow->i(1) == 0) {
            tx.execLater("UPDATE chapters SET first_on = 1 WHERE uid = ? AND chapter = ?",
                         {uid, chapterNo});
            reward = ch.fullStarReward;
            if (reward > 0) player::adjust(tx, uid, "coin", reward, reason + ":full", now);
            if (ch.unlocksRole > 0)
                tx.execLater(
                    "UPDATE roles SET level = 1 WHERE uid = ? AND role_id = ? AND level < 1",
                    {uid, int64_t{ch.unlocksRole}});
        }
        player::UserRow after = player::loadUser(tx, uid);
        const player::Meat m = player::meatNow(economy_, after.meat, after.meatTime, now);
        data = {{"money", after.money},
                {"coin", after.coin},
                {"meat", m.meat},
                {"countdown", player::meatCountdown(economy_, m, now)},
                {"reward", reward},
                {"user_task", player::userTaskJson(tx, uid, utcDay(now))},
                {"checkpoint", player::checkpointJson(tx, economy_, uid)},
                {"role", player::rolesJson(tx, uid)}};
        closeRun(tx, run.id, data, now);
    });
    return Reply::ok(std::move(data));
}

Reply GameService::startRun(const Request& req) {
    // No bigCheck: an endless run. Otherwise a stage of a chapter.
    const std::string* big = req.find("bigCheck");
    const std::string* dailyText = req.find("daily");
    if (dailyText && *dailyText != "0" && *dailyText != "1")
        return Reply::error(ret::kBadRequest, desc::kBadRequest);
    const bool daily = dailyText && *dailyText == "1";
    if (daily && big && !big->empty()) return Reply::error(ret::kBadRequest, desc::kBadRequest);
    // The challenge of the day the run starts in is the one it plays, also across midnight.
    const int64_t startedAt = clock_.now();
    std::optional<Challenge> challenge;
    if (daily) challenge = challengeOfDay(utcDay(startedAt));
    int chapter = -1;
    int64_t stage = 0;
    if (big && !big->empty()) {
        chapter = economy_.chapterIndex(*big);
        auto small = req.integer("smallCheck");
        if (chapter < 0 || !small || *small < 1 || *small > economy_.chapters[chapter].stages)
            return Reply::error(ret::kBadRequest, desc::kBadRequest);
        stage = *small;
    }
    // The id the run's report will carry: a StartRun whose answer was lost is
    // answered again with the same run, and its report finds it.
    const std::string* reportId = req.find("report_id");
    if (reportId && !validReportId(*reportId))
        return Reply::error(ret::kBadRequest, desc::kBadRequest);
    nlohmann::json data;
    db_.transact(Database::Mode::Write, [&](Tx& tx) {
        const int64_t now = clock_.now();
        int64_t uid = player::authenticate(tx, req, settings_, now, true);
        std::optional<int64_t> known;
        if (reportId) {
            auto r = tx.queryOne(
                "SELECT run_id, chapter, stage, reply FROM runs WHERE uid = ? AND report_id = ?",
                {uid, *reportId});
            if (r && (r->i(1) != chapter + 1 || r->i(2) != stage || !r->isNull(3)))
                throw GameError(ret::kBadRequest, "本局不存在");
            if (r) known = r->i(0);
        }
        if (known) {
            // Started before: nothing charged again.
        } else if (chapter >= 0) {
            auto open = tx.queryOne(
                "SELECT s.is_on, c.state FROM stages s JOIN chapters c ON c.uid = s.uid AND"
                " c.chapter = s.chapter WHERE s.uid = ? AND s.chapter = ? AND s.stage = ?",
                {uid, int64_t{chapter + 1}, stage});
            if (!open || open->i(0) == 0 || open->i(1) != 1)
                throw GameError(ret::kNotAllowed, "该关卡尚未开启");
        } else {
            payEndlessMeat(tx, economy_, uid, now, "StartRun");
        }
        if (!known) {
            // The first daily run of a player's day is the scored attempt; later ones are
            // practice.
            bool first = false;
            Value dailyDay = nullptr;
            if (challenge) {
                dailyDay = challenge->day;
                first = !tx.queryOne(
                    "SELECT run_id FROM runs WHERE uid = ? AND daily_day = ? AND scored = 1",
                    {uid, challenge->day});
            }
            auto r = tx.queryOne(
                "INSERT INTO runs (uid, chapter, stage, started_at, report_id, daily_day, scored)"
                " VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING run_id",
                {uid, int64_t{chapter + 1}, stage, now,
                 reportId ? Value{*reportId} : Value{nullptr}, dailyDay, int64_t{first ? 1 : 0}});
            known = r->i(0);
        }
        // What the run plays, also when this StartRun is answered again: its own day's
        // challenge. A daily StartRun answered with a run that is not daily is refused.
        bool scored = false;
        if (challenge) {
            auto r = tx.queryOne("SELECT daily_day, scored FROM runs WHERE run_id = ?", {*known});
            if (!r || r->isNull(0)) throw GameError(ret::kBadRequest, "本局不存在");
            if (r->i(0) != challenge->day) challenge = challengeOfDay(r->i(0));  // key cached
            scored = r->i(1) == 1;
        }
        player::UserRow u = player::loadUser(tx, uid);
        const player::Meat m = player::meatNow(economy_, u.meat, u.meatTime, now);
        data = {{"run_id", *known},
                {"coin", u.coin},
                {"meat", m.meat},
                {"countdown", player::meatCountdown(economy_, m, now)},
                {"cooling_time", economy_.meatRefillSeconds}};
        if (challenge)
            data["daily"] = {{"day", challenge->day},
                             {"theme", challenge->theme},
                             {"sequence", challenge->sequence},
                             {"seed", static_cast<int64_t>(challenge->seed)},
                             {"scored", scored ? 1 : 0}};
    });
    return Reply::ok(std::move(data));
}

Reply GameService::revive(const Request& req) {
    // `count` is the revive's number in its run (1 for the first): a repeated request for a
    // revive already paid is answered again without charging.
    const auto runId = req.integer("run_id");
    const auto count = req.integer("count");
    if (!runId || !count || *count < 1) return Reply::error(ret::kBadRequest, desc::kBadRequest);
    nlohmann::json data;
    db_.transact(Database::Mode::Write, [&](Tx& tx) {
        const int64_t now = clock_.now();
        int64_t uid = player::authenticate(tx, req, settings_, now, true);
        const RunRow run = loadRun(tx, uid, *runId);
        if (run.reply) throw GameError(ret::kNotAllowed, "本局已结束");
        if (*count > run.revives + 1) throw GameError(ret::kBadRequest, desc::kBadRequest);
        if (*count == run.revives + 1) {
            player::adjust(tx, uid, "coin", -economy_.revivePrice,
                           "Revive:" + std::to_string(run.id), now);
            tx.execLater("UPDATE runs SET revives = ? WHERE run_id = ?", {int64_t{*count}, run.id});
        }
        data = {{"coin", player::loadUser(tx, uid).coin},
                {"resurrection", std::max<int64_t>(run.revives, *count)}};
    });
    return Reply::ok(std::move(data));
}

}  // namespace lumba::server
