#pragma once
// What a name may look like: account names (Register) and nicknames (ModifyInfo) are shown to
// other players in the ranking and compared by eye, so they must be text that shows as written.
// Lengths are the callers' rules; these are the rules of content.
#include <string_view>

namespace lumba::server {

/// Platform accounts are stored under this prefix and the platform user id.
inline constexpr std::string_view kPlatformPrefix = "platform:";

/// True when `name` is well-formed UTF-8 (see Utf8.h) without control characters (C0, DEL,
/// C1), without bidirectional formatting characters (marks, embeddings, overrides, isolates:
/// they reorder the text around them) and without white space at either end.
bool isShowableName(std::string_view name);

/// True when `userName` starts with a prefix the server keeps for its own accounts
/// ("platform:"), in any mix of upper and lower case.
bool hasReservedPrefix(std::string_view userName);

}  // namespace lumba::server
