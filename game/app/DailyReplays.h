#pragma once
// Hands the day's scored challenge run its recorded replay to send with the
// score (RunResults::setReplaySource). The replays come from the replay
// recorder; a tree without it sends none (the score then waits off the board).
namespace DailyReplays {
/// Once the director exists.
void install();
}  // namespace DailyReplays
