// GameOver and CheckpointOver: the run reports. The game's numbers are claims; the server
// credits only what they can earn: gold clamped to what the score (or the stage) can give,
// goods counts only lowered, meat only lowered, revives paid, stars only raised.
#include <algorithm>
#include <cmath>

#include "server/core/Clock.h"
#include "server/core/Errors.h"
#include "server/game/GameService.h"
#include "server/game/Player.h"
#include "server/game/RunReport.h"

namespace lumba::server {

using storage::Database;
using storage::Tx;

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

// The parts both reports share: goods used, meat spent, revives paid, task progress.
// `u` is the player's row as loaded at the start of the transaction.
void applyCommon(Tx& tx, const Economy& eco, int64_t uid, const player::UserRow& u,
                 const RunReport& r, int64_t now, const std::string& reason) {
    if (!r.goods.empty()) {
        int64_t have[12] = {};
        for (const auto& row : tx.query("SELECT good_id, number FROM goods WHERE uid = ?", {uid}))
            if (row.i(0) >= 1 && row.i(0) <= 11) have[row.i(0)] = row.i(1);
        for (const GoodCount& g : r.goods)
            if (g.number < have[g.goodId])
                player::adjustGood(tx, uid, g.goodId, g.number - have[g.goodId], reason, now);
    }
    if (r.resurrection > 0)
        player::adjust(tx, uid, "coin", -r.resurrection * eco.revivePrice, reason + ":revive", now);
    if (r.meat < player::meatNow(eco, u.meat, u.meatTime, now).meat)
        player::setMeat(tx, eco, uid, r.meat, reason, now);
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
    if (!report) return Reply::error(ret::kBadRequest, desc::kBadRequest);
    nlohmann::json data;
    db_.transact(Database::Mode::Write, [&](Tx& tx) {
        const int64_t now = clock_.now();
        int64_t uid = player::authenticate(tx, req, settings_, now, true);
        player::UserRow u = player::loadUser(tx, uid);
        const int64_t fraction = std::min<int64_t>(report->fraction, economy_.maxFraction);
        applyCommon(tx, economy_, uid, u, *report, now, "GameOver");
        int64_t gold = std::min<int64_t>(
            report->money, goldCap(fraction, player::roleLevel(tx, uid, static_cast<int>(u.role))));
        const int64_t money =
            gold > 0 ? player::adjust(tx, uid, "money", gold, "GameOver", now) : u.money;
        if (fraction > u.best)
            tx.exec("UPDATE users SET best_fraction = ? WHERE uid = ?", {fraction, uid});
        // The period's ranking keeps the best score (and when it was first reached).
        const int64_t period = player::rankPeriod(economy_, now);
        auto mine = tx.queryOne("SELECT score FROM rank_scores WHERE period = ? AND uid = ?",
                                {period, uid});
        if (!mine)
            tx.exec("INSERT INTO rank_scores (period, uid, score, at) VALUES (?, ?, ?, ?)",
                    {period, uid, fraction, now});
        else if (fraction > mine->i(0))
            tx.exec("UPDATE rank_scores SET score = ?, at = ? WHERE period = ? AND uid = ?",
                    {fraction, now, period, uid});
        data = {{"fraction_history_high", std::max(u.best, fraction)},
                {"money", money},
                {"user_task", player::userTaskJson(tx, uid, utcDay(now))}};
    });
    return Reply::ok(std::move(data));
}

Reply GameService::checkpointOver(const Request& req) {
    const std::string* param = req.find("param");
    auto report = param ? parseRunReport(*param, true) : std::nullopt;
    if (!report) return Reply::error(ret::kBadRequest, desc::kBadRequest);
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
        auto chapterRow = tx.queryOne(
            "SELECT state, first_on FROM chapters WHERE uid = ? AND chapter = ?", {uid, chapterNo});
        auto stageRow = tx.queryOne(
            "SELECT is_on, level FROM stages WHERE uid = ? AND chapter = ? AND stage = ?",
            {uid, chapterNo, stage});
        if (!chapterRow || chapterRow->i(0) != 1 || !stageRow || stageRow->i(0) == 0)
            throw GameError(ret::kNotAllowed, "该关卡尚未开启");
        const std::string reason = "CheckpointOver:" + ch.key + ":" + std::to_string(stage);
        applyCommon(tx, economy_, uid, player::loadUser(tx, uid), *report, now, reason);
        int64_t gold = std::min<int64_t>(report->money, ch.stageMoneyCap);
        const bool won = report->checkLevel > 0;
        if (won && stageRow->i(1) == 0) gold += ch.firstWinMoney;  // first win of this stage
        if (gold > 0) player::adjust(tx, uid, "money", gold, reason, now);
        if (report->checkLevel > stageRow->i(1))
            tx.exec("UPDATE stages SET level = ? WHERE uid = ? AND chapter = ? AND stage = ?",
                    {int64_t{report->checkLevel}, uid, chapterNo, stage});
        if (won && stage < ch.stages)
            tx.exec("UPDATE stages SET is_on = 1 WHERE uid = ? AND chapter = ? AND stage = ?",
                    {uid, chapterNo, stage + 1});
        // Three stars on every stage of the chapter: its reward once, and its hero.
        int64_t reward = 0;
        auto full =
            tx.queryOne("SELECT COUNT(*) FROM stages WHERE uid = ? AND chapter = ? AND level >= 3",
                        {uid, chapterNo});
        if (full && full->i(0) == ch.stages && chapterRow->i(1) == 0) {
            tx.exec("UPDATE chapters SET first_on = 1 WHERE uid = ? AND chapter = ?",
                    {uid, chapterNo});
            reward = ch.fullStarReward;
            if (reward > 0) player::adjust(tx, uid, "coin", reward, reason + ":full", now);
            if (ch.unlocksRole > 0)
                tx.exec("UPDATE roles SET level = 1 WHERE uid = ? AND role_id = ? AND level < 1",
                        {uid, int64_t{ch.unlocksRole}});
        }
        player::UserRow after = player::loadUser(tx, uid);
        data = {{"money", after.money},
                {"coin", after.coin},
                {"reward", reward},
                {"user_task", player::userTaskJson(tx, uid, utcDay(now))},
                {"checkpoint", player::checkpointJson(tx, economy_, uid)},
                {"role", player::rolesJson(tx, uid)}};
    });
    return Reply::ok(std::move(data));
}

}  // namespace lumba::server
