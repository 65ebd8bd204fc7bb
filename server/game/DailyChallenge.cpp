/*
 * Draws the day's challenge from a keyed hash and converts replay bytes to and from URL-safe text.
 * The draw depends on nothing but its arguments, so servers must agree on the secret and on the
 * sequence counts to get the same result.
 */
#include "server/game/DailyChallenge.h"

#include <sodium.h>

#include <algorithm>

namespace lumba::server {

Challenge challengeOf(const std::string& secret, int64_t day,
                      const std::vector<int>& sequencesPerTheme) {
    const std::string message = "DailyChallenge|" + std::to_string(day);
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state st;
    crypto_auth_hmacsha256_init(&st, reinterpret_cast<const unsigned char*>(secret.data()),
                                secret.size());
    crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char*>(message.data()),
                                  message.size());
    crypto_auth_hmacsha256_final(&st, mac);
    // Reads four bytes of the hash as a big-endian number, which makes the result independent of
    // the machine's byte order. The draws below use separate bytes: 0 to 3, 4 to 7 and 8 to 11.
    auto word = [&](int at) {
        return static_cast<uint32_t>(mac[at]) << 24 | static_cast<uint32_t>(mac[at + 1]) << 16 |
               static_cast<uint32_t>(mac[at + 2]) << 8 | static_cast<uint32_t>(mac[at + 3]);
    };
    Challenge c;
    c.day = day;
    const uint32_t themes =
        sequencesPerTheme.empty()
            ? 1u
            : static_cast<uint32_t>(std::min<size_t>(sequencesPerTheme.size(), 3));
    // With counts {5, 8} there are two themes: a word of 7 gives 7 % 2 + 1 = theme 2.
    c.theme = static_cast<int>(word(0) % themes) + 1;
    // At least 1, since a count of 0 would make the remainder below undefined.
    const int count = sequencesPerTheme.empty() ? 1 : std::max(1, sequencesPerTheme[c.theme - 1]);
    c.sequence = static_cast<int>(word(4) % static_cast<uint32_t>(count)) + 1;
    c.seed = word(8);
    return c;
}

std::string base64UrlEncode(const std::string& bytes) {
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), variant);
    // The buffer has room for libsodium's closing zero byte, which is cut off here.
    out.resize(out.find('\0'));
    return out;
}

std::optional<std::string> base64UrlDecode(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '=') trimmed.pop_back();
    std::string out(trimmed.size() * 3 / 4 + 3, '\0');
    size_t len = 0;
    const char* end = nullptr;
    // Because an end pointer is passed, libsodium reports success even when it stops at a foreign
    // character; comparing that pointer with the end of the text catches this.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), trimmed.data(),
                          trimmed.size(), nullptr, &len, &end,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        end != trimmed.data() + trimmed.size())
        return std::nullopt;
    out.resize(len);
    return out;
}

}  // namespace lumba::server
