/*
 * Decides which names may be shown and which are kept for the server. Content is judged on decoded
 * code points, the reserved prefix on plain bytes.
 */
#include "server/game/NameRules.h"

#include <algorithm>

#include "server/core/Utf8.h"

namespace lumba::server {

namespace {

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isBidiFormatting(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// Unicode's White_Space property, less the control characters refused anyway.
bool isWhiteSpace(char32_t c) {
    return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

constexpr std::string_view kReservedPrefixes[] = {kPlatformPrefix};  // lower case

// ASCII only: the locale must not decide which names are reserved.
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool isShowableName(std::string_view name) {
    auto text = decodeUtf8(name);
    // Rejecting empty text here also keeps front() and back() below valid.
    if (!text || text->empty()) return false;
    // Only the ends are tested: "a b" passes, " ab" does not.
    if (isWhiteSpace(text->front()) || isWhiteSpace(text->back())) return false;
    return std::none_of(text->begin(), text->end(),
                        [](char32_t c) { return isControl(c) || isBidiFormatting(c); });
}

bool hasReservedPrefix(std::string_view userName) {
    for (std::string_view prefix : kReservedPrefixes) {
        // Skipping shorter names keeps the index below in range.
        if (userName.size() < prefix.size()) continue;
        bool same = true;
        // Only the user's side is folded, so "PLATFORM:7" matches, but a prefix listed with a
        // capital never would.
        for (size_t i = 0; i < prefix.size() && same; ++i)
            same = asciiLower(userName[i]) == prefix[i];
        if (same) return true;
    }
    return false;
}

}  // namespace lumba::server
