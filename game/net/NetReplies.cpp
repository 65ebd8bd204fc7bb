/*
 * Turns the data of a successful server reply into changes of the profile and tells the rest of
 * the game about them. apply() picks a handler by the request's tag; the handler copies values
 * into User, GameGlobal and a few static fields, and then posts notifications. Login builds the
 * task, goods, role, pet and stage lists, and later replies mostly update those entries in place,
 * so it has to be applied first. applyRenewedSession() is a separate entry that takes over a new
 * session and balances without rebuilding the lists. The handlers use the global User unchecked,
 * so it must exist before either is called.
 */
#include "game/net/NetReplies.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "game/core/GameGlobal.h"
#include "game/data/DayShopInfo.h"
#include "game/data/GkInfo.h"
#include "game/data/LiBaoInfo.h"
#include "game/data/StorageKeys.h"
#include "game/data/User.h"
#include "game/net/DailyChallenge.h"
#include "game/net/NetNames.h"
#include "game/net/PurchaseSenders.h"
#include "game/net/ReplayUpload.h"
#include "game/net/ReplyNumbers.h"
#include "game/net/RequestWorker.h"
#include "game/net/RunTicket.h"

namespace NetReplies {

namespace {

using eng::Json;
using Value = eng::Json::Value;

// The good whose price may arrive as a string; priceOf() converts that string to hundredths.
constexpr int kPricedInHundredthsGood = 3;
// Only the first three entries of the task list are touched by progress and reward replies,
// whatever its length.
constexpr size_t kTasksUpdated = 3;
// The last good id an ExchangeGoods reply may credit to the goods list.
constexpr int kLastExchangeableGood = 11;

// Ties a chapter's key in the reply to its key in User::chapterStages, with the number of stages
// read for it. Login creates exactly that many records, so 5, 6 and 6 give 17 in all.
struct Chapter {
    const char* replyKey;
    const char* profileKey;
    int stages;
};
constexpr Chapter kChapters[] = {{"one", "1", 5}, {"two", "2", 6}, {"three", "3", 6}};

void post(const char* name) {
    eng::NotificationCenter::getInstance()->postNotification(name);
}

User* user() {
    return GameGlobal::getInstance()->user;
}

bool nonEmptyArray(const Value& v) {
    return v.is_array() && !v.empty();
}

// Writes both balances without checking that the reply has them, so it suits replies that carry
// both. Where they are optional, balancesIfPresent() leaves the local value alone.
void goldAndDiamonds(const Value& data) {
    user()->setMoney(ReplyNumbers::count(data, "money"));
    user()->setCoin(ReplyNumbers::count(data, "coin"));
}

// Only an integer counts as present; a key holding null or a string is treated as if it were
// missing, and the caller then keeps its old value.
bool has(const Value& data, const char* key) {
    return data.is_object() && Json::isInt(Json::get(data, key));
}

// The server's meat and its refill countdown, where the reply carries them:
// the server keeps the meat, so its value replaces the local one.
void serverMeat(const Value& data) {
    User* u = user();
    // The three fields are checked one by one, so a reply with only "meat" leaves the countdown
    // and its period as they are.
    if (has(data, "meat")) u->setMeat(ReplyNumbers::count(data, "meat"));
    if (has(data, "countdown")) u->setNextTime(ReplyNumbers::count(data, "countdown"));
    if (has(data, "cooling_time")) u->setInitTime(ReplyNumbers::period(data, "cooling_time"));
}

void balancesIfPresent(const Value& data) {
    if (has(data, "money")) user()->setMoney(ReplyNumbers::count(data, "money"));
    if (has(data, "coin")) user()->setCoin(ReplyNumbers::count(data, "coin"));
}

// Confirmed payments the server has not delivered yet (Login and HeartBeat
// report them): one delivery request per product and reply.
void deliverPending(const Value& data) {
    // The flags are independent: a reply with giftpacks and coinpacks both at 1 starts two
    // requests.
    if (Json::getInt(data, "giftpacks") != 0) RequestWorker::start(sendBuyGoosLibao1);
    if (Json::getInt(data, "bucket") != 0) RequestWorker::start(sendBuyGoosShuiTong1);
    if (Json::getInt(data, "coinpacks") != 0) RequestWorker::start(sendBuyCoin1);
}

// Matches by position: user_goods[i] overwrites the number and the id of goodsList[i]. The list is
// never extended here; with 11 entries in it, a twelfth in the reply is logged and skipped.
void goodsCounts(const Value& data) {
    const Value& goods = Json::get(data, "user_goods");
    if (!nonEmptyArray(goods)) return;
    std::vector<ShopInfo>& list = user()->goodsList;
    for (size_t i = 0; i < goods.size(); ++i) {
        if (i >= list.size()) {
            eng::logWarning("HttpNet::response(): user_goods[%zu] has no goods entry, skipped", i);
            continue;
        }
        list[i].setNumber(ReplyNumbers::count(goods[i], "number"));
        list[i].setGood_id(ReplyNumbers::count(goods[i], "good_id"));
    }
}

void taskProgress(const Value& data) {
    const Value& progress = Json::get(data, "user_task");
    std::vector<TaskInfo>& tasks = user()->taskList;
    for (size_t i = 0; i < tasks.size() && i < kTasksUpdated; ++i) {
        // Progress is keyed by task id written as text, so task 7 is looked up under "7". A task
        // the reply does not mention keeps its state.
        const Value& t = Json::get(progress, std::to_string(tasks[i].getTask_id()));
        if (!t.is_object()) continue;
        tasks[i].setCurrent_n(ReplyNumbers::count(t, "current_n"));
        tasks[i].setState(Json::getInt(t, "state"));
        tasks[i].setIsget(Json::getInt(t, "isget"));
    }
}

// Refreshes the stage records that Login created. The unlock price is not touched, as only Login
// reads it.
void stages(const Value& data) {
    const Value& checkpoint = Json::get(data, "checkpoint");
    for (const Chapter& c : kChapters) {
        const Value& chapter = Json::get(checkpoint, c.replyKey);
        const Value& small = Json::get(chapter, "smallCheck");
        std::vector<GkInfo>& list = user()->chapterStages[c.profileKey];
        for (int n = 1; n <= c.stages; ++n) {
            // Stops at the end of the existing list. Before a Login the list is empty, so nothing
            // is written.
            if (static_cast<size_t>(n) > list.size()) break;
            const Value& stage = Json::get(small, std::to_string(n));
            GkInfo& record = list[static_cast<size_t>(n - 1)];
            record.setIsOn(Json::getInt(stage, "isOn"));
            record.setLevel(ReplyNumbers::count(stage, "level"));
            // first_on and state belong to the chapter, and are copied into every one of its stage
            // records.
            record.setFirst_on(Json::getInt(chapter, "first_on"));
            record.setState(Json::getInt(chapter, "state"));
        }
    }
}

// Updates roles by position, as goodsCounts() does for goods, so the reply has to list them in the
// order Login used. Extra entries are logged and skipped.
void roles(const Value& data) {
    const Value& role = Json::get(data, "role");
    if (!role.is_array()) return;
    std::vector<RoleInfo>& list = user()->roleList;
    for (size_t i = 0; i < role.size(); ++i) {
        if (i >= list.size()) {
            eng::logWarning("HttpNet::response(): role[%zu] has no role entry, skipped", i);
            continue;
        }
        list[i].setRole_ID(ReplyNumbers::count(role[i], "role_id"));
        list[i].setServerLevel(
            ReplyNumbers::clamped(role[i], "level", 0, ReplyNumbers::kMaxRoleLevel));
        // Called last here and in login(), once the role's id and level are both in place.
        list[i].setInitProty();
    }
}

ShopInfo shopEntry(const Value& e) {
    ShopInfo s;
    s.setGood_id(ReplyNumbers::count(e, "good_id"));
    // The id must be set before this line, because priceOf() chooses the price format by it.
    s.setPrice(priceOf(s.getGood_id(), Json::get(e, "price")));
    s.setCurrency(Json::getInt(e, "currency"));
    s.setNumber(ReplyNumbers::count(e, "number"));
    return s;
}

// Swaps in a complete new list under shopKey. A missing or empty list in the reply leaves the
// present shop entries standing instead of clearing them.
void replaceShopList(const Value& data, const char* replyKey, const char* shopKey) {
    const Value& list = Json::get(data, replyKey);
    if (!nonEmptyArray(list)) return;
    std::vector<ShopInfo> entries;
    for (const Value& e : list) entries.push_back(shopEntry(e));
    GameGlobal::getInstance()->shopInfos[shopKey] = std::move(entries);
}

// Builds the columns shared by the player's own row and the others; rank() adds the balances to
// the player's own row only.
RankInfo rankRow(const Value& e) {
    RankInfo r;
    r.setName(Json::getString(e, "name"));
    r.setDayly_fraction(ReplyNumbers::count(e, "dayly_fraction"));
    r.setDayly_rank(ReplyNumbers::rankPlace(e, "dayly_rank"));
    r.setHeadIcon(ReplyNumbers::headId(e, "head_id"));
    return r;
}

// --- successes by tag ----------------------------------------------------------

void login(const Value& data) {
    User* u = user();
    GameGlobal* g = GameGlobal::getInstance();
    // The profile's icon number is one above the head id: a head id of 2 is stored as icon 3.
    u->setIcon(ReplyNumbers::headId(data, "head_id") + 1);
    u->setNick(Json::getString(data, "name"));
    u->setRank_Prize(ReplyNumbers::count(data, "rank_mack"));
    u->setSex(Json::getInt(data, "sex"));
    u->setCoin(ReplyNumbers::count(data, "coin"));
    u->setMoney(ReplyNumbers::count(data, "money"));
    u->setSkey(Json::getString(data, "skey"));
    u->setUid(Json::getInt(data, "uid"));
    u->setAnnounce(Json::getInt(data, "announce"));
    u->setInitTime(ReplyNumbers::period(data, "cooling_time"));
    u->setNextTime(ReplyNumbers::count(data, "countdown"));

    g->setRankcd(ReplyNumbers::count(data, "rankcd"));
    g->setRankcountdown(ReplyNumbers::period(data, "rankcountdown"));

    // The stored flag is only switched on here; a nonzero announce does not clear it.
    if (u->getAnnounce() == 0) {
        eng::UserDefault::getInstance()->setBoolForKey(StorageKeys::kIsOff, true);
        eng::UserDefault::getInstance()->flush();
    }

    u->setMeat(ReplyNumbers::count(data, "meat"));
    u->setNow_use_role(ReplyNumbers::count(data, "now_use_role"));
    u->setNow_use_pet(ReplyNumbers::count(data, "now_use_pet"));
    // The chosen role and pet are also held in static fields of their classes, which must follow
    // the profile's values.
    RoleInfo::setCurrentRole(u->getNow_use_role());
    PetInfo::setSelectPet(u->getNow_use_pet());
    u->setLsSroce(ReplyNumbers::count(data, "fraction_history_high"));

    const Value& tasks = Json::get(data, "daily_tasks");
    if (nonEmptyArray(tasks)) {
        for (const Value& e : tasks) {
            TaskInfo t;
            t.setContent(Json::getString(e, "content"));
            t.setCurrent_n(ReplyNumbers::count(e, "current_n"));
            t.setIsget(Json::getInt(e, "isget"));
            t.setJudged_field(Json::getString(e, "judged_field"));
            t.setNeed_n(ReplyNumbers::count(e, "need_n"));
            t.setReward(ReplyNumbers::count(e, "reward"));
            t.setState(Json::getInt(e, "state"));
            t.setSta_methods(Json::getInt(e, "sta_methods"));
            t.setTask_id(Json::getInt(e, "task_id"));
            // Reply order matters: taskProgress() and taskReward() look only at the first three
            // tasks of this list.
            u->taskList.push_back(t);
        }
    }

    const Value& goods = Json::get(data, "user_goods");
    if (nonEmptyArray(goods)) {
        for (const Value& e : goods) {
            ShopInfo s;
            s.setNumber(ReplyNumbers::count(e, "number"));
            s.setGood_id(ReplyNumbers::count(e, "good_id"));
            // Reply order becomes list order. exchangeGoods() later finds good N at index N - 1,
            // which relies on the goods arriving in id order from 1.
            u->goodsList.push_back(s);
        }
    }

    replaceShopList(data, "prop", "prop");
    // The exchange lists are stored under shorter names than the reply uses: "exchange_money"
    // becomes "money".
    replaceShopList(data, "exchange_money", "money");
    replaceShopList(data, "exchange_meat", "meat");
    replaceShopList(data, "exchange_coin", "coin");

    const Value& rewards = Json::get(data, "reward_list");
    // Days are keyed "1" to "7". A day that is absent leaves no gap in the list: without "3", day
    // 4 directly follows day 2.
    for (int d = 1; d <= 7; ++d) {
        const Value& e = Json::get(rewards, std::to_string(d));
        if (!e.is_object()) continue;
        DayShopInfo day;
        day.setGood_id(ReplyNumbers::count(e, "good_id"));
        day.setNumber(ReplyNumbers::count(e, "number"));
        day.setIs_get(Json::getInt(e, "is_get"));
        g->dayShopInfos.push_back(day);
    }
    DayShopInfo::setDay_isGet(Json::getInt(data, "dayis_get"));

    const Value& checkpoint = Json::get(data, "checkpoint");
    int chapterNumber = 1;
    for (const Chapter& c : kChapters) {
        GkInfo::currentDGk = chapterNumber++;  // ends at 3: no chapter chosen yet
        const Value& chapter = Json::get(checkpoint, c.replyKey);
        const Value& small = Json::get(chapter, "smallCheck");
        std::vector<GkInfo> list;
        // A record is made for each stage even when the reply lacks it, so the list has its full
        // length and stage n is at index n - 1. stages() depends on this.
        for (int n = 1; n <= c.stages; ++n) {
            const Value& stage = Json::get(small, std::to_string(n));
            GkInfo record;
            record.setIsOn(Json::getInt(stage, "isOn"));
            record.setLevel(ReplyNumbers::count(stage, "level"));
            record.setUnlock_coin(ReplyNumbers::count(chapter, "Unlock_coin"));
            record.setState(Json::getInt(chapter, "state"));
            record.setFirst_on(Json::getInt(chapter, "first_on"));
            list.push_back(record);
        }
        u->chapterStages[c.profileKey] = std::move(list);
    }

    const Value& role = Json::get(data, "role");
    if (role.is_array()) {
        for (const Value& e : role) {
            RoleInfo r;
            r.setRole_ID(ReplyNumbers::count(e, "role_id"));
            r.setServerLevel(ReplyNumbers::clamped(e, "level", 0, ReplyNumbers::kMaxRoleLevel));
            r.setInitProty();
            u->roleList.push_back(r);
        }
    }

    const Value& pet = Json::get(data, "pet");
    if (pet.is_array()) {
        for (const Value& e : pet) {
            PetInfo p;
            p.setPet_id(ReplyNumbers::count(e, "pet_id"));
            p.setLevel(ReplyNumbers::clamped(e, "level", 0, ReplyNumbers::kMaxPetLevel));
            // Ownership is derived from the level: a pet at level 0 is listed but not owned.
            p.setOwned(p.getLevel() > 0);
            p.setStars_level(
                ReplyNumbers::clamped(e, "stars_level", 0, ReplyNumbers::kMaxPetGrade));
            u->petList.push_back(p);
        }
        u->sortPet();
    }

    const Value& pack = Json::get(data, "giftpack");
    if (nonEmptyArray(Json::get(pack, "items"))) {
        // The old pack is dropped only when new items have arrived. The static list and the copy
        // in GameGlobal are set together so that they stay equal.
        LiBaoInfo::infos.clear();
        for (const Value& e : Json::get(pack, "items"))
            LiBaoInfo::infos.emplace_back(ReplyNumbers::count(e, "good_id"),
                                          ReplyNumbers::count(e, "number"));
        g->liBaoInfos = LiBaoInfo::infos;
    }
    if (has(pack, "price")) LiBaoInfo::price = ReplyNumbers::count(pack, "price");

    // Posted only after all the lists are filled, so a listener can read the whole profile. The
    // timers and the delivery requests follow, when the session key and uid are already set.
    post(NetNotify::kLoginSuccess);
    g->startBeat();
    g->startTime();
    g->startRank();
    deliverPending(data);
}

// Applies a purchase in two steps: the balances and the bought good's count first, then any
// changed shop entries. The reply may carry only the first part.
void exchangeGoods(const Value& data) {
    User* u = user();
    goldAndDiamonds(data);
    const Value& meat = Json::get(data, "meat");
    if (Json::isInt(meat)) u->setMeat(ReplyNumbers::count(data, "meat"));
    const int goodId = Json::getInt(data, "good_id");
    // Good 1 too: its count is the lottery tickets left.
    if (goodId <= kLastExchangeableGood && goodId >= 1) {
        if (static_cast<size_t>(goodId) <= u->goodsList.size()) {
            u->goodsList[static_cast<size_t>(goodId - 1)].setNumber(
                ReplyNumbers::count(data, "number"));
        } else {
            eng::logWarning("HttpNet::response(): ExchangeGoods good %d has no goods entry",
                            goodId);
        }
    }
    post(NetNotify::kChangeToPlayer);

    const Value& prop = Json::get(data, "prop");
    // Leaving here loses nothing, since the balances and the count are already stored and
    // announced.
    if (!nonEmptyArray(prop)) return;
    std::vector<ShopInfo>& shop = GameGlobal::getInstance()->shopInfos["prop"];
    for (const Value& e : prop) {
        const int id = Json::getInt(e, "good_id");
        // Props are found by id, with prop 3 at shop[2]. The check keeps a zero, negative or too
        // large id from indexing outside the list.
        if (id < 1 || static_cast<size_t>(id) > shop.size()) {
            eng::logWarning("HttpNet::response(): ExchangeGoods prop %d has no shop entry", id);
            continue;
        }
        ShopInfo& entry = shop[static_cast<size_t>(id - 1)];
        entry.setCurrency(Json::getInt(e, "currency"));
        entry.setNumber(ReplyNumbers::count(e, "number"));
        // Uses the id of the existing shop entry, which this reply does not change, to choose the
        // price format.
        entry.setPrice(priceOf(entry.getGood_id(), Json::get(e, "price")));
        if (entry.getGood_id() == kPricedInHundredthsGood) post(NetNotify::kUpdateShopList);
    }
}

void loginReward(const Value& data) {
    goldAndDiamonds(data);
    // Zero means there is nothing left to claim today, the same value an offline start puts in
    // "dayis_get".
    DayShopInfo::setDay_isGet(0);
    goodsCounts(data);
    if (nonEmptyArray(Json::get(data, "user_goods"))) post(NetNotify::kChangeToPlayer);
    post(NetNotify::kDayShopGot);
}

// The best score and the money are taken as given, while coin, meat and the countdown change only
// if present. Everything is stored before the report is announced.
void gameOver(const Value& data) {
    user()->setLsSroce(ReplyNumbers::count(data, "fraction_history_high"));
    user()->setMoney(ReplyNumbers::count(data, "money"));
    if (has(data, "coin")) user()->setCoin(ReplyNumbers::count(data, "coin"));
    serverMeat(data);
    taskProgress(data);
    post(NetNotify::kRunReported);
}

// Looks for the task by id among the first three. If none matches, nothing changes, the coin
// balance included, and no notification is posted.
void taskReward(const Value& data) {
    User* u = user();
    const int id = Json::getInt(data, "task_id");
    for (size_t i = 0; i < u->taskList.size() && i < kTasksUpdated; ++i) {
        TaskInfo& t = u->taskList[i];
        if (t.getTask_id() != id) continue;
        t.setState(0);
        t.setIsget(0);
        u->setCoin(ReplyNumbers::count(data, "coin"));
        // Shows the claimed task as complete: with need_n at 5, current_n becomes 5 whatever was
        // counted before.
        t.setCurrent_n(t.getNeed_n());
        post(NetNotify::kChangeToPlayer);
        return;
    }
}

// A finished stage can change balances, meat, tasks, stages and role levels, so all of these are
// refreshed before the two notifications go out.
void checkpointOver(const Value& data) {
    goldAndDiamonds(data);
    serverMeat(data);
    user()->setPrizeGkCoin(ReplyNumbers::count(data, "reward"));
    taskProgress(data);
    stages(data);
    roles(data);
    post(NetNotify::kChangeToPlayer);
    post(NetNotify::kRunReported);
}

void startRun(const Value& data) {
    DailyChallenge::current().runStarted(data);
    balancesIfPresent(data);
    serverMeat(data);
    post(NetNotify::kChangeToPlayer);
    // The ticket must hold the run id before "runstart" is posted, so that listeners find the new
    // run already issued.
    RunTicket::current().issued(Json::getInt(data, "run_id"));
    post(NetNotify::kRunStart);
}

void revive(const Value& data) {
    balancesIfPresent(data);
    // Stores the revive count from the reply instead of adding to a local one, and does so before
    // "revive" is posted.
    RunTicket::current().setRevives(ReplyNumbers::count(data, "resurrection"));
    post(NetNotify::kChangeToPlayer);
    post(NetNotify::kRevive);
}

void buyPet(const Value& data) {
    User* u = user();
    u->setCoin(ReplyNumbers::count(data, "coin"));
    const Value& p = Json::get(data, "pet");
    const int id = ReplyNumbers::count(p, "pet_id");
    // The lookup takes the pet id less one, so pet 4 is asked for as 3. An unknown pet is logged,
    // but the new coin balance stays and the notifications are still posted.
    if (u->hasPetInfo(id - 1)) {
        PetInfo& pet = u->getPetInfo(id - 1);
        const int level = ReplyNumbers::clamped(p, "level", 0, ReplyNumbers::kMaxPetLevel);
        pet.setOwned(level > 0);
        pet.setLevel(level);
        u->setBuy_pet(pet.getPet_id());
    } else {
        eng::logWarning("HttpNet::response(): BuyPet pet %d is not in the pet list", id);
    }
    // Sorting comes after the last use of the pet reference above, since reordering the list may
    // leave another pet in its place.
    u->sortPet();
    post(NetNotify::kChangeToPlayer);
    post(NetNotify::kReloadPet);
}

// Replaces the coin balance and the prize, then refreshes stages and roles, so that "unlockDGK" is
// posted with the chapter's new state in place.
void unlockCheckpoint(const Value& data) {
    user()->setCoin(ReplyNumbers::count(data, "coin"));
    user()->setPrizeGkCoin(ReplyNumbers::count(data, "reward"));
    stages(data);
    roles(data);
    post(NetNotify::kChangeToPlayer);
    post(NetNotify::kUnlockDGK);
}

// Rebuilds the ranking from nothing. The player's own row goes in first, so the list is never
// empty afterwards; with ten rows in "ranks" it holds eleven.
void rank(const Value& data) {
    GameGlobal* g = GameGlobal::getInstance();
    g->rankInfos.clear();
    const Value& mine = Json::get(data, "myself_rank");
    RankInfo own = rankRow(mine);
    own.setMoney(ReplyNumbers::count(mine, "money"));
    own.setCoin(ReplyNumbers::count(mine, "coin"));
    g->rankInfos.push_back(own);
    const Value& ranks = Json::get(data, "ranks");
    if (nonEmptyArray(ranks)) {
        for (const Value& e : ranks) g->rankInfos.push_back(rankRow(e));
        // Sorts the own row in among the others, so after this its position in the list is no
        // longer known to be the first.
        g->sortRank();
    }
    post(NetNotify::kGetRank);
    post(NetNotify::kChangRank);
}

void heartBeat(const Value& data) {
    goldAndDiamonds(data);
    serverMeat(data);
    // A beat without "rankcd" leaves the ranking countdown running from its present value.
    if (has(data, "rankcd"))
        GameGlobal::getInstance()->setRankcd(ReplyNumbers::count(data, "rankcd"));
    deliverPending(data);
    post(NetNotify::kChangeToPlayer);
}

// Unlike serverMeat(), writes all three values without checking for them, as they are what this
// reply is about.
void countdown(const Value& data) {
    user()->setMeat(ReplyNumbers::count(data, "meat"));
    user()->setNextTime(ReplyNumbers::count(data, "countdown"));
    user()->setInitTime(ReplyNumbers::period(data, "cooling_time"));
    post(NetNotify::kChangeToPlayer);
}

void currenciesOnly(const Value& data) {
    goldAndDiamonds(data);
    post(NetNotify::kChangeToPlayer);
}

void goodsAndCurrencies(const Value& data) {
    goldAndDiamonds(data);
    goodsCounts(data);
    post(NetNotify::kChangeToPlayer);
}

}  // namespace

// Takes over a new session in the middle of play. Lists, timers and "loginsuccess" are left out,
// so a running game keeps its tasks, goods and stages and is not told of a fresh login.
void applyRenewedSession(const Value& data) {
    User* u = user();
    u->setSkey(Json::getString(data, "skey"));
    u->setUid(Json::getInt(data, "uid"));
    goldAndDiamonds(data);
    serverMeat(data);
    GameGlobal* g = GameGlobal::getInstance();
    if (has(data, "rankcd")) g->setRankcd(ReplyNumbers::count(data, "rankcd"));
    deliverPending(data);
    post(NetNotify::kChangeToPlayer);
}

// A string price is converted only for the one good priced in hundredths. Any other price,
// including a plain number for that same good, is read as a count.
int priceOf(int goodId, const Value& price) {
    if (goodId == kPricedInHundredthsGood && price.is_string())
        return ReplyNumbers::hundredthsOf(price.get<std::string>());
    // count() reads a number by key from an object, so the bare price is wrapped in one first.
    Value holder = Value::object();
    holder["price"] = price;
    return ReplyNumbers::count(holder, "price");
}

// Compares the tag with each route in turn and runs the first match. A tag without a route, such
// as "Register", changes nothing and is not logged.
void apply(const std::string& tag, const Value& data) {
    using Handler = void (*)(const Value&);
    // The handler is a plain function pointer, so a lambda in the table cannot capture anything.
    struct Route {
        const char* tag;
        Handler handler;
    };
    static constexpr Route kRoutes[] = {
        {Endpoint::kLogin, login},
        {Endpoint::kExchangeGoods, exchangeGoods},
        {Endpoint::kModifyInfo, [](const Value&) { post(NetNotify::kChangeSettingsOk); }},
        {Endpoint::kRoleUpgrade, currenciesOnly},
        {Endpoint::kPetUpgrade, currenciesOnly},
        {Endpoint::kLoginReward, loginReward},
        {Endpoint::kGameOver, gameOver},
        {Endpoint::kTaskReward, taskReward},
        {Endpoint::kCheckpointOver, checkpointOver},
        {Endpoint::kBuyPet, buyPet},
        {Endpoint::kUnlockCheckpoint, unlockCheckpoint},
        {Endpoint::kRank, rank},
        {Endpoint::kRankReward, currenciesOnly},
        {Endpoint::kHeartBeat, heartBeat},
        {Endpoint::kGiftPacks, goodsAndCurrencies},
        {Endpoint::kCountdown, countdown},
        {Endpoint::kBuyCoin,
         [](const Value& reply) {
             // The balances are optional in this reply, but the notification is posted either way.
             balancesIfPresent(reply);
             post(NetNotify::kChangeToPlayer);
         }},
        {Endpoint::kStartRun, startRun},
        {Endpoint::kRevive, revive},
        {Endpoint::kDailyChallenge,
         [](const Value& d) { DailyChallenge::current().challengeArrived(d); }},
        {Endpoint::kDailyChallengeRank,
         [](const Value& d) { DailyChallenge::current().boardArrived(d); }},
        {Endpoint::kDailyChallengeUpload, [](const Value&) { ReplayUpload::answered(true); }},
        {Endpoint::kDailyChallengeReplay,
         [](const Value& d) { DailyChallenge::current().replayArrived(d); }},
    };
    for (const Route& r : kRoutes) {
        if (tag == r.tag) {
            r.handler(data);
            return;
        }
    }
}

}  // namespace NetReplies
