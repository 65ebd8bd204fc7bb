// The day's challenge draw: fixed by key and day, within the content's themes and sequences,
// and unlike another key's; the replay text codec refuses what it cannot read.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "server/game/DailyChallenge.h"

namespace lumba::server {
namespace {

TEST(DailyChallenge, DrawIsFixedByKeyAndDayAndStaysInTheContent) {
    const std::vector<int> sequences = {5, 6, 6};
    std::set<int> themes;
    int sameAsOtherKey = 0;
    for (int64_t day = 20000; day < 20200; ++day) {
        const Challenge c = challengeOf("key-one", day, sequences);
        const Challenge again = challengeOf("key-one", day, sequences);
        EXPECT_EQ(std::tie(c.theme, c.sequence, c.seed),
                  std::tie(again.theme, again.sequence, again.seed));
        EXPECT_EQ(c.day, day);
        ASSERT_GE(c.theme, 1);
        ASSERT_LE(c.theme, 3);
        EXPECT_GE(c.sequence, 1);
        EXPECT_LE(c.sequence, sequences[c.theme - 1]);
        themes.insert(c.theme);
        const Challenge other = challengeOf("key-two", day, sequences);
        if (other.seed == c.seed) ++sameAsOtherKey;
    }
    EXPECT_EQ(themes.size(), 3u);  // every theme comes up
    EXPECT_EQ(sameAsOtherKey, 0);  // another key, another draw
}

TEST(DailyChallenge, ReplayTextRoundTripsAndRefusesOtherText) {
    const std::string bytes("\x00\xff\x10 replay\n", 10);
    EXPECT_EQ(base64UrlDecode(base64UrlEncode(bytes)), bytes);
    EXPECT_EQ(base64UrlDecode("aGk="), "hi");  // padding is accepted
    for (const char* bad : {"a+b/", "ab cd", "abcde", "a=b"})
        EXPECT_FALSE(base64UrlDecode(bad).has_value()) << bad;
}

}  // namespace
}  // namespace lumba::server
