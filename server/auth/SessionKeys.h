#pragma once
// Session keys: 256 random bits from the CSPRNG, handed to the client as hex. Only a keyed
// BLAKE2b digest is stored, and checks compare digests in constant time.
#include <string>

namespace lumba::server {

std::string newSessionKey();                                  // 64 hex characters
std::string sessionKeyDigest(const std::string& key);         // hex digest to store
bool sameDigest(const std::string& a, const std::string& b);  // constant time for equal sizes

}  // namespace lumba::server
