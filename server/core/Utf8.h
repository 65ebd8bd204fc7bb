#pragma once
// Strict UTF-8 decoding for text that players send (names, nicknames). Strict means what the
// standard allows and nothing more: the shortest form of every code point, no surrogates
// (U+D800..U+DFFF) and nothing above U+10FFFF. Lenient decoders turn the other forms into
// replacement characters or into different text, which is what other players would then see.
#include <optional>
#include <string>
#include <string_view>

namespace lumba::server {

/// The code points of `s`; nullopt when `s` is not well-formed UTF-8.
std::optional<std::u32string> decodeUtf8(std::string_view s);

}  // namespace lumba::server
