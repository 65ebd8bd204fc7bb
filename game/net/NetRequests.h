#pragma once
// The path and query of every request the game sends (appended to the
// server's base URL by HttpNet::getURL). Pure formatting: the senders read
// `uid` and `skey` from the profile and hand them in.
//
// Values are written as they stand (integers in decimal, skey as received,
// the run report JSON as raw text), except text the player typed or that
// identifies an account (user names, passwords, nicknames, the device id),
// which is percent-encoded so it can never change the query's shape.

#include <string>
#include <vector>

#include "game/data/ShopInfo.h"
#include "game/data/TaskInfo.h"

namespace NetRequests {

/// RFC 3986 percent-encoding of a query value (unreserved characters kept).
std::string encode(const std::string& text);

std::string autoRegister();
/// Login with the saved account and the device id.
std::string login(const std::string& user, const std::string& password, const std::string& imei);
/// Login right after a registration (no device id).
std::string loginAfterRegister(const std::string& user, const std::string& password);
std::string registerAccount(const std::string& user, const std::string& password);
std::string modifyInfo(int uid, const std::string& skey, int headId, const std::string& nick);
std::string buyPet(int uid, const std::string& skey, int coin);
std::string petUpgrade(int uid, const std::string& skey, int petId);
std::string roleUpgrade(int uid, const std::string& skey, int roleId);
std::string exchangeGoods(int uid, const std::string& skey, int goodId);
/// A bucket still to be delivered after a payment (heartbeat reply).
std::string exchangeGoodsUnpaid(int uid, const std::string& skey, int goodId);
std::string giftPacks(int uid, const std::string& skey);
std::string giftPacksUnpaid(int uid, const std::string& skey);
std::string buyCoin(int uid, const std::string& skey, int goodId);
/// Diamonds of a payment the server reports as not yet delivered (any pack).
std::string buyCoinUnpaid(int uid, const std::string& skey);
std::string loginReward(int uid, const std::string& skey);
std::string rank(int uid, const std::string& skey);
std::string rankReward(int uid, const std::string& skey);
std::string taskReward(int uid, const std::string& skey, int taskId);
/// "one", "two", "three" for chapter 0, 1, 2; "" otherwise.
std::string chapterName(int chapter);
/// Empty (nothing to send) for a chapter outside 0 to 2.
std::string unlockCheckpoint(int uid, const std::string& skey, int chapter);
std::string countdown(int uid, const std::string& skey);
std::string heartBeat(int uid, const std::string& skey, int role, int pet, int meat);

/// A run id for the next run: endless for a negative chapter, else the stage;
/// `reportId` (when given) is the id the run's report will carry, which makes
/// a repeated StartRun answer with the same run.
std::string startRun(int uid, const std::string& skey, int chapter, int stage,
                     const std::string& reportId = "");
/// StartRun of the day's challenge (an endless run).
std::string startDailyRun(int uid, const std::string& skey, const std::string& reportId = "");
std::string dailyChallenge(int uid, const std::string& skey);
std::string dailyChallengeRank(int uid, const std::string& skey);
/// The replay of run `runId` of the day's board.
std::string dailyChallengeReplay(int uid, const std::string& skey, int runId);
/// Part `part` (from 1) of `parts` of run `runId`'s replay, `data` base64url.
std::string dailyChallengeUpload(int uid, const std::string& skey, int runId, int part, int parts,
                                 const std::string& data);
/// Pays revive number `count` (1 for the first) of run `runId`.
std::string revive(int uid, const std::string& skey, int runId, int count);

/// `path` with the uid and skey of its query replaced (a request repeated
/// under a new session). The run report's JSON is left untouched.
std::string renewSession(const std::string& path, int uid, const std::string& skey);

/// What a finished run reports.
struct RunReport {
    std::vector<ShopInfo> goods;  ///< the profile's goods (good 1 is left out)
    std::vector<TaskInfo> tasks;  ///< the profile's tasks
    int fraction = 0;             ///< final score (GameOver only)
    int distance = 0;             ///< the profile's currentLuli (GameOver only)
    int money = 0;                ///< gold earned
    int meat = 0;
    int resurrection = 0;  ///< revives used
    // CheckpointOver only:
    int chapter = -1;  ///< GkInfo::currentDGk
    int stage = -1;    ///< GkInfo::currentXGK
    bool won = false;
    int stars = 0;         ///< the profile's xingGK
    int runId = 0;         ///< the id StartRun handed out for this run
    bool assists = false;  ///< played with assists that change play (GameOver)
};
/// 0 when lost; else 1 up to 200 stars, 2 for 201 to 399, 3 from 400.
int checkLevel(bool won, int stars);
/// "GameOver?uid=..&skey=..&run_id=..[&assists=1]&param={...}".
std::string gameOver(int uid, const std::string& skey, const RunReport& report);
std::string checkpointOver(int uid, const std::string& skey, const RunReport& report);
/// The `param` JSON of the two reports.
std::string gameOverParam(const RunReport& report);
std::string checkpointOverParam(const RunReport& report);
/// A queued report (ReportQueue.h): `endpoint` GameOver or CheckpointOver,
/// "&run_id=" only when the run had one (> 0), then "&report_id=" and the
/// param as it was saved.
std::string queuedReport(const std::string& endpoint, int uid, const std::string& skey, int runId,
                         const std::string& reportId, const std::string& param);
/// The report_id value of a request path, "" when it has none.
std::string reportIdOf(const std::string& path);

}  // namespace NetRequests
