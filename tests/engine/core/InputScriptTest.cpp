// The input-script reader: what each line becomes, and the line and reason
// of the first bad one.

#include <gtest/gtest.h>

#include "engine/app/ScriptPlayer.h"
#include "engine/input/InputScript.h"

namespace {

using eng::KeyCode;
using eng::ScriptEvent;
using Kind = eng::ScriptEvent::Kind;

// The key lookup handed to the parser. One name contains a space, so the parser has to split off a
// trailing "down" itself; None marks an unknown name and becomes an error.
KeyCode keys(const std::string& name) {
    if (name == "space") return KeyCode::Space;
    if (name == "left shift") return KeyCode::Shift;
    return KeyCode::None;
}

// Frame 20 is written before frame 10, so the events must come out sorted by frame and not by
// line.
TEST(InputScript, LinesBecomeEventsInFrameOrder) {
    const eng::InputScript s = eng::parseInputScript(
        "# a journey\n"
        "\n"
        "20 key left shift down   # held\n"
        "10 tap 640 360\n"
        "12 key space\n"
        "14 text 玩家 #1\n"
        "30 shot out/a b.png\n"
        "31 quit\n",
        keys);
    // Stops the test here on an error, since the checks below index into the events.
    ASSERT_EQ(s.error, "");
    struct Want {
        uint64_t frame;
        Kind kind;
        int line;
    };
    const Want want[] = {{10, Kind::Down, 4}, {11, Kind::Up, 4},   {12, Kind::Key, 5},
                         {13, Kind::Key, 5},  {14, Kind::Text, 6}, {20, Kind::Key, 3},
                         {30, Kind::Shot, 7}, {31, Kind::Quit, 8}};
    ASSERT_EQ(s.events.size(), std::size(want));
    for (size_t i = 0; i < s.events.size(); ++i) {
        EXPECT_EQ(s.events[i].frame, want[i].frame) << i;
        EXPECT_EQ(s.events[i].kind, want[i].kind) << i;
        EXPECT_EQ(s.events[i].line, want[i].line) << i;
    }
    EXPECT_FLOAT_EQ(s.events[0].x, 640.f);
    // The Up repeats the position of its tap.
    EXPECT_FLOAT_EQ(s.events[1].y, 360.f);
    EXPECT_TRUE(s.events[2].pressed);
    EXPECT_FALSE(s.events[3].pressed);
    EXPECT_EQ(s.events[4].text, "玩家 #1") << "a text runs to the end of its line";
    // The trailing "# held" is cut off as a comment here, while the "#" within the text above is
    // kept.
    EXPECT_EQ(s.events[5].key, KeyCode::Shift);
    EXPECT_EQ(s.events[6].text, "out/a b.png");
}

TEST(InputScript, TheFirstBadLineIsNamedWithItsReason) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Coordinates may lie on the edges 0, 1280 and 720, but not beyond. In the UTF-8 cases, ff and
    // fe never occur in valid text, and ed a0 80 would encode the surrogate U+D800, which UTF-8
    // forbids.
    const Case cases[] = {
        {"10 tap 640 360\nten tap 1 1\n", "script:2: a line starts with its frame number"},
        {"0 tap 1 1\n", "script:1: frames count from 1"},
        {"5 tap 1281 4\n", "script:1: X 1281 is outside 0..1280"},
        {"5 tap 4 -1\n", "script:1: Y -1 is outside 0..720"},
        {"5 tap 4\n", "script:1: tap wants X Y"},
        {"5 move 4 5 6\n", "script:1: move wants only X Y"},
        {"5 tap a 5\n", "script:1: wants a number for X"},
        {"5 key hyperspace\n", "script:1: unknown key \"hyperspace\""},
        {"5 key\n", "script:1: key wants a key name"},
        {"5 text\n", "script:1: text wants the text to type"},
        {"5 text \xff\xfe\n", "script:1: the text is not valid UTF-8"},
        {"5 text \xed\xa0\x80\n", "script:1: the text is not valid UTF-8"},
        {"5 shot\n", "script:1: shot wants a file name"},
        {"5 quit now\n", "script:1: quit takes nothing after it"},
        {"5 jump\n", "script:1: unknown event \"jump\""},
        {"5\n", "script:1: an event is missing after the frame"},
        {"99999999999 quit\n", "script:1: frame 99999999999 is too large"},
    };
    for (const Case& c : cases) {
        const eng::InputScript s = eng::parseInputScript(c.text, keys);
        // rfind() from position 0 tests for a prefix, so a message may go on after the part given
        // here.
        EXPECT_EQ(s.error.rfind(c.error, 0), 0u) << c.text << " gave: " << s.error;
        EXPECT_TRUE(s.events.empty()) << c.text;
    }
    // An unreadable file is reported without a line number, and here the whole message is
    // compared.
    EXPECT_EQ(eng::loadInputScript("/no/such/script.txt", keys).error,
              "script: cannot read /no/such/script.txt");
}

TEST(ScriptPlayer, FindsThePicturesAndTheEndOfEachFrame) {
    eng::ScriptPlayer player(
        eng::parseInputScript("5 shot a.png\n5 shot b.png\n9 quit\n", keys).events);
    // Shots and quits added by hand are found in the same way as those from the script.
    player.addShot(7, "c.png");
    player.addQuit(12);
    // Two shots on one frame keep the order of their lines.
    EXPECT_EQ(player.shotsOf(5), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(player.shotsOf(7), (std::vector<std::string>{"c.png"}));
    EXPECT_TRUE(player.shotsOf(6).empty());
    EXPECT_FALSE(player.quitsAfter(8));
    EXPECT_TRUE(player.quitsAfter(9));
    EXPECT_TRUE(player.quitsAfter(12));
}

}  // namespace
