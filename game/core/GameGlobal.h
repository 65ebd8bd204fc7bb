#pragma once
// The one process-wide object: the run tuning values and the run speed rule,
// the loadout slots that carry the ready screen's choices into the run, the
// player profile, the server client, the audio manager, the cached server
// lists and the last server error.
//
// Created on first use by getInstance() and kept for the life of the process.
// Its construction lives in game/app/GameGlobalInstance.cpp, with the server
// client and the audio manager it creates; the timers in game/net/ and the
// platform calls in game/platform/.
//
// The run tuning is read and written on the main thread only; request worker
// threads touch only `net` and the profile through it.
//
// Units: speeds named ...Speed are pixels per second; heroFallSpeed,
// heroTransfromSpeedX and gravity are pixels per frame (1/60 s).

#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "game/data/DayShopInfo.h"
#include "game/data/LiBaoInfo.h"
#include "game/data/PetInfo.h"
#include "game/data/RankInfo.h"
#include "game/data/RoleInfo.h"
#include "game/data/ShopInfo.h"

class User;
class Music;
class HttpNet;

class GameGlobal : public eng::Ref {
public:
    /// Loadout slots: 0-2 the in-run prop buttons (item index 0 to 5),
    /// 3 a start-sprint item (6 or 7), 4 a death-dash item (8 or 9).
    static constexpr int kShopListSize = 5;
    static constexpr int kStartSprintSlot = 3;
    static constexpr int kDeathDashSlot = 4;
    /// Where the hero's drift holds him, as a share of the window width: far
    /// enough left that what scrolls in at the run speed is on the screen at
    /// least a second before he meets it.
    static constexpr float kHeroRestShare = 0.36f;

    static GameGlobal* getInstance();

    /// Resets the run tuning to its starting values. Leaves addSpeedS alone:
    /// a new endless run keeps the last lap bonus until its first bonus stretch.
    void init();
    /// Empties all five loadout slots (-1).
    void initShopList();

    /// The run speed in pixels per second: sprint + map + background +
    /// mushroom + skill; in chapter one (GkInfo::currentDGk == 0) 85 % of that
    /// sum without the lap bonus, everywhere else the sum plus addSpeedS.
    float getSpeed();

    virtual float getBackgroundSpeed() const { return backgroundSpeed; }
    virtual void setBackgroundSpeed(float v) { backgroundSpeed = v; }
    virtual float getMapSpeed() const { return mapSpeed; }
    virtual void setMapSpeed(float v) { mapSpeed = v; }
    virtual float getAddSpeed() const { return addSpeed; }
    virtual void setAddSpeed(float v) { addSpeed = v; }
    virtual float getmoguSpeed() const { return moguSpeed; }
    virtual void setmoguSpeed(float v) { moguSpeed = v; }
    virtual float getJinengAddSpeed() const { return jinengAddSpeed; }
    virtual void setJinengAddSpeed(float v) { jinengAddSpeed = v; }
    virtual bool getPause() const { return pause; }
    virtual void setPause(bool v) { pause = v; }
    virtual int getScore() const { return score; }
    virtual void setScore(int v) { score = v; }
    virtual float getGravity() const { return gravity; }
    virtual void setGravity(float v) { gravity = v; }
    virtual float getHeroFallSpeed() const { return heroFallSpeed; }
    virtual void setHeroFallSpeed(float v) { heroFallSpeed = v; }
    virtual float getHeroTransfromSpeedX() const { return heroTransfromSpeedX; }
    virtual void setHeroTransfromSpeedX(float v) { heroTransfromSpeedX = v; }
    virtual int getHeroJumpCount() const { return heroJumpCount; }
    virtual void setHeroJumpCount(int v) { heroJumpCount = v; }
    virtual bool getIsRank() const { return isRank; }
    virtual void setIsRank(bool v) { isRank = v; }
    virtual float getAddSpeedS() const { return addSpeedS; }
    virtual void setAddSpeedS(float v) { addSpeedS = v; }
    virtual int getRankcountdown() const { return rankcountdown; }
    virtual void setRankcountdown(int v) { rankcountdown = v; }
    virtual int getRankcd() const { return rankcd; }
    virtual void setRankcd(int v) { rankcd = v; }
    virtual bool getisLog() const { return isLog; }
    virtual void setisLog(bool v) { isLog = v; }

