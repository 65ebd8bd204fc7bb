/*
 * Copies text while replacing secret values with a fixed mask, in two passes: first URL
 * parameters, then JSON string members on the result. Each pass walks an index over its input and
 * appends to a new string, one character at a time until a known key matches. Keys stay readable
 * in the output, and the mask's length tells nothing about the value's.
 */
#include "game/net/SecretMask.h"

#include <array>
#include <string_view>

namespace SecretMask {
namespace {

constexpr std::string_view kMasked = "***";
constexpr std::array<std::string_view, 3> kQueryKeys = {"skey=", "password=", "imei="};
constexpr std::array<std::string_view, 2> kJsonKeys = {"\"skey\"", "\"password\""};

// `at` must not exceed text.size(), or the unsigned subtraction wraps round.
bool startsWithAt(std::string_view text, size_t at, std::string_view prefix) {
    return text.size() - at >= prefix.size() && text.compare(at, prefix.size(), prefix) == 0;
}

// The same characters as the ECMAScript class \s over ASCII.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string maskQuery(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Looks at the input before i, so "xskey=1" is left alone, while "a?skey=ab&x=1" becomes
        // "a?skey=***&x=1".
        const bool paramStart = i == 0 || text[i - 1] == '?' || text[i - 1] == '&';
        std::string_view key;
        if (paramStart) {
            for (std::string_view k : kQueryKeys)
                if (startsWithAt(text, i, k)) key = k;
        }
        if (key.empty()) {
            out += text[i++];
            continue;
        }
        out += key;
        out += kMasked;
        const size_t amp = text.find('&', i + key.size());
        // Stops on the '&' itself: the next turn copies it, and the character after it then counts
        // as a parameter start.
        i = amp == std::string_view::npos ? text.size() : amp;
    }
    return out;
}

std::string maskJson(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        std::string_view key;
        if (text[i] == '"') {
            for (std::string_view k : kJsonKeys)
                if (startsWithAt(text, i, k)) key = k;
        }
        // Without a key, j equals i and the character is simply copied. The quotes are part of the
        // key, so "skey2" does not match.
        size_t j = i + key.size();
        if (!key.empty()) {
            while (j < text.size() && isSpace(text[j])) ++j;
            if (j < text.size() && text[j] == ':') {
                ++j;
                while (j < text.size() && isSpace(text[j])) ++j;
            } else {
                // No colon follows, so the match was a string value rather than a member name.
                key = {};
            }
        }
        if (key.empty() || j >= text.size() || text[j] != '"') {
            out += text[i++];
            continue;
        }
        // text[i, j) is the key, the colon and the spaces; the value starts at j.
        out.append(text.substr(i, j - i));
        // A backslash skips two characters, so the escaped quote in "a\"b" does not end the value.
        // A backslash at the very end carries k past the size, hence the >= below.
        size_t k = j + 1;
        while (k < text.size() && text[k] != '"') k += text[k] == '\\' ? 2 : 1;
        out += '"';
        out += kMasked;
        if (k >= text.size()) break;  // unterminated: the rest is the secret
        out += '"';
        i = k + 1;
    }
    return out;
}

}  // namespace

std::string mask(const std::string& text) {
    return maskJson(maskQuery(text));
}

}  // namespace SecretMask
