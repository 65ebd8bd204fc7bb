#pragma once
// Masks the secrets in text that is about to be logged: a request URL or a
// reply body. Replaced by "***":
//  - query values of `skey`, `password` and `imei` (a parameter at the start
//    of the text or after '?' or '&'; its value runs to the next '&');
//  - JSON string members named "skey" or "password" (whitespace allowed
//    around the ':'); an unterminated string is masked to the end of the text.
//
// One left-to-right pass per form, no backtracking and no recursion: time is
// linear in the text and the stack does not grow with it, so a reply of any
// size the HTTP client accepts is masked safely on the main thread.

#include <string>

namespace SecretMask {

std::string mask(const std::string& text);

}  // namespace SecretMask
