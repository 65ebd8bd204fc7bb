#pragma once
// The day's challenge on the game's side: what the server says today's
// challenge is (one endless theme, sequence and seed for every player, and
// whether the player's scored attempt is still open), the day's board, and
// the daily run being started.
//
// A daily run starts with StartRun daily=1 (startRun below). Its reply names
// the challenge the run plays and whether it is the day's scored attempt;
// the run scene takes that setup (takeRunSetup) when it is built, so the run
// plays exactly that sequence from exactly that seed. A practice run (the
// scored attempt already used) is said so on screen before it starts.
//
// Notifications: "dailychallenge" when the challenge (or its refusal or
// loss) arrived, "dailyrank" when the board did. Main thread only; the
// requests leave from worker threads.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/Json.h"

namespace DailyNotify {
inline constexpr const char* kChallenge = "dailychallenge";
inline constexpr const char* kRank = "dailyrank";
/// A replay of the board arrived (or was refused or lost: downloadedReplay() empty).
inline constexpr const char* kReplay = "dailyreplay";
}  // namespace DailyNotify

struct DailyBoardRow {
    std::string name;
    int score = 0;
    int place = 0;         ///< from 1; 0 in the own row: no counted score today
    int headId = 0;        ///< 0-based avatar number
    bool assists = false;  ///< the run was played with assists that change play
    int runId = 0;
};

class DailyChallenge {
public:
    static DailyChallenge& current();

    /// What a daily run plays.
    struct Setup {
        int theme = 1;     ///< 1..3
        int sequence = 1;  ///< from 1
        uint32_t seed = 0;
        bool scored = true;  ///< the day's scored attempt (false: practice)
    };

    /// Asks for today's challenge / the day's board.
    void requestChallenge();
    void requestBoard();
    /// Asks for the replay of run `runId` of the day's board.
    void requestReplay(int runId);
    /// The bytes of the replay that arrived last ("" when none, or the last failed).
    const std::string& downloadedReplay() const { return replay; }
    /// Sends StartRun daily=1 (the run ticket waits for it as for any run).
    void startRun();

    bool known() const { return haveChallenge; }
    const Setup& today() const { return challenge; }
    /// Whether today's scored attempt is still open (as last heard).
    bool scoredLeft() const { return challenge.scored; }
    bool boardKnown() const { return haveBoard; }
    const DailyBoardRow& own() const { return ownRow; }
    const std::vector<DailyBoardRow>& board() const { return rows; }

    /// The run scene is being built: the setup of a daily StartRun, once.
    std::optional<Setup> takeRunSetup();
    /// Whether the run being played (or just ended) is a daily run, and scored.
    bool runIsDaily() const { return playing.has_value(); }
    bool runIsScored() const { return playing && playing->scored; }
    /// A non-daily run started: the next report is no daily one.
    void runEnded() { playing.reset(); }

    // From the reply handler.
    void challengeArrived(const eng::Json::Value& data);
    void boardArrived(const eng::Json::Value& data);
    void replayArrived(const eng::Json::Value& data);
    void replayFailed();
    /// StartRun answered: `data.daily` is present for a daily run.
    void runStarted(const eng::Json::Value& data);
    /// Forgets everything (tests, logout).
    void reset();

private:
    bool haveChallenge = false;
    Setup challenge;
    bool haveBoard = false;
    DailyBoardRow ownRow;
    std::vector<DailyBoardRow> rows;
    std::string replay;
    std::optional<Setup> pending;  ///< given by StartRun, not yet taken by a run scene
    std::optional<Setup> playing;  ///< the run scene took it
};
