/*
 * Turns passwords into libsodium's argon2id text, which carries its own cost and salt, so
 * verifyPassword needs no HashCost and old hashes still check after the setting changes.
 * unmatchableHash assembles a text of the same shape from random bytes for verifyPassword to work
 * through. sodium_init must have run before these calls.
 */
#include "server/auth/Passwords.h"

#include <sodium.h>

#include <cstring>
#include <stdexcept>

namespace lumba::server {

HashCost HashCost::minimum() {
    return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

std::string hashPassword(const std::string& password, const HashCost& cost) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.opsLimit, cost.memLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return out;
}

std::string unmatchableHash(const HashCost& cost) {
    // The encoding libsodium writes and reads back: version 19, one lane, salt and digest in
    // unpadded base64 of the sizes it makes.
    unsigned char salt[crypto_pwhash_SALTBYTES], digest[32];
    randombytes_buf(salt, sizeof salt);
    randombytes_buf(digest, sizeof digest);
    auto base64 = [](const unsigned char* bytes, size_t n) {
        std::string out(sodium_base64_ENCODED_LEN(n, sodium_base64_VARIANT_ORIGINAL_NO_PADDING),
                        '\0');
        sodium_bin2base64(out.data(), out.size(), bytes, n,
                          sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
        // ENCODED_LEN counts the closing NUL, so the text is cut at its strlen: 16 bytes give 22
        // characters.
        out.resize(std::strlen(out.c_str()));
        return out;
    };
    // memLimit is in bytes but m is in KiB: 19 MiB is written as m=19456.
    return "$argon2id$v=19$m=" + std::to_string(cost.memLimit / 1024) +
           ",t=" + std::to_string(cost.opsLimit) + ",p=1$" + base64(salt, sizeof salt) + "$" +
           base64(digest, sizeof digest);
}

bool verifyPassword(const std::string& password, const std::string& encoded) {
    if (encoded.empty() || encoded.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(encoded.c_str(), password.data(), password.size()) == 0;
}

std::string randomToken(size_t length) {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string out(length, 'a');
    // The - 1 keeps the literal's NUL out of the draw; randombytes_uniform avoids the bias of a
    // plain remainder.
    for (char& c : out) c = kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
    return out;
}

}  // namespace lumba::server
