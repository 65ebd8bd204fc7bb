/*
 * Reads and changes one player's rows inside a transaction the caller has opened, and builds the
 * JSON pieces of the replies from them. A request first proves its session through authenticate(),
 * or through viewPlayer() when one read is enough; the other functions take the uid as given and
 * check no key. Coin, money, goods and meat change together with a ledger row that holds the new
 * balance. The caller passes in the time, so all steps of a request can share one instant. Writes
 * that need no result are queued with execLater, and later statements here count on seeing them.
 */
#include "server/game/Player.h"

#include <algorithm>

#include "server/auth/SessionKeys.h"
#include "server/core/Clock.h"
#include "server/core/Errors.h"

namespace lumba::server::player {

namespace {
// A session last seen at 1000 is not due at 1059 and is due at 1060, so frequent requests cost at
// most about one write a minute. The stored last_seen may therefore lag behind the real last
// request by almost this long.
constexpr int64_t kTouchEvery = 60;  // seconds between idle-timer writes of one session

// Every failed check ends in the same error, so the reply does not tell which one failed. Being
// noreturn, it lets callers use the checked value right after the test.
[[noreturn]] void sessionError() {
    throw GameError(ret::kSession, desc::kSession);
}

// The request's uid and skey, or the session error when they cannot name a session.
int64_t requestedUid(const Request& req) {
    auto uid = req.integer("uid");
    const std::string* key = req.find("skey");
    // Runs before any SQL. The length limit bounds the work of the digest, and a uid that is not a
    // plain number arrives here as nullopt.
    if (!uid || *uid <= 0 || !key || key->empty() || key->size() > 128) sessionError();
    return *uid;
}

// Checks the request's key against the session columns (key_hash, created_at, last_seen)
// starting at `c`; returns whether the idle timer is due for a write.
bool checkSession(const Request& req, const Settings& s, int64_t now, const storage::Row& row,
                  size_t c) {
    // The find() result is dereferenced unchecked, so requestedUid() must have accepted the same
    // request first; both callers do that. The table holds a digest, so the request's key is
    // digested before the comparison.
    if (!sameDigest(row.s(c), sessionKeyDigest(*req.find("skey")))) sessionError();
    // Two separate limits: the age since created_at, which use does not extend, and the time since
    // last_seen, which touchSession() moves forward. A session exactly at a limit still passes.
    if (now - row.i(c + 1) > s.sessionMaxSeconds || now - row.i(c + 2) > s.sessionIdleSeconds)
        sessionError();
    return now - row.i(c + 2) >= kTouchEvery;
}

// The order is a contract with userFromRow(), which reads by position. viewPlayer() also counts on
// there being 13 columns: 3 session columns before them put the product at index 16. The names
// need the users table aliased as u.
constexpr const char* kUserColumns =
    "u.uid, u.name, u.head_id, u.sex, u.coin, u.money, u.meat, u.meat_time, u.now_use_role,"
    " u.now_use_pet, u.best_fraction, u.reward_day, u.reward_index";

// `c` is the index of u.uid in the row: 0 for loadUser(), 3 for viewPlayer(), where the session
// columns come first.
UserRow userFromRow(const storage::Row& r, size_t c) {
    UserRow u;
    u.uid = r.i(c);
    u.name = r.s(c + 1);
    u.headId = r.i(c + 2);
    u.sex = r.i(c + 3);
    u.coin = r.i(c + 4);
    u.money = r.i(c + 5);
    u.meat = r.i(c + 6);
    u.meatTime = r.i(c + 7);
    u.role = r.i(c + 8);
    u.pet = r.i(c + 9);
    u.best = r.i(c + 10);
    u.rewardDay = r.i(c + 11);
    u.rewardIndex = r.i(c + 12);
    return u;
}

// Counts of confirmed payments by product, from (good_id, count) pairs.
json paymentsJson(const Economy& eco, const std::vector<std::pair<int64_t, int64_t>>& counts) {
    int64_t gift = 0, bucket = 0, packs = 0;
    for (const auto& [goodId, n] : counts) {
        // The first match wins, so a product is counted in one group only. Products that match
        // none of the three tests are left out of the reply.
        if (goodId == eco.giftPackGoodId)
            gift += n;
        else if (goodId == 3)
            bucket += n;
        else if (eco.diamondPack(static_cast<int>(goodId)))
            packs += n;
    }
    // Filled in place: an initializer list would build and copy every pair first.
    json out = json::object();
    // All three keys are present even at 0. The result must stay an object: heartBeat() takes it
    // by object reference and moves its entries into its own reply.
    auto& fields = out.get_ref<json::object_t&>();
    fields.emplace("giftpacks", gift);
    fields.emplace("bucket", bucket);
    fields.emplace("coinpacks", packs);
    return out;
}

}  // namespace

int64_t authenticate(Tx& tx, const Request& req, const Settings& s, int64_t now, bool write,
                     bool* touchDue) {
    // Rejects a malformed request before a lock is taken or a row is read.
    const int64_t uid = requestedUid(req);
    const char* kSession = "SELECT key_hash, created_at, last_seen FROM sessions WHERE uid = ?";
    std::optional<storage::Row> row;
    if (write) {
        // The session is read after the lock is held (so it is the latest), yet both go out
        // at once.
        auto both = tx.queryEach(
            {{"SELECT uid FROM users WHERE uid = ? FOR UPDATE", {uid}}, {kSession, {uid}}});
        // No users row means nothing was locked, so the request stops here instead of going on
        // unserialized.
        if (both[0].empty()) sessionError();
        if (!both[1].empty()) row = std::move(both[1].front());
    } else {
        // A read takes no lock and leaves last_seen alone; the caller learns through touchDue that
        // a write is wanted.
        row = tx.queryOne(kSession, {uid});
    }
    if (!row) sessionError();
    const bool due = checkSession(req, s, now, *row, 0);
    // Set before the write below, so a writing caller sees true even though its timer is refreshed
    // in this same call.
    if (touchDue) *touchDue = due;
    if (write && due) touchSession(tx, uid, now);
    return uid;
}

PlayerView viewPlayer(Tx& tx, const Economy& eco, const Request& req, const Settings& s,
                      int64_t now) {
    const int64_t uid = requestedUid(req);
    // One row per product with confirmed payments (one with a null product and a count of 0
    // when there is none). The payments are joined and grouped in place, along their index:
    // a grouped subquery joined instead would be built as a temporary table on every call
    // (twice the work of the whole statement on SQLite). Grouping by both keys keeps the
    // session's and the player's columns valid outside an aggregate on PostgreSQL.
    static const std::string kSql =
        std::string("SELECT s.key_hash, s.created_at, s.last_seen, ") + kUserColumns +
        ", p.good_id, COUNT(p.good_id) FROM sessions s JOIN users u ON u.uid = s.uid"
        " LEFT JOIN payments p ON p.uid = s.uid AND p.status = 'confirmed'"
        " WHERE s.uid = ? GROUP BY s.uid, u.uid, p.good_id";
    const auto rows = tx.query(kSql, {uid});
    // The inner join gives no row when either the session or the user is missing, and both cases
    // count as a session error.
    if (rows.empty()) sessionError();
    PlayerView v;
    v.uid = uid;
    // Session and user columns repeat in every row of the group, so the first row is enough for
    // both. Only the last two columns differ from row to row.
    v.touchDue = checkSession(req, s, now, rows.front(), 0);
    v.user = userFromRow(rows.front(), 3);
    std::vector<std::pair<int64_t, int64_t>> counts;
    for (const auto& r : rows)
        if (!r.isNull(16)) counts.emplace_back(r.i(16), r.i(17));
    v.payments = paymentsJson(eco, counts);
    return v;
}

// Restarts the idle limit only, and checks nothing itself; the session must already have been
// verified.
void touchSession(Tx& tx, int64_t uid, int64_t now) {
    tx.execLater("UPDATE sessions SET last_seen = ? WHERE uid = ?", {now, uid});
}

// Gives the row as stored. Its meat does not include refills that have fallen due since meatTime;
// pass both through meatNow() to get the current count.
UserRow loadUser(Tx& tx, int64_t uid) {
    auto r =
        tx.queryOne(std::string("SELECT ") + kUserColumns + " FROM users u WHERE uid = ?", {uid});
    if (!r) throw GameError(ret::kSession, desc::kSession);
    return userFromRow(*r, 0);
}

// Only records: the caller makes the balance change itself and passes the balance after it.
static void ledger(Tx& tx, int64_t uid, const std::string& currency, int64_t delta, int64_t balance,
                   const std::string& reason, int64_t now) {
    tx.execLater(
        "INSERT INTO ledger (uid, at, currency, delta, balance, reason) VALUES (?, ?, ?, ?, ?, ?)",
        {uid, now, currency, delta, balance, reason});
}

int64_t adjust(Tx& tx, int64_t uid, const std::string& currency, int64_t delta,
               const std::string& reason, int64_t now) {
    const bool coin = currency == "coin";
    // The name is pasted into the SQL text, so it comes from these two constants and not from the
    // argument. Any currency other than "coin" is treated as money.
    const std::string col = coin ? "coin" : "money";  // fixed column names only
    // A zero change writes neither the balance nor a ledger row, and returns the balance as it
    // stands.
    if (delta == 0) return coin ? loadUser(tx, uid).coin : loadUser(tx, uid).money;
    // Test and change are one statement, so no other write can slip between them. With 50 coins
    // and a delta of -80, 50 - 80 >= 0 is false, no row comes back and the error below is thrown.
    // An unknown uid ends the same way.
    auto r = tx.queryOne("UPDATE users SET " + col + " = " + col + " + ? WHERE uid = ? AND " + col +
                             " + ? >= 0 RETURNING " + col,
                         {delta, uid, delta});
    if (!r) {
        if (coin) throw GameError(ret::kNoCoin, desc::kNoCoin);
        throw GameError(ret::kNoMoney, desc::kNoMoney);
    }
    ledger(tx, uid, col, delta, r->i(0), reason, now);
    return r->i(0);
}

int64_t adjustGood(Tx& tx, int64_t uid, int goodId, int64_t delta, const std::string& reason,
                   int64_t now) {
    if (delta == 0) {
        auto r = tx.queryOne("SELECT number FROM goods WHERE uid = ? AND good_id = ?",
                             {uid, int64_t{goodId}});
        // A player without a row for this good counts as having none.
        return r ? r->i(0) : 0;
    }
    // Updates an existing row and never inserts one, so the row must be there even for a credit;
    // createPlayer() makes them for goods 1 to 11.
    auto r = tx.queryOne(
        "UPDATE goods SET number = number + ? WHERE uid = ? AND good_id = ? AND number + ? >= 0"
        " RETURNING number",
        {delta, uid, int64_t{goodId}, delta});
    if (!r) throw GameError(ret::kBadRequest, "道具数量不足");
    ledger(tx, uid, "good:" + std::to_string(goodId), delta, r->i(0), reason, now);
    return r->i(0);
}

void pay(Tx& tx, int64_t uid, Currency currency, int64_t price, const std::string& reason,
         int64_t now) {
    // A free item leaves no ledger row, and a negative price cannot turn into a credit through the
    // minus sign below.
    if (price <= 0) return;
    adjust(tx, uid, currency == Currency::Coin ? "coin" : "money", -price, reason, now);
}

// Pure arithmetic, nothing is stored. With a cap of 30 and 300 seconds per refill, 10 meat at time
// 1000 becomes 12 at 1700, and the time moves to 1600, so the 100 seconds already waited still
// count.
Meat meatNow(const Economy& eco, int64_t meat, int64_t time, int64_t now) {
    Meat m{meat, time};
    // Meat may lie above the cap, since setMeat() allows up to meatMax; it is then neither
    // refilled nor cut back.
    if (m.meat >= eco.meatCap) return m;
    if (now < m.time) m.time = now;  // the clock went back: restart the period
    int64_t periods = (now - m.time) / eco.meatRefillSeconds;
    if (periods <= 0) return m;
    int64_t room = eco.meatCap - m.meat;
    // With room for 5, both 5 and 9 due periods end at the cap. The surplus is dropped and the
    // time set to now, because no period runs while the meat is full.
    if (periods >= room) {
        m.meat = eco.meatCap;
        m.time = now;
    } else {
        m.meat += periods;
        m.time += periods * eco.meatRefillSeconds;
    }
    return m;
}

int64_t meatCountdown(const Economy& eco, const Meat& m, int64_t now) {
    if (m.meat >= eco.meatCap) return eco.meatRefillSeconds;
    // Expects `m` from meatNow() with the same `now`, so less than one period has passed. For a
    // 300-second period started at 1600, the answer at 1700 is 200.
    return std::max<int64_t>(1, eco.meatRefillSeconds - (now - m.time));
}

// Reads the row and later writes absolute values, so two runs for one player must not overlap; the
// row lock taken by authenticate() in a write transaction ensures this.
int64_t setMeat(Tx& tx, const Economy& eco, int64_t uid, int64_t value, const std::string& reason,
                int64_t now) {
    UserRow u = loadUser(tx, uid);
    Meat m = meatNow(eco, u.meat, u.meatTime, now);
    // The refill gets its own ledger row before the requested change. With 28 stored, a cap of 30
    // and three periods due, setting 25 logs +2 to 30 and then -5 to 25.
    if (m.meat != u.meat) ledger(tx, uid, "meat", m.meat - u.meat, m.meat, "refill", now);
    int64_t target = std::clamp<int64_t>(value, 0, eco.meatMax);
    // Falling below the cap starts a refill period now.
    if (m.meat >= eco.meatCap && target < eco.meatCap) m.time = now;
    if (target != m.meat) ledger(tx, uid, "meat", target - m.meat, target, reason, now);
    // Compares with the stored row, not the refilled one. If 10 became 11 by a refill and is set
    // back to 10, the meat matches but the time has moved; without the write the same refill would
    // be counted again.
    if (target != u.meat || m.time != u.meatTime)
        tx.execLater("UPDATE users SET meat = ?, meat_time = ? WHERE uid = ?",
                     {target, m.time, uid});
    return target;
}

void ensureTasks(Tx& tx, const Economy& eco, int64_t uid, int64_t day) {
    // One row is taken as proof of the whole set, so a changed pool does not alter a day already
    // drawn.
    if (tx.queryOne("SELECT slot FROM tasks WHERE uid = ? AND day = ? LIMIT 1", {uid, day})) return;
    // A small deterministic shuffle per player and day: the same draw whenever it is made.
    std::vector<const TaskDef*> pool;
    for (const TaskDef& t : eco.taskPool) pool.push_back(&t);
    // Multiplication binds before the xor, so the uid is spread over all bits and then mixed with
    // the day. Unsigned overflow wraps by definition, which keeps the draw identical on every
    // platform.
    uint64_t seed = static_cast<uint64_t>(uid) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(day);
    // Fisher-Yates from the end: each position swaps with one at or before it. The index uses the
    // high bits because the low bits of such a generator repeat after short cycles.
    for (size_t i = pool.size(); i > 1; --i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        std::swap(pool[i - 1], pool[(seed >> 33) % i]);
    }
    // Takes the first tasksPerDay entries of the shuffled pool, so the pool must hold at least
    // that many. New rows start open, with state 1 and no progress.
    for (int slot = 0; slot < eco.tasksPerDay; ++slot)
        tx.execLater(
            "INSERT INTO tasks (uid, day, slot, task_id, current_n, state, isget)"
            " VALUES (?, ?, ?, ?, 0, 1, 0)",
            {uid, day, int64_t{slot}, int64_t{pool[slot]->taskId}});
    // Yesterday's and older tasks are no longer read.
    tx.execLater("DELETE FROM tasks WHERE uid = ? AND day < ?", {uid, day - 1});
}

// Creates nothing: without ensureTasks() for this day the list is empty. Texts, targets and
// rewards come from the current economy, only the progress from the row.
json dailyTasksJson(Tx& tx, const Economy& eco, int64_t uid, int64_t day) {
    json out = json::array();
    for (const auto& r : tx.query("SELECT task_id, current_n, state, isget FROM tasks"
                                  " WHERE uid = ? AND day = ? ORDER BY slot",
                                  {uid, day})) {
        const TaskDef* t = eco.task(static_cast<int>(r.i(0)));
        if (!t) continue;  // a task the operator removed from the pool
        out.push_back({{"content", t->content},
                       {"current_n", r.i(1)},
                       {"isget", r.i(3)},
                       {"judged_field", t->judgedField},
                       {"need_n", t->needN},
                       {"reward", t->reward},
                       {"state", r.i(2)},
                       {"sta_methods", t->staMethods},
                       {"task_id", t->taskId}});
    }
    return out;
}

// Needs no task definition, so a task removed from the pool still appears here, unlike in
// dailyTasksJson().
json userTaskJson(Tx& tx, int64_t uid, int64_t day) {
    json out = json::object();
    for (const auto& r : tx.query("SELECT task_id, current_n, state, isget FROM tasks"
                                  " WHERE uid = ? AND day = ? ORDER BY slot",
                                  {uid, day}))
        out[std::to_string(r.i(0))] = {{"current_n", r.i(1)}, {"state", r.i(2)}, {"isget", r.i(3)}};
    return out;
}

void applyTaskProgress(Tx& tx, const Economy& eco, int64_t uid, int64_t day, const json& tasks) {
    ensureTasks(tx, eco, uid, day);
    for (const json& t : tasks) {
        // at() and get() throw when a field is missing or has the wrong type, which ends the whole
        // call, not just this entry.
        int64_t taskId = t.at("task_id").get<int64_t>();
        int64_t reported = t.at("current_n").get<int64_t>();
        const TaskDef* def = eco.task(static_cast<int>(taskId));
        if (!def) continue;
        auto r = tx.queryOne(
            "SELECT slot, current_n, state FROM tasks"
            " WHERE uid = ? AND day = ? AND task_id = ?",
            {uid, day, taskId});
        if (!r || r->i(2) == 0) continue;  // not today's task, or already finished
        // With a target of 10 and 4 stored, a report of 2 stays at 4 and is skipped, 7 is stored
        // as 7, and 50 becomes 10 and finishes the task.
        int64_t progress = std::clamp<int64_t>(reported, r->i(1), def->needN);
        if (progress == r->i(1)) continue;
        // Finishing sets state to 0 and isget to 1 in the same update; the state test above then
        // keeps later reports from touching the row.
        bool done = progress >= def->needN;
        tx.execLater(
            "UPDATE tasks SET current_n = ?, state = ?, isget = ? WHERE uid = ? AND day = ?"
            " AND slot = ?",
            {progress, int64_t{done ? 0 : 1}, int64_t{done ? 1 : 0}, uid, day, r->i(0)});
    }
}

json userGoodsJson(Tx& tx, int64_t uid) {
    json out = json::array();
    for (const auto& r :
         tx.query("SELECT good_id, number FROM goods WHERE uid = ? ORDER BY good_id", {uid}))
        out.push_back({{"good_id", r.i(0)}, {"number", r.i(1)}});
    return out;
}

// Lists stored rows as they are, including roles at level 0, which roleLevel() callers treat as
// not owned.
json rolesJson(Tx& tx, int64_t uid) {
    json out = json::array();
    for (const auto& r :
         tx.query("SELECT role_id, level FROM roles WHERE uid = ? ORDER BY role_id", {uid}))
        out.push_back({{"role_id", r.i(0)}, {"level", r.i(1)}});
    return out;
}

// stars_level comes from the economy by pet id; it is not stored for the player.
json petsJson(Tx& tx, const Economy& eco, int64_t uid) {
    json out = json::array();
    for (const auto& r :
         tx.query("SELECT pet_id, level FROM pets WHERE uid = ? ORDER BY pet_id", {uid}))
        out.push_back({{"pet_id", r.i(0)},
                       {"level", r.i(1)},
                       {"stars_level", eco.petGrade(static_cast<int>(r.i(0)))}});
    return out;
}

json checkpointJson(Tx& tx, const Economy& eco, int64_t uid) {
    json out = json::object();
    // Both tables are read once for the player and matched in memory, which avoids a query for
    // each chapter.
    auto chapters = tx.query(
        "SELECT chapter, state, first_on FROM chapters WHERE uid = ?"
        " ORDER BY chapter",
        {uid});
    auto stages = tx.query(
        "SELECT chapter, stage, is_on, level FROM stages WHERE uid = ?"
        " ORDER BY chapter, stage",
        {uid});
    // The economy counts chapters from 0 and the tables from 1, hence the + 1 in the comparisons
    // below.
    for (size_t c = 0; c < eco.chapters.size(); ++c) {
        const Chapter& ch = eco.chapters[c];
        json small = json::object();
        // Every stage gets a closed entry first, so one without a row still appears. Rows outside
        // 1..stages are ignored and add no keys.
        for (int s = 1; s <= ch.stages; ++s) small[std::to_string(s)] = {{"isOn", 0}, {"level", 0}};
        for (const auto& r : stages)
            if (r.i(0) == static_cast<int64_t>(c) + 1 && r.i(1) >= 1 && r.i(1) <= ch.stages)
                small[std::to_string(r.i(1))] = {{"isOn", r.i(2)}, {"level", r.i(3)}};
        int64_t state = 0, firstOn = 0;
        for (const auto& r : chapters)
            if (r.i(0) == static_cast<int64_t>(c) + 1) {
                state = r.i(1);
                firstOn = r.i(2);
            }
        out[ch.key] = {{"Unlock_coin", ch.unlockCoin},
                       {"state", state},
                       {"first_on", firstOn},
                       {"smallCheck", std::move(small)}};
    }
    return out;
}

json propShopJson(const Economy& eco, int goodId) {
    const GoodPrice* g = eco.good(goodId);
    // An unknown good gives an empty object, not an error.
    if (!g) return json::object();
    // Prices in cents for the bucket go out as integers: the game takes an integer unchanged,
    // while a decimal string would be subject to rounding when it multiplies by 100.
    return {{"good_id", g->goodId},
            {"price", g->price},
            {"currency", static_cast<int>(g->currency)},
            {"number", 1}};
}

// Gives 0 both for a missing row and for a stored level of 0, so a test for > 0 means owned.
int roleLevel(Tx& tx, int64_t uid, int roleId) {
    auto r = tx.queryOne("SELECT level FROM roles WHERE uid = ? AND role_id = ?",
                         {uid, int64_t{roleId}});
    return r ? static_cast<int>(r->i(0)) : 0;
}

int petLevel(Tx& tx, int64_t uid, int petId) {
    auto r =
        tx.queryOne("SELECT level FROM pets WHERE uid = ? AND pet_id = ?", {uid, int64_t{petId}});
    return r ? static_cast<int>(r->i(0)) : 0;
}

int64_t rankPeriod(const Economy& eco, int64_t t) {
    // Rounds down for negative times too, where plain division would round towards zero and merge
    // two periods into number 0. With a period of 100, -1 and -100 give -1, and -101 gives -2.
    return t >= 0 ? t / eco.rankPeriodSeconds
                  : (t - eco.rankPeriodSeconds + 1) / eco.rankPeriodSeconds;
}

int64_t rankPlace(Tx& tx, int64_t period, int64_t uid, int64_t* score) {
    auto mine = tx.queryOne("SELECT score, at FROM rank_scores WHERE period = ? AND uid = ?",
                            {period, uid});
    if (!mine) {
        if (score) *score = 0;
        return 0;
    }
    if (score) *score = mine->i(0);
    // Counts the players ahead: higher score, then earlier time, then smaller uid. The uid settles
    // full ties, so no two players share a place. A score of 800 at time 30 behind 900 and an 800
    // at time 20 has two ahead and takes place 3.
    auto ahead = tx.queryOne(
        "SELECT COUNT(*) FROM rank_scores WHERE period = ? AND (score > ? OR (score = ? AND"
        " (at < ? OR (at = ? AND uid < ?))))",
        {period, mine->i(0), mine->i(0), mine->i(1), mine->i(1), uid});
    return (ahead ? ahead->i(0) : 0) + 1;
}

bool rankRewardWaiting(Tx& tx, const Economy& eco, int64_t uid, int64_t now) {
    int64_t previous = rankPeriod(eco, now) - 1;
    int64_t place = rankPlace(tx, previous, uid);
    // The place is capped at 2^30 before the cast so that it fits an int.
    if (place == 0 || !eco.rankReward(static_cast<int>(std::min<int64_t>(place, 1 << 30))))
        return false;
    // The claim row alone marks the reward as taken.
    return !tx.queryOne("SELECT uid FROM rank_claims WHERE uid = ? AND period = ?",
                        {uid, previous});
}

void grant(Tx& tx, int64_t uid, const RewardItem& item, const std::string& reason, int64_t now) {
    // The names cross over: gold is credited to "money" and diamonds to "coin". An item with any
    // other id outside 1 to 11 is skipped without an error.
    if (item.goodId == kRewardGold)
        adjust(tx, uid, "money", item.number, reason, now);
    else if (item.goodId == kRewardDiamonds)
        adjust(tx, uid, "coin", item.number, reason, now);
    else if (item.goodId >= 1 && item.goodId <= 11)
        adjustGood(tx, uid, item.goodId, item.number, reason, now);
}

std::optional<Payment> consumePayment(Tx& tx, int64_t uid, const std::vector<int>& goodIds,
                                      int64_t now) {
    // If the update below changes no row, the chosen payment was taken in the meantime, so the
    // search starts afresh, up to three times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::optional<Payment> best;
        int64_t bestAt = 0;
        for (int goodId : goodIds) {
            auto r = tx.queryOne(
                "SELECT txn, good_id, number, created_at FROM payments WHERE uid = ? AND"
                " status = 'confirmed' AND good_id = ? ORDER BY created_at, txn LIMIT 1",
                {uid, int64_t{goodId}});
            // Picks the oldest across the products. On equal times the strict comparison keeps the
            // product listed first in goodIds.
            if (r && (!best || r->i(3) < bestAt)) {
                best = Payment{r->s(0), static_cast<int>(r->i(1)), r->i(2)};
                bestAt = r->i(3);
            }
        }
        if (!best) return std::nullopt;
        // The status check in the update makes the consumption single even without a row lock.
        if (tx.exec("UPDATE payments SET status = 'consumed', consumed_at = ? WHERE txn = ? AND"
                    " status = 'confirmed'",
                    {now, best->txn}) == 1)
            return best;
    }
    // Reached after three lost updates; the caller gets the same nullopt as when there is no
    // payment.
    return std::nullopt;
}

