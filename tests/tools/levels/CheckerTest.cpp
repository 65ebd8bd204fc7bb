// The static level checker finds each kind of broken rule in a small stage.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tools/assetgen/levels/Checker.h"
#include "tools/assetgen/levels/Designer.h"

using namespace assetgen::levels;

namespace {

// The defaults describe a stage that breaks no rule when spacing is not asked for, so a test names
// just the field it wants to spoil. Designated initializers must follow the declaration order, so
// moving a field here breaks calls such as {.gap = 280, .afterGap = 1300, .step = 120}.
struct Layout {
    double start = 1600;    // flat ground before the gap
    double gap = 200;       // width of the gap after the start
    double afterGap = 600;  // flat ground after it
    double step = 0;        // height of a step up later on
    int finishes = 1;
};

// A one-segment stage: start, a gap, optionally a step up and down, the finish line; 300 coins
// on the running line and 150 up high.
Segment stage(const Layout& l) {
    SegmentBuilder b("map/test/s.tmx", Theme::Meadow);
    b.run(l.start);
    b.gap(l.gap);
    b.run(l.afterGap);
    // A later step starts at start + gap + afterGap, which is 1600 + 200 + 600 = 2400 with the
    // defaults, and comes down again after 500 px. Cases that place enemies by absolute x depend
    // on that sum.
    if (l.step > 0) {
        b.step(l.step);
        b.run(500);
        b.step(-l.step);
    }
    for (int i = 0; i < l.finishes; ++i) b.finish(3200 + 100 * i);
    Segment s = b.build();
    // The low coins run from x 60 to 1555 and the high ones from 60 to 1550, all above the default
    // start ground. Together they make 450, enough for the 420 the checker wants.
    for (int i = 0; i < 300; ++i) s.pickups.push_back({"xingxing", 60.0 + 5 * i, kJoinTop + 45});
    for (int i = 0; i < 150; ++i) s.pickups.push_back({"xingxing", 60.0 + 10 * i, kJoinTop + 330});
    return s;
}

// The ring holds pointers into the caller's vector, which must live until checkRing returns. A
// temporary passed in the call does, and the result is made of strings that hold no pointer back
// into it.
std::vector<std::string> check(const std::vector<Segment>& segments,
                               RingKind kind = RingKind::Stage, bool spaced = false) {
    Ring ring{"test", kind, kChapterOneSpeed, {}, spaced};
    for (const Segment& s : segments) ring.segments.push_back(&s);
    return checkRing(ring);
}

// An empty list gives an empty string, so comparing with "" asserts that nothing was found and
// prints each finding when the test fails.
std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += s + "\n";
    return out;
}

}  // namespace

TEST(LevelChecker, AcceptsAFairStage) {
    EXPECT_EQ(joined(check({stage({})})), "");
    // A step after a gap, with calm ground between them (the human rules).
    EXPECT_EQ(
        joined(check({stage({.gap = 280, .afterGap = 1300, .step = 120})}, RingKind::Stage, true)),
        "");
}