    /// Write `format` with the value to the engine log as a debug line, only
    /// while getisLog() is true. `format` is a printf format with one
    /// conversion matching the value's type.
    void MyLog(const std::string& format, const std::string& value);
    void MyLog(const std::string& format, int value);
    void MyLog(const std::string& format, float value);
    void MyLog(const std::string& format, const char* value);

    // --- background timers (game/net/GameGlobalTimers.cpp; scheduled on the
    // director's scheduler; they tick on the main thread and send their
    // requests from request workers) ---
    static constexpr float kBeatInterval = 10.f;  ///< seconds
    static constexpr float kMeatInterval = 1.f;
    static constexpr float kRankInterval = 1.f;
    /// Most meat the refill timer tops up to.
    static constexpr int kMeatRefillCap = 5;

    void startBeat();
    void stopBeat();
    /// Heartbeat tick: sends HeartBeat from a worker.
    void update_beat(float dt);
    void startTime();
    void closeTime();
    /// Meat tick: counts nextTime down; at the end of a period restarts it,
    /// refills one meat (up to 5) and resynchronises with Countdown.
    void daojishi(float dt);
    void startRank();
    void stopRank();
    /// Rank tick: counts rankcd down; at 0 restarts it and sends Rank.
    void rankTime(float dt);
    // Worker bodies: each sends one request and returns.
    static void thread_beat();
    static void thread_huoqurou();
    static void rank_thread();

    /// Moves the player's row (row 0 is the player's own copy) to its place
    /// after its score changed; see GameGlobalRank.cpp.
    void sortRank();

    // --- calls into the platform layer (game/platform/GameGlobalPlatform.cpp);
    // each does nothing when no platform is installed. Main thread. ---
    /// The platform user id; a non-empty one becomes the profile's jdUID.
    void getJD_UID();
    /// The device id into `imei`.
    void getIMEI_Android();
    /// The platform mode into the profile's isShowMore (2: platform accounts).
    void IsShowMoreGame();
    void showMoreGame();
    /// Exit in platform-account mode.
    void getJD_exit();
    /// Starts a purchase of `number` of good `good_id` for `price` (fen) for
    /// the profile's uid and skey; the platform reports back through Buy.h.
    void buy(int good_id, int number, int price);
    /// Sharing (no screen of the game calls it).
    void fengxiang(const std::string& text, int a, int b);

    /// Items taken into the next run (item index = item number - 1, or -1).
    int shopList[kShopListSize];
    User* user = nullptr;  ///< owned
    std::vector<DayShopInfo> dayShopInfos;
    std::vector<LiBaoInfo> liBaoInfos;
    std::vector<PetInfo> petInfos;
    PetInfo petInfo;
    RoleInfo roleInfo;
    Music* music = nullptr;  ///< not owned
    HttpNet* net = nullptr;  ///< owned
    /// Shop catalogues by shop name ("prop", "money", "meat", "coin").
    std::map<std::string, std::vector<ShopInfo>> shopInfos;
    std::string serverMessage;
    /// Last server outcome: 0 no error, 200 the request failed, else the
    /// reply's ret (-1 after the role-upgrade and settings error handlers).
    int serverCode = 0;
    /// Ranking rows, the player's own row first.
    std::vector<RankInfo> rankInfos;
    std::string imei;  ///< device id, sent with Login

private:
    GameGlobal();
    ~GameGlobal() override;

    float backgroundSpeed = 0.f;
    float mapSpeed = 0.f;
    float addSpeed = 0.f;
    float moguSpeed = 0.f;
    float jinengAddSpeed = 0.f;
    bool pause = false;
    int score = 0;
    float gravity = 0.f;
    float heroFallSpeed = 0.f;
    float heroTransfromSpeedX = 0.f;
    int heroJumpCount = 0;
    bool isRank = false;
    float addSpeedS = 0.f;
    int rankcountdown = 0;
    int rankcd = 0;
    bool isLog = false;
};
