#pragma once
// RFC 4648 base64url without padding: how the game sends binary data (a
// replay) in a query value.
#include <string>

namespace Base64Url {
std::string encode(const std::string& bytes);
}
