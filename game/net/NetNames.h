#pragma once
// Names of the server client: the endpoint names (also each request's tag,
// by which the reply handler picks its branch) and the notifications the
// reply handler and the background timers post.

namespace Endpoint {
inline constexpr const char* kAutoRegister = "AutoRegister";
inline constexpr const char* kLogin = "Login";
inline constexpr const char* kRegister = "Register";
inline constexpr const char* kModifyInfo = "ModifyInfo";
inline constexpr const char* kBuyPet = "BuyPet";
inline constexpr const char* kPetUpgrade = "PetUpgrade";
inline constexpr const char* kRoleUpgrade = "RoleUpgrade";
inline constexpr const char* kExchangeGoods = "ExchangeGoods";
inline constexpr const char* kGiftPacks = "GiftPacks";
inline constexpr const char* kBuyCoin = "BuyCoin";
inline constexpr const char* kLoginReward = "LoginReward";
inline constexpr const char* kRank = "Rank";
inline constexpr const char* kRankReward = "RankReward";
inline constexpr const char* kTaskReward = "TaskReward";
inline constexpr const char* kUnlockCheckpoint = "UnlockCheckpoint";
inline constexpr const char* kCountdown = "Countdown";
inline constexpr const char* kHeartBeat = "HeartBeat";
inline constexpr const char* kStartRun = "StartRun";
inline constexpr const char* kRevive = "Revive";
inline constexpr const char* kGameOver = "GameOver";
inline constexpr const char* kCheckpointOver = "CheckpointOver";
inline constexpr const char* kDailyChallenge = "DailyChallenge";
inline constexpr const char* kDailyChallengeRank = "DailyChallengeRank";
inline constexpr const char* kDailyChallengeUpload = "DailyChallengeUpload";
inline constexpr const char* kDailyChallengeReplay = "DailyChallengeReplay";
}  // namespace Endpoint

namespace NetNotify {
inline constexpr const char* kLoginSuccess = "loginsuccess";
inline constexpr const char* kLoginError = "loginerror";
inline constexpr const char* kAutoRegister = "autoregister";
inline constexpr const char* kRegister = "register";
inline constexpr const char* kChangeToPlayer = "changetoplayer";  ///< currencies or goods changed
inline constexpr const char* kUpdateShopList = "update_shop_list";
inline constexpr const char* kChangeSettingsOk = "changesettingsOk";
inline constexpr const char* kChangeSettingsErr = "changesettingserr";
inline constexpr const char* kUpgradeErr = "upgradeErr";
inline constexpr const char* kPetUpgradeErr = "petupgradeErr";
inline constexpr const char* kDayShopErr = "dayShopErr";
/// The LoginReward reply credited today's reward (the daily reward says what it was).
inline constexpr const char* kDayShopGot = "dayShopGot";
inline constexpr const char* kGetRank = "getrank";
inline constexpr const char* kChangRank = "chang_rank";
inline constexpr const char* kReloadPet = "reloadpet";
inline constexpr const char* kUnlockDGK = "unlockDGK";
inline constexpr const char* kUnlockErrMessage = "UnLockLayer_err_message";
inline constexpr const char* kChangTime = "chang_time";           ///< meat countdown tick
inline constexpr const char* kChangRankTime = "chang_rank_time";  ///< rank countdown tick
/// StartRun answered, refused or lost (HttpNet::outcome(Endpoint::kStartRun) says which).
inline constexpr const char* kRunStart = "runstart";
/// Revive answered, refused or lost.
inline constexpr const char* kRevive = "revive";
/// A run report (GameOver or CheckpointOver) answered or refused.
inline constexpr const char* kRunReported = "runreported";
/// The server was found unreachable, or answers again (HttpNet::isOffline says which).
inline constexpr const char* kConnectionChanged = "connectionchanged";
/// The report queue has something to tell the player (ReportQueue::takeNotices).
inline constexpr const char* kReportNotice = "reportnotice";
}  // namespace NetNotify
