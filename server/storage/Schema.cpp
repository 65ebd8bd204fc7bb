#include "server/storage/Schema.h"

namespace lumba::server::storage {
namespace {

// {{AUTO}} becomes the backend's auto-increment primary key.
const std::vector<std::vector<std::string>> kMigrations = {
    // 1: accounts, profile, progress, ranking, payments and the ledger.
    {
        "CREATE TABLE users ("
        " uid {{AUTO}},"
        " user_name TEXT NOT NULL UNIQUE,"
        " password_hash TEXT NOT NULL,"
        " platform INTEGER NOT NULL DEFAULT 0,"
        " name TEXT NOT NULL,"
        " head_id INTEGER NOT NULL DEFAULT 0,"
        " sex INTEGER NOT NULL DEFAULT 0,"
        " coin BIGINT NOT NULL CHECK (coin >= 0),"
        " money BIGINT NOT NULL CHECK (money >= 0),"
        " meat INTEGER NOT NULL CHECK (meat >= 0),"
        " meat_time BIGINT NOT NULL,"
        " now_use_role INTEGER NOT NULL,"
        " now_use_pet INTEGER NOT NULL,"
        " best_fraction BIGINT NOT NULL DEFAULT 0,"
        " reward_day BIGINT NOT NULL DEFAULT -1,"
        " reward_index INTEGER NOT NULL DEFAULT 0,"
        " created_at BIGINT NOT NULL)",
        "CREATE TABLE sessions (uid BIGINT PRIMARY KEY, key_hash TEXT NOT NULL,"
        " created_at BIGINT NOT NULL, last_seen BIGINT NOT NULL)",
        "CREATE TABLE goods (uid BIGINT NOT NULL, good_id INTEGER NOT NULL,"
        " number BIGINT NOT NULL CHECK (number >= 0), PRIMARY KEY (uid, good_id))",
        "CREATE TABLE roles (uid BIGINT NOT NULL, role_id INTEGER NOT NULL,"
        " level INTEGER NOT NULL, PRIMARY KEY (uid, role_id))",
        "CREATE TABLE pets (uid BIGINT NOT NULL, pet_id INTEGER NOT NULL,"
        " level INTEGER NOT NULL, PRIMARY KEY (uid, pet_id))",
        "CREATE TABLE chapters (uid BIGINT NOT NULL, chapter INTEGER NOT NULL,"
        " state INTEGER NOT NULL, first_on INTEGER NOT NULL, PRIMARY KEY (uid, chapter))",
        "CREATE TABLE stages (uid BIGINT NOT NULL, chapter INTEGER NOT NULL, stage INTEGER NOT "
        "NULL,"
        " is_on INTEGER NOT NULL, level INTEGER NOT NULL, PRIMARY KEY (uid, chapter, stage))",
        "CREATE TABLE tasks (uid BIGINT NOT NULL, day BIGINT NOT NULL, slot INTEGER NOT NULL,"
        " task_id INTEGER NOT NULL, current_n BIGINT NOT NULL, state INTEGER NOT NULL,"
        " isget INTEGER NOT NULL, PRIMARY KEY (uid, day, slot))",
        "CREATE TABLE rank_scores (period BIGINT NOT NULL, uid BIGINT NOT NULL,"
        " score BIGINT NOT NULL, at BIGINT NOT NULL, PRIMARY KEY (period, uid))",
        "CREATE INDEX rank_scores_order ON rank_scores (period, score DESC, at, uid)",
        "CREATE TABLE rank_claims (uid BIGINT NOT NULL, period BIGINT NOT NULL,"
        " PRIMARY KEY (uid, period))",
        "CREATE TABLE payments (txn TEXT PRIMARY KEY, uid BIGINT NOT NULL, good_id INTEGER NOT "
        "NULL,"
        " number INTEGER NOT NULL, status TEXT NOT NULL, created_at BIGINT NOT NULL,"
        " consumed_at BIGINT)",
        "CREATE INDEX payments_pending ON payments (uid, status, good_id, created_at)",
        "CREATE TABLE ledger (id {{AUTO}}, uid BIGINT NOT NULL, at BIGINT NOT NULL,"
        " currency TEXT NOT NULL, delta BIGINT NOT NULL, balance BIGINT NOT NULL,"
        " reason TEXT NOT NULL)",
        "CREATE INDEX ledger_uid ON ledger (uid, id)",
    },
    // 2: runs handed out at their start. A run's report is credited once: the reply it got is
    // kept and given again to a repeated report. `revives` counts the revives already paid.
    {
        "CREATE TABLE runs (run_id {{AUTO}}, uid BIGINT NOT NULL, chapter INTEGER NOT NULL,"
        " stage INTEGER NOT NULL, started_at BIGINT NOT NULL,"
        " revives INTEGER NOT NULL DEFAULT 0, reported_at BIGINT, reply TEXT)",
        "CREATE INDEX runs_uid ON runs (uid, run_id)",
    },
    // 3: the id the game gives each report (128 random bits, hex). A report is credited once
    // per id too, which lets a run played without a connection be started and reported by its
    // report alone.
    {
        "ALTER TABLE runs ADD COLUMN report_id TEXT",
        "CREATE UNIQUE INDEX runs_report ON runs (uid, report_id)",
    },
    // 4: the daily challenge. A daily run keeps its day; the first of a player's day is the
    // scored one (at most one per player and day). Its score counts once its replay has been
    // re-played to the same score. `server_values` keeps the challenge key when no operator
    // setting names one.
    {
        "ALTER TABLE runs ADD COLUMN daily_day BIGINT",
        "ALTER TABLE runs ADD COLUMN scored INTEGER NOT NULL DEFAULT 0",
        "CREATE UNIQUE INDEX runs_daily_scored ON runs (uid, daily_day) WHERE scored = 1",
        "CREATE TABLE daily_scores (day BIGINT NOT NULL, uid BIGINT NOT NULL,"
        " run_id BIGINT NOT NULL UNIQUE, score BIGINT NOT NULL, at BIGINT NOT NULL,"
        " assists INTEGER NOT NULL, replay TEXT NOT NULL, PRIMARY KEY (day, uid))",
        "CREATE INDEX daily_scores_order ON daily_scores (day, score DESC, at, uid)",
        "CREATE TABLE server_values (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
        // A scored run's replay, uploaded in parts before its report (a request line is
        // short); removed when the report is credited.
        "CREATE TABLE replay_parts (run_id BIGINT NOT NULL, part INTEGER NOT NULL,"
        " parts INTEGER NOT NULL, data TEXT NOT NULL, PRIMARY KEY (run_id, part))",
    },
};

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
        s.replace(pos, from.size(), to);
    return s;
}

}  // namespace

std::vector<std::vector<std::string>> migrations(const std::string& backend) {
    const std::string autoKey =
        backend == "sqlite" ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGSERIAL PRIMARY KEY";
    std::vector<std::vector<std::string>> out;
    for (const auto& m : kMigrations) {
        std::vector<std::string> stmts;
        for (const auto& s : m) stmts.push_back(replaceAll(s, "{{AUTO}}", autoKey));
        out.push_back(std::move(stmts));
    }
    return out;
}

}  // namespace lumba::server::storage