// Must keep the same status filter as the join in viewPlayer(), since heartBeat() answers from
// either one.
json pendingPayments(Tx& tx, const Economy& eco, int64_t uid) {
    std::vector<std::pair<int64_t, int64_t>> counts;
    for (const auto& r : tx.query("SELECT good_id, COUNT(*) FROM payments WHERE uid = ? AND"
                                  " status = 'confirmed' GROUP BY good_id",
                                  {uid}))
        counts.emplace_back(r.i(0), r.i(1));
    return paymentsJson(eco, counts);
}

int64_t createPlayer(Tx& tx, const Economy& eco, const std::string& userName,
                     const std::string& passwordHash, bool platform, int64_t now) {
    // Coin and money start at 0 and are credited through adjust() below, so the ledger accounts
    // for the whole balance.
    auto r = tx.queryOne(
        "INSERT INTO users (user_name, password_hash, platform, name, head_id, sex, coin, money,"
        " meat, meat_time, now_use_role, now_use_pet, created_at)"
        " VALUES (?, ?, ?, ?, 0, 0, 0, 0, ?, ?, ?, ?, ?) RETURNING uid",
        {userName, passwordHash, int64_t{platform ? 1 : 0}, std::string("Quillfen"),
         int64_t{std::min(eco.startMeat, eco.meatMax)}, now, int64_t{eco.startRole},
         int64_t{eco.startPet}, now});
    int64_t uid = r->i(0);
    // The final name contains the uid, which is known only once the insert has returned it.
    tx.execLater("UPDATE users SET name = ? WHERE uid = ?", {"玩家" + std::to_string(uid), uid});
    const int64_t meat = std::min(eco.startMeat, eco.meatMax);
    // Meat was inserted directly with its starting value, so its ledger row is written by hand
    // with the same minimum.
    if (meat != 0) ledger(tx, uid, "meat", meat, meat, "start", now);
    adjust(tx, uid, "coin", eco.startCoin, "start", now);
    adjust(tx, uid, "money", eco.startMoney, "start", now);
    // Each goods row is inserted at 0 before it is credited, because adjustGood() fails when there
    // is no row to update.
    for (int g = 1; g <= 11; ++g) {
        auto it = eco.startGoods.find(g);
        tx.execLater("INSERT INTO goods (uid, good_id, number) VALUES (?, ?, 0)",
                     {uid, int64_t{g}});
        if (it != eco.startGoods.end()) adjustGood(tx, uid, g, it->second, "start", now);
    }
    for (int role = 1; role <= 3; ++role) {
        auto it = eco.startRoles.find(role);
        tx.execLater("INSERT INTO roles (uid, role_id, level) VALUES (?, ?, ?)",
                     {uid, int64_t{role}, int64_t{it == eco.startRoles.end() ? 0 : it->second}});
    }
    // Every pet gets a row, at level 0 unless the economy grants it at the start; the range
    // matches the ids heartBeat() accepts.
    for (int pet = 1; pet <= 14; ++pet) {
        auto it = eco.startPets.find(pet);
        tx.execLater("INSERT INTO pets (uid, pet_id, level) VALUES (?, ?, ?)",
                     {uid, int64_t{pet}, int64_t{it == eco.startPets.end() ? 0 : it->second}});
    }
    for (size_t c = 0; c < eco.chapters.size(); ++c) {
        // The first chapter is open whatever its price. With unlock prices of 100, 0 and 200,
        // chapters 1 and 2 start open and 3 closed.
        bool open = c == 0 || eco.chapters[c].unlockCoin == 0;
        tx.execLater("INSERT INTO chapters (uid, chapter, state, first_on) VALUES (?, ?, ?, 0)",
                     {uid, int64_t(c + 1), int64_t{open ? 1 : 0}});
        // Only stage 1 of an open chapter is switched on; all other stages start off.
        for (int s = 1; s <= eco.chapters[c].stages; ++s)
            tx.execLater(
                "INSERT INTO stages (uid, chapter, stage, is_on, level) VALUES (?, ?, ?, ?, 0)",
                {uid, int64_t(c + 1), int64_t{s}, int64_t{open && s == 1 ? 1 : 0}});
    }
    return uid;
}

}  // namespace lumba::server::player
