#include <gtest/gtest.h>

#include "engine/text/Utf8.h"

TEST(Utf8, DecodesAndReplacesBadBytes) {
    EXPECT_EQ(eng::decodeUtf8("A温\xF0\x9F\x98\x80"), (std::u32string{U'A', U'温', 0x1F600}));
    EXPECT_EQ(eng::encodeUtf8(eng::decodeUtf8("温馨提示 ok")), "温馨提示 ok");
    // A lone continuation byte, a truncated sequence at the end, a bad lead byte.
    EXPECT_EQ(eng::decodeUtf8("\x80z"), (std::u32string{0xFFFD, U'z'}));
    EXPECT_EQ(eng::decodeUtf8("a\xE6\xB8"), (std::u32string{U'a', 0xFFFD, 0xFFFD}));
    EXPECT_EQ(eng::decodeUtf8("\xFF"), (std::u32string{0xFFFD}));
    EXPECT_TRUE(eng::isBreakAnywhere(U'温'));
    EXPECT_FALSE(eng::isBreakAnywhere(U'a'));
}
