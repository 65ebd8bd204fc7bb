/*
 * Builds the function that judges a claimed score from its replay. The facts read from the replay
 * are compared with the claim first, and only a replay of the right challenge is played again.
 */
#include "server/game/DailyReplayCheck.h"

namespace lumba::server {

ReplayVerifier gameReplayVerifier(ReplayCheckSettings settings) {
    // Settings are captured by value because the returned function outlives this call.
    return [settings](const std::string& replay, const ReplayClaim& claim) -> ScoreVerdict {
        ReplayFacts facts;
        std::string error;
        // An unreadable replay is Unavailable, not Mismatch: it does not disprove the score.
        if (!readReplayFacts(replay, facts, error))
            return {ScoreVerdict::Kind::Unavailable, "the replay cannot be read: " + error};
        if (facts.mode != "endless" || facts.theme != claim.theme ||
            facts.sequence != claim.sequence || facts.seed != claim.seed)
            return {ScoreVerdict::Kind::Mismatch,
                    "the replay plays " + facts.mode + " theme " + std::to_string(facts.theme) +
                        " sequence " + std::to_string(facts.sequence) + " seed " +
                        std::to_string(facts.seed) + ", not the day's challenge"};
        const ReplayVerdict v = checkReplay(replay, claim.score, settings);
        switch (v.outcome) {
            case ReplayVerdict::Outcome::Accepted:
                return {ScoreVerdict::Kind::Match, ""};
            case ReplayVerdict::Outcome::Mismatch:
                return {ScoreVerdict::Kind::Mismatch,
                        "re-played to " + std::to_string(v.replayedScore) + ": " + v.reason};
            // Every outcome other than accepted or mismatched lands here, so a newly added one
            // counts as unproven, not as a false claim.
            default:
                return {ScoreVerdict::Kind::Unavailable,
                        std::string(outcomeName(v.outcome)) + ": " + v.reason};
        }
    };
}

}  // namespace lumba::server
