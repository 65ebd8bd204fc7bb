#pragma once
// Sends the replay of a day's scored challenge run to the server before its
// report: base64url text in parts of kPartChars (a request line is short),
// one DailyChallengeUpload after another. A part that is refused or lost is
// sent once more; when it fails again the rest is dropped (with a log line:
// the score then does not reach the board) and the report goes out anyway.
//
// Main thread; each request leaves from a worker thread.

#include <functional>
#include <string>
#include <vector>

namespace ReplayUpload {

inline constexpr size_t kPartChars = 6000;  ///< a multiple of 4: the parts join

/// Uploads `replay` (the recorded bytes) for run `runId`, then calls `then`
/// (at once when there is nothing to send or no session).
void send(int runId, const std::string& replay, std::function<void()> then);
/// From the reply handler: the part on its way was taken (true) or not.
void answered(bool ok);
/// `text` in parts of kPartChars.
std::vector<std::string> split(const std::string& text);

}  // namespace ReplayUpload
