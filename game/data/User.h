#pragma once
// The in-memory profile of the logged-in player. The game server owns it:
// its replies fill and update it; the run and the screens read it and change
// some fields locally. Nothing of it is stored on the device.
//
// Threads: only the main thread writes. Request worker threads read `uid`,
// `skey`, `meat` and the role and pet in use; those ints are atomic, and
// `skey` is written only by the Login reply, before any worker starts.

#include <array>
#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "game/data/GkInfo.h"
#include "game/data/PetInfo.h"
#include "game/data/RoleInfo.h"
#include "game/data/ShopInfo.h"
#include "game/data/TaskInfo.h"

/// The pet order of the pet list: owned pets first, then by stars_level,
/// higher first. True when `a` goes before `b`.
bool compPet(PetInfo a, PetInfo b);

class User : public eng::Ref {
public:
    User();
    virtual ~User();

    virtual int getIcon() const { return icon; }
    virtual void setIcon(int v) { icon = v; }
    virtual int getRole() const { return role; }
    virtual void setRole(int v) { role = v; }
    virtual int getPet() const { return pet; }
    virtual void setPet(int v) { pet = v; }
    virtual std::string getNick() const { return nick; }
    virtual void setNick(std::string v) { nick = std::move(v); }
    virtual std::string getSkey() const { return skey; }
    virtual void setSkey(std::string v) { skey = std::move(v); }
    virtual std::string getUserName() const { return userName; }
    virtual void setUserName(std::string v) { userName = std::move(v); }
    virtual std::string getPassword() const { return password; }
    virtual void setPassword(std::string v) { password = std::move(v); }
    virtual int getUid() const { return uid.load(); }
    virtual void setUid(int v) { uid.store(v); }
    virtual int getRoleLv() const { return roleLv; }
    virtual void setRoleLv(int v) { roleLv = v; }
    virtual int getPetLv() const { return petLv; }
    virtual void setPetLv(int v) { petLv = v; }
    virtual int getSex() const { return sex; }
    virtual void setSex(int v) { sex = v; }
    virtual int getCoin() const { return coin; }
    virtual void setCoin(int v) { coin = v; }
    virtual int getMoney() const { return money; }
    virtual void setMoney(int v) { money = v; }
    virtual int getAnnounce() const { return announce; }
    virtual void setAnnounce(int v) { announce = v; }
    virtual int getMeat() const { return meat.load(); }
    virtual void setMeat(int v) { meat.store(v); }
    virtual int getNow_use_role() const { return now_use_role.load(); }
    virtual void setNow_use_role(int v) { now_use_role.store(v); }
    virtual int getNow_use_pet() const { return now_use_pet.load(); }
    virtual void setNow_use_pet(int v) { now_use_pet.store(v); }
    virtual int getLsSroce() const { return lsSroce; }
    virtual void setLsSroce(int v) { lsSroce = v; }
    virtual int getCurrentSroce() const { return currentSroce; }
    virtual void setCurrentSroce(int v) { currentSroce = v; }
    virtual int getCurrentLuli() const { return currentLuli; }
    virtual void setCurrentLuli(int v) { currentLuli = v; }
    virtual int getXingCount() const { return xingCount; }
    virtual void setXingCount(int v) { xingCount = v; }
    virtual int getZongLuli() const { return zongLuli; }
    virtual void setZongLuli(int v) { zongLuli = v; }
    virtual bool getisWin() const { return isWin; }
    virtual void setisWin(bool v) { isWin = v; }
    virtual int getXingGK() const { return xingGK; }
    virtual void setXingGK(int v) { xingGK = v; }
    virtual int getPrizeGkCoin() const { return prizeGkCoin; }
    virtual void setPrizeGkCoin(int v) { prizeGkCoin = v; }
    virtual bool getlibao() const { return libao; }
    virtual void setlibao(bool v) { libao = v; }
    virtual int getRank_Prize() const { return rank_Prize; }
    virtual void setRank_Prize(int v) { rank_Prize = v; }
    virtual int getJuliCount() const { return juliCount; }
    virtual void setJuliCount(int v) { juliCount = v; }
    virtual int getFH_Count() const { return FH_Count; }
    virtual void setFH_Count(int v) { FH_Count = v; }
    virtual int getBuy_pet() const { return buy_pet; }
    virtual void setBuy_pet(int v) { buy_pet = v; }
    virtual int getChouJiangType() const { return chouJiangType; }
    virtual void setChouJiangType(int v) { chouJiangType = v; }
    virtual int getchoujiangDaoju() const { return choujiangDaoju; }
    virtual void setchoujiangDaoju(int v) { choujiangDaoju = v; }
    virtual int getInitTime() const { return initTime; }
    virtual void setInitTime(int v) { initTime = v; }
    virtual int getNextTime() const { return nextTime; }
    virtual void setNextTime(int v) { nextTime = v; }
    virtual int getBuyCoin() const { return buyCoin; }
    virtual void setBuyCoin(int v) { buyCoin = v; }
    virtual int getIsShowMore() const { return isShowMore; }
    virtual void setIsShowMore(int v) { isShowMore = v; }
    virtual std::string getJdUID() const { return jdUID; }
    virtual void setJdUID(std::string v) { jdUID = std::move(v); }
    /// Gives every scalar its starting value (meat, currentLuli and password
    /// are left as they are), empties the lists and zeroes petIndex.
    void init();

