#pragma once
// UTF-8 to code points for text layout. Malformed bytes become U+FFFD, one
// per bad byte, so bad text still lays out (and never reads past the end).

#include <string>
#include <vector>

namespace eng {

std::u32string decodeUtf8(const std::string& text);
std::string encodeUtf8(const std::u32string& text);
/// Characters that may end a line anywhere (CJK ideographs, kana, full-width forms).
bool isBreakAnywhere(char32_t c);

}  // namespace eng
