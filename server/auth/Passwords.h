#pragma once
// Password hashing with argon2id (libsodium). The cost is a setting: the default (19 MiB, two
// passes) is the minimum recommended for production; tests that create many accounts pass the
// library's minimum instead.
#include <cstddef>
#include <string>

namespace lumba::server {

struct HashCost {
    unsigned long long opsLimit = 2;        // passes (t)
    size_t memLimit = 19u * 1024u * 1024u;  // bytes (m)
    static HashCost production() { return {}; }
    static HashCost minimum();  // libsodium's lowest argon2id cost (tests only)
};

/// The encoded hash (algorithm, cost and salt included). Throws std::runtime_error when the
/// machine lacks the memory.
std::string hashPassword(const std::string& password, const HashCost& cost);
/// An encoded hash of `cost` that no password matches (a random salt and a random digest),
/// made without hashing: checking a password against it costs what checking one against a
/// real hash of that cost does, so an unknown user name answers as slowly as a known one.
std::string unmatchableHash(const HashCost& cost);
/// Constant-time check against an encoded hash; false for a malformed hash.
bool verifyPassword(const std::string& password, const std::string& encoded);

/// Printable random text of `length` characters from [a-z0-9], from the CSPRNG.
std::string randomToken(size_t length);

}  // namespace lumba::server
