#pragma once
// How the server checks a daily-challenge score: the run is played again from its replay (the
// game's own run logic, outside the request thread) and the score it reaches is compared with
// the claim. A score counts only when the re-play matches.
#include <cstdint>
#include <functional>
#include <string>

namespace lumba::server {

/// What the game claims about a daily run: the challenge it played and its final score.
struct ReplayClaim {
    int theme = 0;     // 1..3
    int sequence = 0;  // from 1
    uint32_t seed = 0;
    int64_t score = 0;
};

struct ScoreVerdict {
    enum class Kind {
        Match,        // the replay plays the claimed challenge to the claimed score
        Mismatch,     // it plays another challenge or reaches another score: a false claim
        Unavailable,  // it could not be re-played here (no checker, over its limits, broken)
    };
    Kind kind = Kind::Unavailable;
    std::string detail;  // for the log: what the re-play gave, or why there was none
};

/// Re-plays `replay` (the bytes the game recorded) against `claim`. Called from request
/// threads, outside any transaction; must be thread-safe. Empty: no checker is installed.
using ReplayVerifier =
    std::function<ScoreVerdict(const std::string& replay, const ReplayClaim& claim)>;

}  // namespace lumba::server
