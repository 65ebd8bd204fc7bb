/*
 * Converts bytes to URL-safe Base64 text and back, regrouping 8-bit bytes into 6-bit digits. The
 * encoder writes no padding; the decoder accepts text with or without it.
 */
#include "game/net/Base64Url.h"

namespace Base64Url {

std::string encode(const std::string& bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts to unsigned char keep bytes from 0x80 up from being sign-extended over their
        // neighbours.
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    // One leftover byte gives two digits and two give three: "M" becomes "TQ", "Ma" becomes "TWE".
    if (rest > 0) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        if (rest == 2) out += kAlphabet[v >> 6 & 63];
    }
    return out;
}

std::optional<std::string> decode(const std::string& text) {
    size_t end = text.size();
    while (end > 0 && text[end - 1] == '=') --end;
    // A lone last digit carries 6 bits, too few for a byte.
    if (end % 4 == 1) return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '-') return 62;
        if (c == '_') return 63;
        return -1;
    };
    std::string out;
    out.reserve(end / 4 * 3 + 2);
    unsigned bits = 0;
    int count = 0;
    for (size_t i = 0; i < end; ++i) {
        const int v = value(text[i]);
        if (v < 0) return std::nullopt;
        // Older bits may shift out at the top, since at most the lowest 12 are still needed.
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xff);
        }
    }
    // Leftover bits are dropped unchecked: "TQ" holds 12, of which 8 make "M". Empty text gives an
    // empty string, not nullopt.
    return out;
}

}  // namespace Base64Url
