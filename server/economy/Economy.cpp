/*
 * Turns the economy's JSON text into a checked Economy and answers lookups on it. loadEconomy
 * picks the built-in text or a file, parseEconomy walks through the sections, and small readers
 * check type and range as they fetch each value. The first violation throws an EconomyError naming
 * the place, so a caller gets a complete Economy or none. Lookups scan the lists in order and
 * mostly return pointers into the Economy, which hold only while it lives and its lists stay
 * unchanged.
 */
#include "server/economy/Economy.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "server/economy/DefaultEconomy.h"

namespace lumba::server {
namespace {

using nlohmann::json;

// Being noreturn, it can end a function such as currencyName that has no value left to return.
// `where` is the dotted path of the value, so a message reads "economy: start.money: missing".
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw EconomyError("economy: " + where + ": " + what);
}

// The reference points into the parsed document and must not outlive it. Testing for an object
// first tells a section of the wrong type apart from a missing key.
const json& member(const json& obj, const std::string& key, const std::string& where) {
    if (!obj.is_object()) fail(where, "must be an object");
    auto it = obj.find(key);
    if (it == obj.end()) fail(where + "." + key, "missing");
    return *it;
}

// Both bounds are inclusive. The default limit of 1,000,000,000 fits a 32-bit int, so the casts at
// the call sites lose nothing; a caller that passes a higher limit has to mind the type it stores
// into. 5.0 is refused although it is whole, because the JSON library holds it as a floating-point
// number.
long long integer(const json& obj, const std::string& key, const std::string& where,
                  long long min = 0, long long max = 1'000'000'000) {
    const json& v = member(obj, key, where);
    if (!v.is_number_integer()) fail(where + "." + key, "must be an integer");
    long long n = v.get<long long>();
    if (n < min || n > max)
        fail(where + "." + key,
             "must be between " + std::to_string(min) + " and " + std::to_string(max));
    return n;
}

// A missing key means 0, so an upgrade tier need list only the terms its price uses. A key that is
// present has to pass the same checks as a required one.
long long optionalInteger(const json& obj, const std::string& key, const std::string& where) {
    if (!obj.contains(key)) return 0;
    return integer(obj, key, where, 0, 1'000'000'000);
}

// An empty string passes; callers that accept only certain words compare the result themselves.
std::string text(const json& obj, const std::string& key, const std::string& where) {
    const json& v = member(obj, key, where);
    if (!v.is_string()) fail(where + "." + key, "must be a string");
    return v.get<std::string>();
}

const json& array(const json& obj, const std::string& key, const std::string& where) {
    const json& v = member(obj, key, where);
    if (!v.is_array()) fail(where + "." + key, "must be an array");
    return v;
}

// Reads an object whose keys are ids, written as text because JSON keys are strings: {"1": 2}
// becomes 1 -> 2. Ids run from 1 to maxId inclusive, and an empty object gives an empty map.
std::map<int, int> idMap(const json& obj, const std::string& key, const std::string& where,
                         int maxId) {
    const json& v = member(obj, key, where);
    if (!v.is_object()) fail(where + "." + key, "must be an object of id -> number");
    std::map<int, int> out;
    for (auto it = v.begin(); it != v.end(); ++it) {
        int id = 0;
        // stoi stops at the first character it cannot use, so "3x" would pass as 3 if the used
        // length were not compared with the key's. That throw and stoi's own, for "abc" or a
        // number too large for int, end in the same message.
        try {
            size_t used = 0;
            id = std::stoi(it.key(), &used);
            if (used != it.key().size()) throw std::invalid_argument("trailing");
        } catch (const std::exception&) {
            fail(where + "." + key, "key \"" + it.key() + "\" is not a number");
        }
        if (id < 1 || id > maxId) fail(where + "." + key, "id " + it.key() + " out of range");
        if (!it.value().is_number_integer() || it.value().get<long long>() < 0 ||
            it.value().get<long long>() > 1'000'000'000)
            fail(where + "." + key + "." + it.key(), "must be a non-negative integer");
        out[id] = it.value().get<int>();
    }
    return out;
}

// Upgrade tiers name their currency in words, unlike the goods list, which gives a number. Real
// money has no word here, so an upgrade cannot be priced in it.
Currency currencyName(const json& obj, const std::string& where) {
    std::string c = text(obj, "currency", where);
    if (c == "money") return Currency::Money;
    if (c == "coin") return Currency::Coin;
    fail(where + ".currency", "must be \"money\" or \"coin\"");
}

// Reads one shop list whose four ids start at firstId. Called with 12, 16 and 20, it gives gold
// offers 12..15, meat offers 16..19 and diamond packs 20..23, so no id belongs to two lists.
std::vector<Offer> offers(const json& root, const std::string& key, int firstId) {
    const json& a = array(root, key, "economy");
    if (a.size() != 4) fail(key, "must hold exactly four offers");
    std::vector<Offer> out;
    for (size_t i = 0; i < a.size(); ++i) {
        std::string where = key + "[" + std::to_string(i) + "]";
        Offer o;
        o.goodId = static_cast<int>(integer(a[i], "good_id", where, firstId, firstId + 3));
        o.price = static_cast<int>(integer(a[i], "price", where, 1));
        o.number = static_cast<int>(integer(a[i], "number", where, 1));
        // Four entries, four possible ids and no repeats mean that each id of the range occurs
        // exactly once, in whatever order the file has them.
        for (const Offer& prev : out)
            if (prev.goodId == o.goodId) fail(where + ".good_id", "duplicate");
        out.push_back(o);
    }
    return out;
}

// `a` has to be an array already, which callers ensure by fetching it through array(). An empty
// one gives an empty list, so callers that need entries check the count afterwards.
std::vector<RewardItem> rewardItems(const json& a, const std::string& where) {
    std::vector<RewardItem> out;
    for (size_t i = 0; i < a.size(); ++i) {
        std::string w = where + "[" + std::to_string(i) + "]";
        RewardItem r;
        r.goodId = static_cast<int>(integer(a[i], "good_id", w, 1, kRewardDiamonds));
        // The range above only bounds the id; this drops the values between the goods and the two
        // reward codes, so 11 passes and 12 does not.
        if (r.goodId > 11 && r.goodId != kRewardGold && r.goodId != kRewardDiamonds)
            fail(w + ".good_id", "must be a good 1..11, 99 (gold) or 100 (diamonds)");
        r.number = static_cast<int>(integer(a[i], "number", w, 1));
        out.push_back(r);
    }
    return out;
}

// Reads the tiers that price a step from one level to the next. They have to start at level 1,
// follow each other without gap or overlap, and end one below max_level, because no step leaves
// the highest level. tierFor can therefore find exactly one tier for each level that can be
// raised.
UpgradeTable upgradeTable(const json& root, const std::string& key) {
    const json& t = member(root, key, "economy");
    UpgradeTable table;
    table.maxLevel = static_cast<int>(integer(t, "max_level", key, 2, 1000));
    const json& tiers = array(t, "tiers", key);
    // The level at which the coming tier must start. With max_level 10 and tiers 1-4 and 5-9 it
    // goes 1, 5, 10, and the final 10 matches max_level.
    int next = 1;
    for (size_t i = 0; i < tiers.size(); ++i) {
        std::string where = key + ".tiers[" + std::to_string(i) + "]";
        UpgradeTier tier;
        tier.from = static_cast<int>(integer(tiers[i], "from", where, 1, 1000));
        tier.to = static_cast<int>(integer(tiers[i], "to", where, 1, 1000));
        if (tier.from != next)
            fail(where + ".from", "must continue at level " + std::to_string(next));
        if (tier.to < tier.from) fail(where + ".to", "must not be below from");
        tier.currency = currencyName(tiers[i], where);
        tier.perLevelGrade = optionalInteger(tiers[i], "per_level_grade", where);
        tier.perGrade = optionalInteger(tiers[i], "per_grade", where);
        tier.perLevel = optionalInteger(tiers[i], "per_level", where);
        tier.constant = optionalInteger(tiers[i], "constant", where);
        next = tier.to + 1;
        table.tiers.push_back(tier);
    }
    // An empty tier list is caught here too: next is still 1, while max_level is at least 2.
    if (next != table.maxLevel)
        fail(key + ".tiers", "must cover levels 1 to " + std::to_string(table.maxLevel - 1));
    return table;
}

}  // namespace

// In a parsed table nullptr comes back for levels below 1 and from maxLevel up.
const UpgradeTier* UpgradeTable::tierFor(int level) const {
    for (const UpgradeTier& t : tiers)
        if (level >= t.from && level <= t.to) return &t;
    return nullptr;
}

// -1 means that no tier covers the level and differs from 0, the price of a tier without terms.
// With perLevelGrade 10, perGrade 100, perLevel 5 and constant 50, level 3 at grade 2 costs 60 +
// 200 + 15 + 50 = 325. The currency is not part of the result; it has to be read from tierFor.
long long UpgradeTable::price(int level, int grade) const {
    const UpgradeTier* t = tierFor(level);
    if (!t) return -1;
    return t->perLevelGrade * level * grade + t->perGrade * grade + t->perLevel * level +
           t->constant;
}

const GoodPrice* Economy::good(int goodId) const {
    for (const GoodPrice& g : goods)
        if (g.goodId == goodId) return &g;
    return nullptr;
}
static const Offer* findOffer(const std::vector<Offer>& list, int goodId) {
    for (const Offer& o : list)
        if (o.goodId == goodId) return &o;
    return nullptr;
}
// The three offer lookups share one scan and differ in the list they pass, so the id of a meat
// offer gives nullptr here.
const Offer* Economy::goldOffer(int goodId) const {
    return findOffer(goldOffers, goodId);
}
const Offer* Economy::meatOffer(int goodId) const {
    return findOffer(meatOffers, goodId);
}
const Offer* Economy::diamondPack(int goodId) const {
    return findOffer(diamondPacks, goodId);
}
// The price can serve as the key because parseEconomy refuses two tiers with the same one.
const EggTier* Economy::eggByPrice(int price) const {
    for (const EggTier& e : eggs)
        if (e.price == price) return &e;
    return nullptr;
}
// parseEconomy also calls this on the pool it is still filling, to refuse a task id that is
// already there.
const TaskDef* Economy::task(int taskId) const {
    for (const TaskDef& t : taskPool)
        if (t.taskId == taskId) return &t;
    return nullptr;
}
// A position counted from 0: in a parsed economy "one" gives 0 and "three" gives 2. An unknown key
// gives -1, which must be ruled out before the result is used as an index.
int Economy::chapterIndex(const std::string& key) const {
    for (size_t i = 0; i < chapters.size(); ++i)
        if (chapters[i].key == key) return static_cast<int>(i);
    return -1;
}
// After parsing, each of the pets 1..14 has an entry, so the fallback of 1 applies only to ids
// outside that range.
int Economy::petGrade(int petId) const {
    auto it = petGrades.find(petId);
    return it == petGrades.end() ? 1 : it->second;
}
// Both ends of a band count. Where bands overlap, the one listed first wins: with 1-3 ahead of
// 1-10, place 2 gets the first and place 4 the second. nullptr means that no band holds the place.
const RankRewardBand* Economy::rankReward(int place) const {
    for (const RankRewardBand& b : rankRewards)
        if (place >= b.from && place <= b.to) return &b;
    return nullptr;
}

// Some checks rely on what was stored just before them: meat.max on meat.cap, the duplicate tests
// on the entries read so far. Those steps have to keep their order. Keys that are not asked for
// are ignored.
Economy parseEconomy(const std::string& jsonText) {
    // The false turns the library's parse exceptions off; a syntax error yields a discarded value,
    // which is then reported as an EconomyError like other faults in the text.
    json root = json::parse(jsonText, nullptr, false);
    if (root.is_discarded()) fail("file", "is not valid JSON");
    if (!root.is_object()) fail("file", "must hold one JSON object");
    Economy e;
    if (integer(root, "version", "economy", 1, 1) != 1) fail("version", "unsupported");

    const json& start = member(root, "start", "economy");
    e.startMoney = static_cast<int>(integer(start, "money", "start"));
    e.startCoin = static_cast<int>(integer(start, "coin", "start"));
    e.startMeat = static_cast<int>(integer(start, "meat", "start"));
    e.startRoles = idMap(start, "roles", "start", 3);
    e.startPets = idMap(start, "pets", "start", 14);
    e.startGoods = idMap(start, "goods", "start", 11);
    e.startRole = static_cast<int>(integer(start, "now_use_role", "start", 1, 3));
    e.startPet = static_cast<int>(integer(start, "now_use_pet", "start", 1, 14));
    // operator[] adds a missing id with 0, so a role that is not listed and one listed with 0 are
    // both refused. When the check passes, the entry was there before and the map is unchanged.
    if (e.startRoles[e.startRole] < 1) fail("start.now_use_role", "must be a role owned at start");
    if (e.startPets[e.startPet] < 1) fail("start.now_use_pet", "must be a pet owned at start");

    const json& meat = member(root, "meat", "economy");
    e.meatCap = static_cast<int>(integer(meat, "cap", "meat", 1, 1000));
    e.meatRefillSeconds = static_cast<int>(integer(meat, "refill_seconds", "meat", 1, 86400));
    // The cap is the lower bound, so max may equal it but not fall below it.
    e.meatMax = static_cast<int>(integer(meat, "max", "meat", e.meatCap, 100000));
    e.revivePrice = static_cast<int>(integer(root, "revive_price", "economy", 0));
    e.announce = static_cast<int>(integer(root, "announce", "economy", 0, 1));

    const json& goods = array(root, "goods", "economy");
    if (goods.size() != 11) fail("goods", "must list the eleven goods");
    for (size_t i = 0; i < goods.size(); ++i) {
        std::string where = "goods[" + std::to_string(i) + "]";
        GoodPrice g;
        g.goodId = static_cast<int>(integer(goods[i], "good_id", where, 1, 11));
        // With eleven entries, requiring entry i to be good i + 1 rules out gaps, repeats and
        // another order in one test.
        if (g.goodId != static_cast<int>(i) + 1)
            fail(where + ".good_id", "goods must be in order 1..11");
        long long c = integer(goods[i], "currency", where, 1, 3);
        // A cast to an enum checks nothing itself, so the range test has to come first.
        g.currency = static_cast<Currency>(c);
        // Comparing the two conditions covers both directions: good 3 in another currency fails,
        // and so does another good for real money.
        if ((g.goodId == 3) != (g.currency == Currency::RealMoney))
            fail(where + ".currency", "good 3 (the bucket) and only it is sold for real money (3)");
        g.price = static_cast<int>(integer(goods[i], "price", where, 1));
        e.goods.push_back(g);
    }
    e.goldOffers = offers(root, "gold_offers", 12);
    e.meatOffers = offers(root, "meat_offers", 16);
    e.diamondPacks = offers(root, "diamond_packs", 20);

    const json& gift = member(root, "gift_pack", "economy");
    // The lower bound of 24 keeps the gift pack's id clear of the goods and of the offers, which
    // end at 23.
    e.giftPackGoodId = static_cast<int>(integer(gift, "good_id", "gift_pack", 24, 1000));
    e.giftPackPrice = static_cast<int>(integer(gift, "price", "gift_pack", 1, 100000));
    e.giftPackItems = rewardItems(array(gift, "items", "gift_pack"), "gift_pack.items");
    if (e.giftPackItems.empty()) fail("gift_pack.items", "must not be empty");

    e.roleUpgrade = upgradeTable(root, "role_upgrade");
    e.petUpgrade = upgradeTable(root, "pet_upgrade");
    e.petGrades = idMap(root, "pet_grades", "economy", 14);
    // idMap admits only ids 1..14 and a map holds each once, so a size of 14 proves that no pet is
    // missing.
    if (e.petGrades.size() != 14) fail("pet_grades", "must give a grade for each of the 14 pets");

    const json& eggs = array(root, "eggs", "economy");
    if (eggs.size() != 3) fail("eggs", "must hold the three egg tiers");
    std::set<int> hatchable;
    for (size_t i = 0; i < eggs.size(); ++i) {
        std::string where = "eggs[" + std::to_string(i) + "]";
        EggTier t;
        t.price = static_cast<int>(integer(eggs[i], "price", where, 1));
        for (const json& p : array(eggs[i], "pets", where)) {
            if (!p.is_number_integer() || p.get<int>() < 1 || p.get<int>() > 14)
                fail(where + ".pets", "pet ids are 1..14");
            t.pets.push_back(p.get<int>());
        }
        if (t.pets.empty()) fail(where + ".pets", "must not be empty");
        t.fullRet = static_cast<int>(integer(eggs[i], "full_ret", where, 1, 100000));
        t.fullDesc = text(eggs[i], "full_desc", where);
        // Asked before the tier joins the list, or it would find itself.
        if (e.eggByPrice(t.price)) fail(where + ".price", "two tiers share a price");
        e.eggs.push_back(t);
    }

    const json& chapters = array(root, "chapters", "economy");
    // The file has to repeat these keys and stage counts in this order, so an index stands for the
    // same chapter in every parsed economy: 0 is "one" with 5 stages.
    static const char* kKeys[] = {"one", "two", "three"};
    static const int kStages[] = {5, 6, 6};
    if (chapters.size() != 3) fail("chapters", "must hold the three chapters");
    for (size_t i = 0; i < 3; ++i) {
        std::string where = "chapters[" + std::to_string(i) + "]";
        Chapter c;
        c.key = text(chapters[i], "key", where);
        if (c.key != kKeys[i]) fail(where + ".key", std::string("must be \"") + kKeys[i] + "\"");
        c.stages = static_cast<int>(integer(chapters[i], "stages", where, 1, 50));
        if (c.stages != kStages[i])
            fail(where + ".stages", "the game shows " + std::to_string(kStages[i]) + " stages");
        c.unlockCoin = static_cast<int>(integer(chapters[i], "unlock_coin", where));
        c.unlockReward = static_cast<int>(integer(chapters[i], "unlock_reward", where));
        c.fullStarReward = static_cast<int>(integer(chapters[i], "full_star_reward", where));
        c.unlocksRole = static_cast<int>(integer(chapters[i], "unlocks_role", where, 0, 3));
        c.stageMoneyCap = static_cast<int>(integer(chapters[i], "stage_money_cap", where));
        c.firstWinMoney = static_cast<int>(integer(chapters[i], "first_win_money", where));
        e.chapters.push_back(c);
    }

    // One entry is one day, so a day grants a single kind of reward.
    e.loginRewards = rewardItems(array(root, "login_rewards", "economy"), "login_rewards");
    if (e.loginRewards.size() != 7) fail("login_rewards", "must hold seven days");

    const json& tasks = member(root, "tasks", "economy");
    e.tasksPerDay = static_cast<int>(integer(tasks, "per_day", "tasks", 1, 3));
    const json& pool = array(tasks, "pool", "tasks");
    // The names a task may be judged by. A misspelt one stops the load here.
    static const std::set<std::string> kFields = {"jump",         "shuitong",  "jingbi",
                                                  "kill_monster", "xiangjiao", "bocai",
                                                  "sprint",       "distance",  "props"};
    for (size_t i = 0; i < pool.size(); ++i) {
        std::string where = "tasks.pool[" + std::to_string(i) + "]";
        TaskDef t;
        t.taskId = static_cast<int>(integer(pool[i], "task_id", where, 1, 1'000'000));
        t.content = text(pool[i], "content", where);
        t.judgedField = text(pool[i], "judged_field", where);
        if (!kFields.count(t.judgedField)) fail(where + ".judged_field", "unknown counter");
        t.staMethods = static_cast<int>(integer(pool[i], "sta_methods", where, 0, 1));
        t.needN = static_cast<int>(integer(pool[i], "need_n", where, 1));
        t.reward = static_cast<int>(integer(pool[i], "reward", where));
        if (e.task(t.taskId)) fail(where + ".task_id", "duplicate");
        e.taskPool.push_back(t);
    }
    // Task ids are unique, so this ensures enough different tasks for one day: with per_day 3, a
    // pool of two is refused.
    if (static_cast<int>(e.taskPool.size()) < e.tasksPerDay)
        fail("tasks.pool", "needs at least per_day tasks");

    const json& ranking = member(root, "ranking", "economy");
    e.rankPeriodSeconds =
        static_cast<int>(integer(ranking, "period_seconds", "ranking", 60, 30 * 86400));
    // Passing one of the two tests is enough. 21600 divides a day into four periods and 172800 is
    // two whole days; 50000 does neither and is refused.
    if (86400 % e.rankPeriodSeconds != 0 && e.rankPeriodSeconds % 86400 != 0)
        fail("ranking.period_seconds",
             "must divide a day or be whole days, so periods align to UTC");
    e.rankRefreshSeconds =
        static_cast<int>(integer(ranking, "refresh_seconds", "ranking", 10, 86400));
    e.rankListSize = static_cast<int>(integer(ranking, "list_size", "ranking", 1, 100));
    for (const json& b : array(ranking, "rewards", "ranking")) {
        RankRewardBand band;
        band.from = static_cast<int>(integer(b, "from", "ranking.rewards", 1));
        // Starting the range at band.from means a band holds at least one place. Gaps between
        // bands are allowed, and so is an empty list.
        band.to = static_cast<int>(integer(b, "to", "ranking.rewards", band.from));
        band.money = static_cast<int>(integer(b, "money", "ranking.rewards"));
        band.coin = static_cast<int>(integer(b, "coin", "ranking.rewards"));
        e.rankRewards.push_back(band);
    }
    const json& endless = member(root, "endless", "economy");
    // The one field that may exceed integer's default limit.
    e.maxFraction = integer(endless, "max_fraction", "endless", 1, 2'000'000'000);
    e.endlessMeatCost = static_cast<int>(integer(endless, "meat_cost", "endless", 0, 99));
    // This section may be left out, and dailySequences then keeps what a new Economy holds. When
    // present it replaces that list, hence the clear: entries already there would otherwise stay
    // in front of the three from the file.
    if (root.contains("daily_challenge")) {
        const json& daily = member(root, "daily_challenge", "economy");
        const json& seqs = array(daily, "sequences", "daily_challenge");
        if (seqs.size() != 3) fail("daily_challenge.sequences", "needs one count per theme (3)");
        e.dailySequences.clear();
        for (size_t i = 0; i < seqs.size(); ++i) {
            if (!seqs[i].is_number_integer() || seqs[i].get<int64_t>() < 1 ||
                seqs[i].get<int64_t>() > 1000)
                fail("daily_challenge.sequences[" + std::to_string(i) + "]",
                     "must be an integer from 1 to 1000");
            e.dailySequences.push_back(seqs[i].get<int>());
        }
    }
    return e;
}

// The built-in text passes through the same parser and checks as an operator's file. Errors from a
// file get its path in front, because parseEconomy sees only the text and cannot name its source.
Economy loadEconomy(const std::string& path) {
    if (path.empty()) return parseEconomy(defaultEconomyText());
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EconomyError("economy: cannot read " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return parseEconomy(ss.str());
    } catch (const EconomyError& e) {
        throw EconomyError(path + ": " + e.what());
    }
}

}  // namespace lumba::server
