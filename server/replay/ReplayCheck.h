#pragma once
// Re-plays a run's replay (docs/replays.md) to check the score a client
// claims. The server never trusts the client's figures: the replay's seed,
// start state and inputs are played again by the game's own run logic, in a
// child process, and only the score that re-play reaches counts.
//
// The child is the checker program (`lumba`, run as
//   CHECKER --headless --replay FILE --report OUT --data-dir DIR
// ), started with:
//   - a scratch folder of its own (the replay file, the report, the data
//     folder), removed afterwards;
//   - a wall-clock limit (the child is killed when it is exceeded) and a CPU
//     limit and an address-space limit (setrlimit, enforced by the kernel);
//   - no network: the replay needs none, and the child runs in a fresh
//     network namespace when the system allows it (otherwise it simply never
//     connects: a replay does not talk to any server);
//   - an empty environment apart from HOME/XDG folders inside the scratch
//     folder, stdin closed, stdout/stderr captured (the first lines end up in
//     the verdict's `detail` when it is refused).
//
// Thread-safe: every call uses its own scratch folder and child; callers may
// run several checks at once (one per core is the sensible bound). A check
// blocks its caller until the child ends or is killed.

#include <cstdint>
#include <string>

namespace lumba::server {

struct ReplayCheckSettings {
    /// The checker program. Empty: `lumba` next to the running server binary
    /// (or, installed, PREFIX/games/lumba beside PREFIX/bin/lumba-server).
    std::string checkerPath;
    /// Folder the scratch folders are made in. Empty: the system's temp folder.
    std::string scratchRoot;
    /// The checker's content folder (its --assets). Empty: its built-in default.
    std::string assetDir;
    double wallSeconds = 60.0;  ///< the child is killed after this long
    double cpuSeconds = 30.0;   ///< RLIMIT_CPU of the child
    /// RLIMIT_AS of the child; 0 sets none (a checker built with a
    /// sanitizer reserves far more address space than it uses).
    uint64_t memoryBytes = uint64_t(2) << 30;
    /// Replays larger than this are refused without starting a child.
    uint64_t maxReplayBytes = uint64_t(4) << 20;
};

/// What a replay says about itself (read from its header, before any re-play):
/// the caller checks that it is the run it expects (the day's sequence and seed).
struct ReplayFacts {
    std::string mode;  ///< "endless" or "stage"
    int theme = 0;     ///< endless: theme 1 to 3 and sequence from 1 it played
    int sequence = 0;
    int chapter = 0;  ///< stage: chapter and stage from 1
    int stage = 0;
    uint32_t seed = 0;
    int64_t recordedScore = -1;  ///< the final score the replay's outcome states
};

struct ReplayVerdict {
    enum class Outcome {
        Accepted,  ///< the re-play reached the claimed score and the recorded outcome
        Mismatch,  ///< it re-played, to another score or outcome (tampered or wrong)
        Refused,   ///< the checker refused the file: corrupt, truncated, other version/content
        TimedOut,  ///< the wall-clock or CPU limit was hit
        Failed,    ///< the check could not be made (no checker, it crashed, out of memory)
    };
    Outcome outcome = Outcome::Failed;
    ReplayFacts facts;           ///< filled whenever the header could be read
    int64_t replayedScore = -1;  ///< the final score the re-play reached (-1: none)
    /// One line for the log and the client: why it was not accepted ("" when accepted).
    std::string reason;
    /// The checker's own message, when it gave one (first lines of its stderr).
    std::string detail;

    bool accepted() const { return outcome == Outcome::Accepted; }
};

/// Re-plays `replay` (the file's bytes, as the client sent them) and compares
/// what it reaches with the outcome the replay records and, when
/// `claimedScore` is not negative, with that score too. The final score is the
/// results screen's figure ("final_score" of the outcome's results).
ReplayVerdict checkReplay(const std::string& replay, int64_t claimedScore,
                          const ReplayCheckSettings& settings);

/// Reads the header of `replay` without playing it; false (with `error`) when
/// it is not a replay this server understands.
bool readReplayFacts(const std::string& replay, ReplayFacts& facts, std::string& error);

/// The name of an outcome, for logs ("accepted", "mismatch", ...).
const char* outcomeName(ReplayVerdict::Outcome outcome);

}  // namespace lumba::server
