/*
 * Sets the player profile to its starting values, passes the counts of a run to the day's tasks
 * and finds pets by id. The task setters all go through countTask, which offers the count to each
 * entry of taskList and leaves the matching to TaskInfo. petIndex describes petList as it was at
 * the last sortPet, so sortPet has to run again after petList changes. hasPetInfo checks an entry
 * against the list before getPetInfo follows it.
 */
#include "game/data/User.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/data/TaskKeys.h"

bool compPet(PetInfo a, PetInfo b) {
    if (a.getOwned() && !b.getOwned()) return true;
    if (b.getOwned() && !a.getOwned()) return false;
    // Strictly greater, so equal pets compare false both ways, as std::sort requires.
    return a.getStars_level() > b.getStars_level();
}

User::User() {
    init();
}

User::~User() = default;

void User::init() {
    icon = 1;
    role = 1;
    pet = 1;
    nick = "Quillfen";
    skey = "";
    userName = "";
    uid.store(-11);
    roleLv = 1;
    petLv = 1;
    sex = -1;
    coin = -1;
    money = -1;
    announce = -1;
    now_use_role.store(0);
    now_use_pet.store(0);
    lsSroce = 0;
    currentSroce = 0;
    xingCount = 0;
    zongLuli = 0;
    isWin = false;
    xingGK = 0;
    prizeGkCoin = 0;
    libao = true;
    rank_Prize = -1;
    juliCount = 1;
    FH_Count = 0;
    buy_pet = -1;
    chouJiangType = 3;
    choujiangDaoju = -1;
    initTime = 360;
    nextTime = 0;
    buyCoin = 0;
    isShowMore = 0;
    jdUID = "";
    taskList.clear();
    goodsList.clear();
    chapterStages.clear();
    roleList.clear();
    petList.clear();
    petIndex.fill(0);
}

void User::countTask(const char* key, float count, bool alsoProps) {
    const int n = static_cast<int>(count);
    for (TaskInfo& task : taskList) {
        task.applyCount(key, n);
        // A task watches a single key, so at most one of the two calls changes it.
        if (alsoProps) task.setPropNumber(n);
    }
}

void User::setJumpTask(float count) {
    countTask(TaskKeys::kJump, count, false);
}
void User::setShuiTongTask(float count) {
    countTask(TaskKeys::kShuiTong, count, true);
}
void User::setJinBiTask(float count) {
    countTask(TaskKeys::kJinBi, count, false);
}
void User::setKill_monsterTask(float count) {
    countTask(TaskKeys::kKillMonster, count, false);
}
void User::setXiangjiaoTask(float count) {
    countTask(TaskKeys::kXiangjiao, count, true);
}
void User::setBocaiTask(float count) {
    countTask(TaskKeys::kBocai, count, true);
}
void User::setSprintTask(float count) {
    countTask(TaskKeys::kSprint, count, true);
}
void User::setLuliTask(float count) {
    countTask(TaskKeys::kDistance, count, false);
}

void User::sortPet() {
    // Unstable: pets of equal ownership and stars end in no fixed order.
    std::sort(petList.begin(), petList.end(), compPet);
    // Ids that are no longer in petList keep their old entry here; hasPetInfo detects them by
    // comparing the id.
    for (size_t p = 0; p < petList.size(); ++p) {
        const int id = petList[p].getPet_id();
        if (id >= 1 && id <= PetInfo::kPetCount) {
            petIndex[static_cast<size_t>(id - 1)] = static_cast<int>(p);
        } else {
            eng::logWarning("User::sortPet(): pet id %d outside 1..%d skipped in the index", id,
                            PetInfo::kPetCount);
        }
    }
}

bool User::hasPetInfo(int index) const {
    if (index < 0 || index >= PetInfo::kPetCount) return false;
    const int p = petIndex[static_cast<size_t>(index)];
    return p >= 0 && static_cast<size_t>(p) < petList.size() &&
           petList[static_cast<size_t>(p)].getPet_id() == index + 1;
}

PetInfo& User::getPetInfo(int index) {
    if (!hasPetInfo(index)) {
        eng::logWarning("User::getPetInfo(): no pet with id %d in the pet list", index + 1);
        // One record shared by all failed lookups and reset on each, so whatever a caller writes
        // to it is lost. A successful lookup returns a reference into petList, which must not be
        // kept across sortPet or a change of the list.
        static PetInfo scratch;
        scratch = PetInfo();
        return scratch;
    }
    return petList[static_cast<size_t>(petIndex[static_cast<size_t>(index)])];
}

int User::getIndex(int index) const {
    if (index < 0 || index >= PetInfo::kPetCount) return -1;
    // The raw entry, not checked against petList: 0 may also mean that the index was never filled.
    return petIndex[static_cast<size_t>(index)];
}
