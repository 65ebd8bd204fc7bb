// Passwords, session keys and the per-IP limiter.
#include <gtest/gtest.h>
#include <sodium.h>

#include <set>

#include "server/auth/Passwords.h"
#include "server/auth/RateLimiter.h"
#include "server/auth/SessionKeys.h"

namespace lumba::server {
namespace {

TEST(Passwords, Argon2idHashesVerifyOnlyTheirPassword) {
    ASSERT_GE(sodium_init(), 0);
    const std::string h = hashPassword("secret-1", HashCost::minimum());
    EXPECT_EQ(h.rfind("$argon2id$", 0), 0u) << h;
    EXPECT_EQ(h.find("secret-1"), std::string::npos);
    EXPECT_TRUE(verifyPassword("secret-1", h));
    EXPECT_FALSE(verifyPassword("secret-2", h));
    EXPECT_FALSE(verifyPassword("secret-1", "not a hash"));
    EXPECT_NE(hashPassword("secret-1", HashCost::minimum()), h);  // salted
    EXPECT_GE(HashCost::production().memLimit, 19u * 1024 * 1024);
    EXPECT_GE(HashCost::production().opsLimit, 2u);
}

// The hash an unknown user name is checked against: a real hash's cost (so the check takes as
// long), in an encoding the library reads, matched by no password.
TEST(Passwords, UnmatchableHashHasTheCostOfARealOneAndMatchesNothing) {
    ASSERT_GE(sodium_init(), 0);
    auto costPart = [](const std::string& encoded) {  // "$argon2id$v=19$m=...,t=...,p=1$"
        return encoded.substr(0, encoded.find('$', encoded.find("p=")) + 1);
    };
    for (const HashCost& cost :
         {HashCost::minimum(), HashCost::production(), HashCost{3, 8u << 20}}) {
        const std::string dummy = unmatchableHash(cost);
        const std::string real = hashPassword("secret-1", cost);
        EXPECT_EQ(costPart(dummy), costPart(real)) << dummy;
        EXPECT_EQ(dummy.size(), real.size()) << dummy;
        // Well formed and of exactly this cost, as the library sees it.
        EXPECT_EQ(crypto_pwhash_str_needs_rehash(dummy.c_str(), cost.opsLimit, cost.memLimit), 0)
            << dummy;
        EXPECT_FALSE(verifyPassword("secret-1", dummy));
        EXPECT_FALSE(verifyPassword("", dummy));
        EXPECT_NE(unmatchableHash(cost), dummy);  // random salt and digest
    }
}

TEST(SessionKeys, AreLongRandomAndStoredOnlyAsDigests) {
    std::set<std::string> keys;
    for (int i = 0; i < 100; ++i) keys.insert(newSessionKey());
    EXPECT_EQ(keys.size(), 100u);
    const std::string k = *keys.begin();
    EXPECT_EQ(k.size(), 64u);  // 256 bits
    const std::string d = sessionKeyDigest(k);
    EXPECT_NE(d, k);
    EXPECT_TRUE(sameDigest(d, sessionKeyDigest(k)));
    EXPECT_FALSE(sameDigest(d, sessionKeyDigest(*keys.rbegin())));
    EXPECT_FALSE(sameDigest("", ""));
}

TEST(RateLimiter, AllowsTheBurstThenRefusesPerAddress) {
    RateLimiter limiter(3, 1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("1.2.3.4"));
    EXPECT_FALSE(limiter.allow("1.2.3.4"));
    EXPECT_TRUE(limiter.allow("5.6.7.8"));
    RateLimiter off(0, 0);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(off.allow("x"));
}

}  // namespace
}  // namespace lumba::server
