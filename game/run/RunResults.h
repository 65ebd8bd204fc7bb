#pragma once
// The arithmetic of the results screens, apart from their pictures: the
// final score and the gold of a finished run with the role's bonuses, the
// stars of a won stage, the count-up steps, the daily best, and the run
// report handed to the server.
//
// Units: scores and gold are points; lap distance and lap length are pixels
// of scrolled segments; one full lap is worth kLapUnits distance units.
// Everything is computed in floats (a lap longer than 3000 px still gives
// its partial lap a share), and a lap length of 0 gives the partial lap
// nothing instead of dividing by zero.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/net/NetRequests.h"

namespace eng {
class Scene;
}
class User;
class RankInfo;

namespace RunResults {

inline constexpr float kLapUnits = 3000.f;
/// Score points per gold coin.
inline constexpr float kScorePerCoin = 200.f;
/// The partial lap's weight in the final score: endless 3, stage 10.
inline constexpr float kEndlessLapWeight = 3.f;
inline constexpr float kStageLapWeight = 10.f;
/// Lottery prize kinds that act on the stage results.
inline constexpr int kPrizeCoins = 0;
inline constexpr int kPrizeScore = 1;

/// What a run's results screen needs from the profile (and the role record).
struct RunFigures {
    int score = 0;        ///< run score (getCurrentSroce)
    int lapDistance = 0;  ///< px into the current lap (getCurrentLuli)
    int lapLength = 0;    ///< px of one lap (getZongLuli)
    int laps = 1;         ///< lap counter, 1 in level mode (getJuliCount)
    int scoreBonus = 0;   ///< percent (role getDeFenAdd)
    int moneyBonus = 0;   ///< percent (role getMoneyAdd)
    int prizeKind = -1;   ///< lottery prize kind (getChouJiangType)
    int prizeValue = 0;   ///< lottery prize value in percent (getchoujiangDaoju)
};

struct Amounts {
    float finalScore = 0.f;
    float runScore = 0.f;
    float coinsEarned = 0.f;
};

/// The figures of the run just played, from the profile and GameGlobal's role record.
RunFigures figuresFromProfile();

/// The distance share of the current lap: lapDistance x (3000 / lapLength).
float lapShare(int lapDistance, int lapLength);
/// Endless: score + score bonus, the partial lap three times, 3000 per
/// completed lap; gold = final / 200 with the gold bonus.
Amounts endlessAmounts(const RunFigures& f);
/// Stage: score + score bonus (+ the lottery's score prize), the partial lap
/// ten times; gold = final / 200 with the gold bonus (+ the lottery's gold prize).
Amounts stageAmounts(const RunFigures& f);
/// The endless screen's distance: partial lap in units + 3000 per completed lap.
int endlessDistance(const RunFigures& f);

/// 0 for a lost stage; else 1 up to 200 pickups, 2 for 201 to 399, 3 from 400.
int starRating(bool won, int pickups);

/// A number counted up on screen, one tick per frame: each tick adds the
/// integer part of target / 32 (at least 1); on reaching the target the exact
/// target shows and the count is done.
class CountUp {
public:
    CountUp() = default;
    explicit CountUp(float target) : target(target) {}
    /// One tick; true when it has just reached (or already had) the target.
    bool tick();
    /// Jumps to the target.
    void finish() { shown = target; }
    bool done() const { return shown >= target; }
    float getShown() const { return shown; }
    float getTarget() const { return target; }

private:
    float target = 0.f;
    float shown = 0.f;
};

/// The daily best: when row 0 (the player's own) scores below `finalScore`,
/// row 0 takes it (truncated), and so does the row at row 0's daily rank
/// when that is a row of the list. Returns whether anything changed (the
/// caller then re-sorts). An empty list changes nothing.
bool updateDailyBest(std::vector<RankInfo>& rows, float finalScore);

/// The report of a finished run from `user` and the screen's amounts; built
/// on the main thread, so the worker only formats and sends it.
NetRequests::RunReport makeReport(const User& user, const Amounts& amounts);

/// Sends GameOver (endless) or CheckpointOver (stage) for `report` on a
/// request worker (RequestWorker.h) through GameGlobal's server client.
/// The report of the day's scored challenge run first uploads the run's
/// replay (from the replay source), so the server can play it again.
void sendGameOver(const NetRequests::RunReport& report);
/// Where the recorded replay of the run just ended comes from: its bytes, ""
/// when none was recorded, nullopt while it is not complete yet (its results
/// are noted a frame after the results screen appears). Asked once a frame,
/// for up to kReplayWaitFrames, after which the report goes without it.
/// Unset: no replay is sent.
using ReplaySource = std::function<std::optional<std::string>()>;
inline constexpr int kReplayWaitFrames = 180;
void setReplaySource(ReplaySource source);
void sendCheckpointOver(const NetRequests::RunReport& report);

/// The results scene of the run that just ended: JieSuan after an endless
/// run (GkInfo::currentDGk negative), JieSuanGk after a stage.
eng::Scene* createResultsScene(int heroKind, int petKind);

}  // namespace RunResults