    // Task counters: the run scene calls each once at the end of a run with
    // the run's count (truncated to an int). Tasks watching the counter's key
    // take the count (sta_methods non-zero) or add it (0); the four prop
    // counters also feed tasks watching "props".
    void setJumpTask(float count);
    void setShuiTongTask(float count);
    void setJinBiTask(float count);
    void setKill_monsterTask(float count);
    void setXiangjiaoTask(float count);
    void setBocaiTask(float count);
    void setSprintTask(float count);
    void setLuliTask(float count);

    /// Sorts petList with compPet and rebuilds petIndex.
    void sortPet();
    /// The pet whose id is index + 1 (through petIndex). Only valid for ids
    /// present in petList; otherwise logs and returns a scratch record.
    PetInfo& getPetInfo(int index);
    /// Whether a pet with id index + 1 is in petList (checked through petIndex).
    bool hasPetInfo(int index) const;
    /// Entry `index` of petIndex (-1 outside 0 to 13).
    int getIndex(int index) const;

    /// The day's tasks, in the Login reply's order.
    std::vector<TaskInfo> taskList;
    /// Owned goods; entry good_id - 1 belongs to that good.
    std::vector<ShopInfo> goodsList;
    /// Stages by chapter key "1", "2", "3" (5, 6 and 6 stages).
    std::map<std::string, std::vector<GkInfo>> chapterStages;
    /// One record per role, in the server's order; entry role id - 1.
    std::vector<RoleInfo> roleList;
    /// One record per pet, kept sorted by sortPet.
    std::vector<PetInfo> petList;
    /// Entry id - 1: position in petList of the pet with that id.
    std::array<int, PetInfo::kPetCount> petIndex{};

private:
    void countTask(const char* key, float count, bool alsoProps);

    int icon = 0;  ///< Avatar number (1-based).
    int role = 0;
    int pet = 0;
    std::string nick;  ///< Nickname.
    std::string
        skey;  ///< Session key; written only by the Login reply, before any request worker starts.
    std::string userName;
    std::string password;     ///< Not filled by the game; init leaves it.
    std::atomic<int> uid{0};  ///< Player id; read by request workers.
    int roleLv = 0;
    int petLv = 0;
    int sex = 0;
    int coin = 0;              ///< Diamonds.
    int money = 0;             ///< Gold coins.
    int announce = 0;          ///< 0 makes the Login reply switch sound on.
    std::atomic<int> meat{0};  ///< Meat (run energy); read by request workers. init leaves it; a
                               ///< new profile starts at 0.
    std::atomic<int> now_use_role{0};  ///< Role in use.
    std::atomic<int> now_use_pet{0};   ///< Pet in use.
    int lsSroce = 0;                   ///< Best score.
    int currentSroce = 0;              ///< Score of the run just played.
    int currentLuli =
        0;  ///< Distance of the run just played; init leaves it, a new profile starts at 0.
    int xingCount = 0;       ///< Stars of the run just played.
    int zongLuli = 0;        ///< Length of one lap of the run's segment ring (integer part).
    bool isWin = false;      ///< The stage run was won.
    int xingGK = 0;          ///< Stars earned in the stage just played.
    int prizeGkCoin = 0;     ///< reward of the last CheckpointOver or UnlockCheckpoint reply.
    bool libao = false;      ///< Whether the gift pack offer shows on the main menu.
    int rank_Prize = 0;      ///< Ranking reward state (rank_mack).
    int juliCount = 0;       ///< Distance milestone counter of the current run.
    int FH_Count = 0;        ///< Revives used in the current run.
    int buy_pet = 0;         ///< pet_id of the last BuyPet reply.
    int chouJiangType = 0;   ///< Lottery result type for the next run.
    int choujiangDaoju = 0;  ///< Lottery prop for the next run.
    int initTime = 0;        ///< Seconds between two meat refills (cooling_time).
    int nextTime = 0;        ///< Seconds until the next meat refill (countdown).
    int buyCoin = 0;         ///< Diamonds of the last diamond purchase.
    int isShowMore = 0;      ///< Platform mode; 2 = platform-account mode.
    std::string jdUID;       ///< Platform user id.
};
