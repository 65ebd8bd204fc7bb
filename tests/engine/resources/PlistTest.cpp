/*
 * Feeds property list text to the parser and checks the tree of PlistValue objects, then does the
 * same for the brace-style geometry strings. Good input must keep its file order and types, while
 * lookups that find nothing give a none value or the caller's default, so they can be chained. Bad
 * input must give a none value as a whole, not a partly filled tree. The log sink is swapped
 * around the parse calls that are expected to fail, and put back straight after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/Plist.h"

using eng::PlistValue;

namespace {
// Adds the XML header and the plist root, so a case needs to spell out just its body; an empty
// body gives a root without a value.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body +
           "</plist>";
}
}  // namespace

TEST(Plist, ReadsEveryValueKindInFileOrder) {
    PlistValue v = eng::parsePlist(wrap(R"(<dict>
        <key>z</key><string>温馨提示</string>
        <key>n</key><integer>-42</integer>
        <key>r</key><real>2.5</real>
        <key>t</key><true/>
        <key>f</key><false/>
        <key>list</key><array><integer>1</integer><dict><key>k</key><string>v</string></dict></array>
        <key>empty</key><string></string>
    </dict>)"),
                                   "test");
    ASSERT_TRUE(v.isDict());
    // Counts the outer keys; "k" belongs to the dictionary inside "list".
    ASSERT_EQ(v.size(), 7u);
    EXPECT_EQ(v.entries()[0].first, "z");
    EXPECT_EQ(v.entries()[1].first, "n");
    EXPECT_EQ(v["z"].asString(), "温馨提示");
    EXPECT_EQ(v["n"].asInt(), -42);
    EXPECT_DOUBLE_EQ(v["n"].asReal(), -42.0);
    EXPECT_DOUBLE_EQ(v["r"].asReal(), 2.5);
    EXPECT_TRUE(v["t"].asBool());
    // The default is true here, so a false result must come from the stored value.
    EXPECT_FALSE(v["f"].asBool(true));
    EXPECT_EQ(v["list"].size(), 2u);
    EXPECT_EQ(v["list"].at(0).asInt(), 1);
    EXPECT_EQ(v["list"].at(1)["k"].asString(), "v");
    EXPECT_TRUE(v["list"].at(7).isNone());
    // A string that is present but empty wins over the default "x".
    EXPECT_EQ(v["empty"].asString("x"), "");
    EXPECT_TRUE(v["missing"]["deeper"].isNone());
    EXPECT_EQ(v["z"].asInt(9), 9) << "a string is not a number";
}

TEST(Plist, MalformedInputIsEmptyAndLogged) {
    const std::vector<std::string> cases = {
        "",
        "not xml at all",
        "<dict><key>a</key><string>b</string></dict>",  // no plist root
        wrap(""),
        wrap("<dict><key>a</key></dict>"),
        wrap("<dict><string>a</string><string>b</string></dict>"),
        wrap("<dict><key>a</key><integer>12x</integer></dict>"),
        wrap("<dict><key>a</key><integer></integer></dict>"),
        wrap("<dict><key>a</key><real>fast</real></dict>"),
        wrap("<dict><key>a</key><blob/></dict>"),
        wrap("<dict><key>a</key><array><dict><key>x</key><string>1</string>"),  // truncated
    };
    for (const std::string& xml : cases) {
        std::vector<std::string> lines;
        auto old = eng::setLogSink([&](const std::string& l) { lines.push_back(l); });
        PlistValue v = eng::parsePlist(xml, "bad.plist");
        eng::setLogSink(old);
        EXPECT_TRUE(v.isNone()) << xml;
        // One bad document gives exactly one line, even when the error lies deep inside nested
        // values.
        ASSERT_EQ(lines.size(), 1u) << xml;
        EXPECT_NE(lines[0].find("bad.plist"), std::string::npos) << lines[0];
    }
}

TEST(Plist, DeepNestingIsRejectedNotOverflowed) {
    std::string body;
    // The 80 arrays are all closed properly, so the depth is the sole reason to refuse them.
    for (int i = 0; i < 80; ++i) body += "<array>";
    for (int i = 0; i < 80; ++i) body += "</array>";
    auto old = eng::setLogSink([](const std::string&) {});
    PlistValue v = eng::parsePlist(wrap(body), "deep.plist");
    eng::setLogSink(old);
    EXPECT_TRUE(v.isNone());
}

TEST(Plist, GeometryStrings) {
    auto r = eng::parseRect("{{2,3},{85,90}}");
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, eng::Rect(2, 3, 85, 90));
    // Spaces inside the braces are accepted, as are signs and fractions.
    auto p = eng::parsePoint("{ -1.5 , 4 }");
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, eng::Vec2(-1.5f, 4.f));
    auto s = eng::parseSize("{510,364}");
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, eng::Size(510, 364));
    auto c = eng::parseColor4F("{1,0.5,0,1}");
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->g, 0.5f);

    // The number of parts must match the type: a size of one number fails here, and a point of
    // three numbers fails below.
    EXPECT_FALSE(eng::parseRect("{{2,3},{85}}"));
    EXPECT_FALSE(eng::parsePoint("{a,b}"));
    EXPECT_FALSE(eng::parseSize(""));
    EXPECT_FALSE(eng::parsePoint("{1,2,3}"));
}
