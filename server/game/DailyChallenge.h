#pragma once
// The day's challenge: one endless theme, sequence and seed per UTC day, the same for every
// player and every server process that shares the secret, and not to be guessed before the
// day without it: all three come from HMAC-SHA-256(secret, "DailyChallenge|<day>").
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumba::server {

struct Challenge {
    int64_t day = 0;   // UTC day number (0 = 1970-01-01)
    int theme = 1;     // 1..3
    int sequence = 1;  // from 1, at most the theme's count
    uint32_t seed = 0;
};

/// The challenge of `day`. `sequencesPerTheme[t]` is the number of sequences of theme t + 1
/// (each at least 1; at most three themes are drawn from).
Challenge challengeOf(const std::string& secret, int64_t day,
                      const std::vector<int>& sequencesPerTheme);

/// A replay is uploaded in parts of at most this many base64url characters (a multiple of 4,
/// so the parts join into one text), at most kMaxReplayParts of them.
inline constexpr size_t kReplayPartChars = 6000;
inline constexpr int kMaxReplayParts = 400;

/// RFC 4648 base64url without padding (padding accepted when decoding). Decoding returns
/// nullopt for anything that is not such text.
std::string base64UrlEncode(const std::string& bytes);
std::optional<std::string> base64UrlDecode(const std::string& text);

}  // namespace lumba::server
