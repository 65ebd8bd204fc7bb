/*
 * Carries the values a run is built from between the live game and a Replay, and protects the
 * session around a replay. capture() reads the globals and the profile at the start of a run;
 * apply() writes them back so that the next run built starts alike. Because apply() overwrites the
 * player's live profile, a Saved has to be made before it and kept until the watched run is over;
 * its destructor restores the session. A value added to capture() therefore needs its match in
 * apply() and in Saved.
 */
#include "game/replay/ReplayStartState.h"

#include <algorithm>
#include <optional>

#include "game/core/Assists.h"
#include "game/core/GameGlobal.h"
#include "game/core/GameRandom.h"
#include "game/data/GkInfo.h"
#include "game/data/RunState.h"
#include "game/data/User.h"

namespace ReplayStartState {
namespace {

// Takes six values out of a RoleInfo; roleFrom() sets the same six, so the two must change
// together.
ReplayStart::Role roleOf(const RoleInfo& r) {
    ReplayStart::Role o;
    o.id = r.getRole_ID();
    o.level = r.getCurrentLevl();
    o.magnet = r.getCitie();
    o.energy = r.getCnl();
    o.goldCrit = r.getJbbj();
    o.sprint = r.getChongci();
    return o;
}

// Starts from a default RoleInfo, so whatever roleOf() does not take is lost on this way. Saved
// keeps whole RoleInfo objects for that reason.
RoleInfo roleFrom(const ReplayStart::Role& r) {
    RoleInfo o;
    o.setRole_ID(r.id);
    o.setServerLevel(r.level);
    o.setCitie(r.magnet);
    o.setCnl(r.energy);
    o.setJbbj(r.goldCrit);
    o.setChongci(r.sprint);
    return o;
}

}  // namespace

void capture(Replay& into) {
    GameGlobal* g = GameGlobal::getInstance();
    // A chapter index below 0 means endless. With currentDGk 2 and currentXGK 5 the mode is
    // "stage", and ReplayRecorder puts stage-3-5 in the file name, since it adds 1 to the chapter
    // but not to the stage.
    into.mode = GkInfo::currentDGk >= 0 ? "stage" : "endless";
    into.chapter = GkInfo::currentDGk;
    into.stage = GkInfo::currentXGK;
    into.theme = RunState::instance.forcedTheme;
    into.sequence = RunState::instance.forcedSequence;
    into.seed = GameRandom::getSeed();
    ReplayStart& s = into.start;
    // Reset first because the lists below grow by push_back: capturing twice into one replay would
    // otherwise hold the roles, pets and goods twice.
    s = ReplayStart{};
    s.role = RoleInfo::getCurrentRole();
    s.pet = PetInfo::getSelectPet();
    s.roleRecord = roleOf(g->roleInfo);
    std::copy(std::begin(g->shopList), std::end(g->shopList), s.loadout.begin());
    s.lapBonusSpeed = g->getAddSpeedS();
    s.assists = Assists::current();
    const User* u = g->user;
    // Without a profile the lists stay empty and the figures keep their defaults; the run values
    // above are recorded all the same.
    if (!u) return;
    for (const RoleInfo& r : u->roleList) s.roles.push_back(roleOf(r));
    for (const PetInfo& p : u->petList)
        s.pets.push_back({p.getPet_id(), p.getLevel(), p.getOwned(), p.getStars_level()});
    for (const ShopInfo& good : u->goodsList)
        s.goods.push_back({good.getGood_id(), good.getNumber()});
    s.diamonds = u->getCoin();
    s.bestScore = u->getLsSroce();
    s.lotteryKind = u->getChouJiangType();
    s.lotteryValue = u->getchoujiangDaoju();
}

void apply(const Replay& r) {
    GameGlobal* g = GameGlobal::getInstance();
    GkInfo::currentDGk = r.chapter;
    GkInfo::currentXGK = r.stage;
    RunState::instance.forcedTheme = r.theme;
    RunState::instance.forcedSequence = r.sequence;
    // A replay holds no custom maps, so those of the session must not reach the run about to be
    // built.
    RunState::instance.customMaps.clear();
    GameRandom::seed(r.seed);
    const ReplayStart& s = r.start;
    RoleInfo::setCurrentRole(s.role);
    PetInfo::setSelectPet(s.pet);
    g->roleInfo = roleFrom(s.roleRecord);
    // This copy runs over the loadout's length and the one in capture() over shopList's, so the
    // two lengths must be equal.
    std::copy(s.loadout.begin(), s.loadout.end(), std::begin(g->shopList));
    g->setAddSpeedS(s.lapBonusSpeed);
    Assists::force(&s.assists);
    User* u = g->user;
    if (!u) return;
    u->roleList.clear();
    for (const auto& role : s.roles) u->roleList.push_back(roleFrom(role));
    u->petList.clear();
    for (const auto& p : s.pets) {
        PetInfo pet;
        pet.setPet_id(p.id);
        pet.setLevel(p.level);
        pet.setOwned(p.owned);
        pet.setStars_level(p.stars);
        u->petList.push_back(pet);
    }
    u->sortPet();
    u->goodsList.clear();
    for (const auto& good : s.goods) {
        ShopInfo item;
        item.setGood_id(good.id);
        item.setNumber(good.number);
        u->goodsList.push_back(item);
    }
    u->setCoin(s.diamonds);
    u->setLsSroce(s.bestScore);
    u->setChouJiangType(s.lotteryKind);
    u->setchoujiangDaoju(s.lotteryValue);
}

// Holds more than a replay does: customMaps, which apply() clears, and tasks, revives, stars,
// score, distance, laps and won, which apply() leaves alone but a run can change, as
// GameOver::revived() does with the revive count.
struct Saved::Data {
    int dgk = 0, xgk = 0, theme = 0, sequence = 0;
    std::vector<std::string> customMaps;
    uint32_t seed = 0;
    int role = 0, pet = 0;
    RoleInfo roleInfo;
    int shopList[GameGlobal::kShopListSize] = {};
    float addSpeedS = 0.f;
    bool hasUser = false;
    std::vector<RoleInfo> roles;
    std::vector<PetInfo> pets;
    std::vector<ShopInfo> goods;
    std::vector<TaskInfo> tasks;
    int coin = 0, best = 0, lotteryKind = 0, lotteryValue = 0, revives = 0, stars = 0;
    int score = 0, distance = 0, laps = 0;
    bool won = false;
};

Saved::Saved() : data(new Data) {
    GameGlobal* g = GameGlobal::getInstance();
    Data& d = *data;
    d.dgk = GkInfo::currentDGk;
    d.xgk = GkInfo::currentXGK;
    d.theme = RunState::instance.forcedTheme;
    d.sequence = RunState::instance.forcedSequence;
    d.customMaps = RunState::instance.customMaps;
    d.seed = GameRandom::getSeed();
    d.role = RoleInfo::getCurrentRole();
    d.pet = PetInfo::getSelectPet();
    d.roleInfo = g->roleInfo;
    std::copy(std::begin(g->shopList), std::end(g->shopList), d.shopList);
    d.addSpeedS = g->getAddSpeedS();
    if (const User* u = g->user) {
        d.hasUser = true;
        d.roles = u->roleList;
        d.pets = u->petList;
        d.goods = u->goodsList;
        d.tasks = u->taskList;
        d.coin = u->getCoin();
        d.best = u->getLsSroce();
        d.lotteryKind = u->getChouJiangType();
        d.lotteryValue = u->getchoujiangDaoju();
        d.revives = u->getFH_Count();
        d.stars = u->getXingGK();
        d.score = u->getCurrentSroce();
        d.distance = u->getCurrentLuli();
        d.laps = u->getJuliCount();
        d.won = u->getisWin();
    }
}

Saved::~Saved() {
    GameGlobal* g = GameGlobal::getInstance();
    const Data& d = *data;
    GkInfo::currentDGk = d.dgk;
    GkInfo::currentXGK = d.xgk;
    RunState::instance.forcedTheme = d.theme;
    RunState::instance.forcedSequence = d.sequence;
    RunState::instance.customMaps = d.customMaps;
    GameRandom::seed(d.seed);
    RoleInfo::setCurrentRole(d.role);
    PetInfo::setSelectPet(d.pet);
    g->roleInfo = d.roleInfo;
    std::copy(std::begin(d.shopList), std::end(d.shopList), std::begin(g->shopList));
    g->setAddSpeedS(d.addSpeedS);
    // Data has no assists to restore: apply() forces them, and null ends that.
    Assists::force(nullptr);
    // The profile is written back only if there was one at construction; otherwise the zeros and
    // empty lists in Data would wipe a profile set up since.
    if (User* u = g->user; u && d.hasUser) {
        u->roleList = d.roles;
        u->petList = d.pets;
        u->sortPet();
        u->goodsList = d.goods;
        u->taskList = d.tasks;
        u->setCoin(d.coin);
        u->setLsSroce(d.best);
        u->setChouJiangType(d.lotteryKind);
        u->setchoujiangDaoju(d.lotteryValue);
        u->setFH_Count(d.revives);
        u->setXingGK(d.stars);
        u->setCurrentSroce(d.score);
        u->setCurrentLuli(d.distance);
        u->setJuliCount(d.laps);
        u->setisWin(d.won);
    }
    // Comes last because d refers into it.
    delete data;
}

}  // namespace ReplayStartState