// Each case needs its own fragment among the findings and allows others beside it, since one
// change to a stage can break several rules at once.
TEST(LevelChecker, FindsEachBrokenRule) {
    struct Case {
        const char* what;
        std::function<std::vector<Segment>()> make;
        const char* expected;
    };
    const Case cases[] = {
        {"gap too wide for a double jump", [] { return std::vector{stage({.gap = 800})}; },
         "wider than a double jump"},
        {"step too high", [] { return std::vector{stage({.step = 360})}; },
         "higher than a double jump climbs"},
        {"bird below 360",
         [] {
             Segment s = stage({});
             // At 340 the bird is under the 360 limit, and the checker goes on to the next enemy
             // without testing the jump height.
             s.enemies.push_back({"brid", 2600, 340});
             return std::vector{s};
         },
         "bird lower than 360"},
        {"bird in a single jump's way",
         [] {
             Segment s = stage({});
             // At 380 the bird passes the 360 limit, so the second rule is reached: its body, from
             // 20 px below its centre, must leave room for a single jump.
             s.enemies.push_back({"brid", 2600, 380});
             return std::vector{s};
         },
         "too low for a single jump"},
        {"no finish line", [] { return std::vector{stage({.finishes = 0})}; }, "0 finish lines"},
        {"a hazard right after the start", [] { return std::vector{stage({.start = 600})}; },
         "the first hazard comes after"},
        {"a step right after a landing from a gap",
         [] { return std::vector{stage({.step = 120})}; }, "follows a landing from a gap"},
        {"two finish lines", [] { return std::vector{stage({.finishes = 2})}; }, "2 finish lines"},
        {"finish line not in the last segment",
         [] {
             // The one finish line sits in the first of two segments, so the count is right and
             // the rule about its place is the one that answers.
             Segment last = stage({.finishes = 0});
             last.path = "map/test/t.tmx";
             return std::vector{stage({}), last};
         },
         "not in the last segment"},
        {"segments of different widths",
         [] {
             Segment first = stage({.finishes = 0});
             // Widths are compared with the first segment, so the finding names the unchanged
             // second one. The first carries no finish line, which keeps the count at one.
             first.width = 3000;
             return std::vector{first, stage({})};
         },
         "the ring's first segment"},
        {"gap without a chaser marker",
         [] {
             Segment s = stage({});
             std::erase_if(s.cells,
                           [](const BoxObject& c) { return c.name == names::kChaserJump; });
             return std::vector{s};
         },
         "no chaser marker"},
        {"enemy in the air",
         [] {
             Segment s = stage({});
             s.enemies.push_back({"dici", 2700, 400});
             return std::vector{s};
         },
         "does not stand on the ground"},
        {"hopping baby right behind a high step",
         [] {
             // The step starts at 2400 and is 200 high; the baby hops to 287 above it.
             Segment s = stage({.step = 200});
             s.enemies.push_back({"wawa", 2440, kJoinTop + 200 + 43.5});
             return std::vector{s};
         },
         "no fair jump"},
        {"spikes in the only landing place after a wide gap",
         [] {
             Segment s = stage({.gap = 680});
             // The far lip is at 1600 + 680 = 2280, and six spikes from 2300 to 2850 in steps of
             // 110 cover the ground where a jump over the gap comes down.
             for (double x = 2300; x < 2900; x += 110)
                 s.enemies.push_back({"dici", x, kJoinTop + 39});
             return std::vector{s};
         },
         "no fair jump"},
        {"too few pickups",
         [] {
             Segment s = stage({});
             // Keeps 200 of the 450 coins, all of them low ones because those were added first,
             // and so falls short of 420.
             s.pickups.resize(200);
             return std::vector{s};
         },
         "pickups (want 420"},
        {"platform cells listed lower first",
         [] {
             // The step gives the platforms different tops. With equal tops the reversed list
             // would still count as ordered and the case would find nothing.
             Segment s = stage({.step = 80});
             std::reverse(s.cells.begin(), s.cells.end());
             return std::vector{s};
         },
         "higher first"},
    };
    for (const Case& c : cases) {
        const std::string found = joined(check(c.make()));
        EXPECT_NE(found.find(c.expected), std::string::npos) << c.what << ":\n" << found;
    }
}

TEST(LevelChecker, SpacedRingsWantHazardsApartAndPrintTheirFigures) {
    // Two spikes 400 px apart are 0.49 s apart at 651 px/s: fine for a stage of later chapters,
    // too close for chapter one and the endless rings.
    Segment s = stage({.afterGap = 1300});
    s.enemies.push_back({"dici", 3300, kJoinTop + 39});
    s.enemies.push_back({"dici", 3700, kJoinTop + 39});
    // The word "apart" occurs in the spacing message alone, so its absence shows that the rule
    // stays silent when the ring is not spaced.
    EXPECT_EQ(joined(check({s})).find("apart"), std::string::npos);
    EXPECT_NE(joined(check({s}, RingKind::Stage, true)).find("two hazards are apart by"),
              std::string::npos);
    Ring ring{"test", RingKind::Stage, kChapterOneSpeed, {&s}, true};
    const HumanFigures f = humanFigures(ring);
    EXPECT_EQ(f.hazards, 3);  // the gap and the two spikes
    // One lap is 3840 px, about 5.9 s at 651.1 px/s, so three hazards come to roughly 30.5 a
    // minute.
    EXPECT_NEAR(f.hazardsPerMinute, 3 / (3840 / kChapterOneSpeed / 60), 1e-9);
    EXPECT_NEAR(f.leadSeconds, (1280 - kHeroRestX - kHeroHalf) / kChapterOneSpeed, 1e-9);
    EXPECT_GE(f.leadSeconds, kHumanLeadSeconds);
    // The figure is set to 0 when no jump could be planned, so a positive value shows that the
    // route found at least one.
    EXPECT_GT(f.narrowestWindowTicks, 0);
}

TEST(LevelChecker, BonusRingsHaveNoGapsAndEndlessNoFinishLine) {
    // The default 200 px gap is what breaks the bonus rule; the finish line is left out because a
    // bonus ring must not have one either.
    EXPECT_NE(joined(check({stage({.finishes = 0})}, RingKind::Bonus)).find("gap in a bonus"),
              std::string::npos);
    EXPECT_NE(
        joined(check({stage({})}, RingKind::Endless)).find("a finish line in a ring that has none"),
        std::string::npos);
}
