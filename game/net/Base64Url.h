#pragma once
// RFC 4648 base64url without padding: how the game sends binary data (a
// replay) in a query value.
#include <optional>
#include <string>

namespace Base64Url {
std::string encode(const std::string& bytes);
/// nullopt for text that is not base64url (padding '=' accepted at the end).
std::optional<std::string> decode(const std::string& text);
}  // namespace Base64Url
