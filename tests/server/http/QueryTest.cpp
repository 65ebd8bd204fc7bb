// Request targets: endpoint from the first segment, values percent-decoded, raw JSON accepted.
#include <gtest/gtest.h>

#include "server/http/Query.h"

namespace lumba::server {
namespace {

// A plus sign stays a plus, unlike in form encoding, so a space has to arrive as %20. A key
// without an equals sign reads the same as one with an empty value.
TEST(Query, SplitsEndpointAndDecodesValues) {
    Request r;
    ASSERT_TRUE(parseTarget("/Register?user=ab%20c%2B&password=%E4%BD%A0x+y&empty=&flag", r));
    EXPECT_EQ(r.endpoint, "Register");
    EXPECT_EQ(*r.find("user"), "ab c+");
    EXPECT_EQ(*r.find("password"), "\xE4\xBD\xA0x+y");
    EXPECT_EQ(*r.find("empty"), "");
    EXPECT_EQ(*r.find("flag"), "");
}

TEST(Query, KeepsRawJsonAndTheFirstOfDuplicates) {
    Request r;
    // The slash after the endpoint is dropped, and the second uid is ignored.
    ASSERT_TRUE(parseTarget("/GameOver/?uid=7&uid=8&param={\"a\":[1,2]}", r));
    EXPECT_EQ(r.endpoint, "GameOver");
    EXPECT_EQ(r.integer("uid"), 7);
    EXPECT_EQ(*r.find("param"), "{\"a\":[1,2]}");
}

TEST(Query, RefusesBrokenTargets) {
    // In turn: no leading slash, no endpoint, and percent escapes that are not hex or are cut
    // short.
    for (const char* t : {"", "nope", "/", "/?a=1", "/X?a=%zz", "/X?a=%4"}) {
        Request r;
        EXPECT_FALSE(parseTarget(t, r)) << t;
    }
}

TEST(Query, IntegersMustBePlainDecimal) {
    Request r;
    ASSERT_TRUE(parseTarget("/X?a=12&b=1x&c=&d=-3&e=99999999999999999999", r));
    EXPECT_EQ(r.integer("a"), 12);
    EXPECT_EQ(r.integer("b"), std::nullopt);
    EXPECT_EQ(r.integer("c"), std::nullopt);
    EXPECT_EQ(r.integer("d"), -3);
    // Twenty digits do not fit in 64 bits; the value is refused, not clamped.
    EXPECT_EQ(r.integer("e"), std::nullopt);
    EXPECT_EQ(r.integer("missing"), std::nullopt);
}

}  // namespace
}  // namespace lumba::server
