/*
 * Makes random session keys and the digests that stand for them in storage: a presented key is
 * digested again and compared through sameDigest.
 */
#include "server/auth/SessionKeys.h"

#include <sodium.h>

namespace lumba::server {

namespace {
std::string hex(const unsigned char* p, size_t n) {
    // sodium_bin2hex also writes a NUL, which pop_back removes.
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), p, n);
    out.pop_back();
    return out;
}
}  // namespace

std::string newSessionKey() {
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    return hex(raw, sizeof raw);
}

std::string sessionKeyDigest(const std::string& key) {
    unsigned char out[32];
    static const unsigned char kDomain[] = "lumba-session-key-v1";
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(key.data()),
                       key.size(), kDomain, sizeof kDomain - 1);
    return hex(out, sizeof out);
}

bool sameDigest(const std::string& a, const std::string& b) {
    // sodium_memcmp reads a.size() bytes of both; two empty texts count as different.
    if (a.size() != b.size() || a.empty()) return false;
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace lumba::server
