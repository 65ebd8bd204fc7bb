// The map-list readers and the segment ring: list shapes, the endless theme
// draw, bad files, ring links and the lap length.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/actors/MyTiledMap.h"
#include "game/core/GameRandom.h"
#include "game/data/GkInfo.h"
#include "game/run/ParserMapXML.h"
#include "tests/game/run/RunFixture.h"

namespace {

// Gives the tests a shared set of segments and map lists written to the temporary root. A test
// picks what to play through the static GkInfo::currentDGk and currentXGK, calls a ParserMapXML
// reader with the list's path, then checks the returned ring, the lap length in MyTiledMap::juli
// and the chapter the reader left behind. RunFixture saves and restores the two selectors, so a
// test may overwrite them freely.
class MapListTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        // Segments named by their width so a test can tell them apart.
        for (int w : {400, 800, 1200, 1600, 2000})
            writeSegment("map/s" + std::to_string(w) + ".tmx", w, "<objectgroup name=\"cell\"/>");
        // Two chapters: chapter one has stages of 1 and 3 segments, chapter two one stage of 2.
        writeFile("map/config/gk.xml",
                  "<gk><c><s><m>map/s400.tmx</m></s>"
                  "<s><m>map/s800.tmx</m><m>map/s1200.tmx</m><m>map/s1600.tmx</m></s></c>"
                  "<c><s><m>map/s2000.tmx</m><m>map/s400.tmx</m></s></c></gk>");
        // Three themes (5, 6, 6 sequences); sequence n of theme t is one segment of width 400 * (n
        // % 5 + 1).
        std::string wuxian = "<wuxian>";
        for (int t = 0; t < 3; ++t) {
            wuxian += "<t>";
            // With six sequences, n = 5 wraps to width 400 (5 % 5 + 1 = 1), so the sixth sequence
            // looks like the first when judged by width alone.
            for (int n = 0; n < (t == 0 ? 5 : 6); ++n)
                wuxian += "<q><m>map/s" + std::to_string(400 * (n % 5 + 1)) + ".tmx</m></q>";
            wuxian += "</t>";
        }
        writeFile("map/config/wuxian.xml", wuxian + "</wuxian>");
        writeFile("map/config/cj.xml", "<cj><m>map/s400.tmx</m><m>map/s800.tmx</m></cj>");
    }
};

// Reduces a ring to its segment widths in list order. The fixture gives its five segments
// different widths, so comparing widths checks both which segments were taken and their order.
std::vector<float> widths(const ParserMapXML::MapList& maps) {
    std::vector<float> w;
    for (auto& m : maps) w.push_back(m->getWidth());
    return w;
}

TEST_F(MapListTest, StageListTakesChapterAndStageInOrderAndSumsTheLap) {
    struct Case {
        int chapter, stage;
        std::vector<float> expected;
    };
    // The chapter counts from zero and the stage from one: {1, 1} means the second <c> and its
    // first <s>, giving 2000 and 400 and a lap of 2400.
    const Case cases[] = {{0, 1, {400}}, {0, 2, {800, 1200, 1600}}, {1, 1, {2000, 400}}};
    for (const Case& c : cases) {
        // The reader is given just a path, so the selectors have to be set before the call.
        GkInfo::currentDGk = c.chapter;
        GkInfo::currentXGK = c.stage;
        const auto maps = ParserMapXML::parserXML("map/config/gk.xml");
        EXPECT_EQ(widths(maps), c.expected) << c.chapter << "-" << c.stage;
        float sum = 0;
        for (float w : c.expected) sum += w;
        EXPECT_FLOAT_EQ(MyTiledMap::juli, sum);
        EXPECT_EQ(GkInfo::currentDGk, c.chapter);  // level mode leaves the chapter alone
    }
}

TEST_F(MapListTest, RingLinksEveryNeighbourAndALoneSegmentIsItsOwn) {
    GkInfo::currentDGk = 0;
    GkInfo::currentXGK = 2;
    const auto maps = ParserMapXML::parserXML("map/config/gk.xml");
    ASSERT_EQ(maps.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(maps[i]->getNextMap(), maps[(i + 1) % 3].get());
        // (i + 2) % 3 is the index before i without going negative: for i = 0 it gives 2, the last
        // segment.
        EXPECT_EQ(maps[i]->getPreMap(), maps[(i + 2) % 3].get());
    }
    GkInfo::currentXGK = 1;
    const auto one = ParserMapXML::parserXML("map/config/gk.xml");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]->getNextMap(), one[0].get());
    EXPECT_EQ(one[0]->getPreMap(), one[0].get());
}

TEST_F(MapListTest, EndlessDrawStoresOneOfTheThreeThemesAndUsesEverySequence) {
    std::set<int> themes;
    std::set<float> firstThemeWidths;
    // The seeds are fixed, so the outcome is the same on every run of the test; sixty of them
    // leave room for each theme and each of theme one's sequences to come up.
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        GameRandom::seed(seed);
        // The draw writes the chosen theme over this value, so it is set back to -1 before the
        // next seed.
        GkInfo::currentDGk = -1;
        const auto maps = ParserMapXML::parserXML("map/config/wuxian.xml");
        ASSERT_EQ(maps.size(), 1u);
        themes.insert(GkInfo::currentDGk);
        // Theme one is the one to collect because its five sequences have five different widths;
        // in the other two themes sequences one and six are both 400 wide.
        if (GkInfo::currentDGk == -1) firstThemeWidths.insert(maps[0]->getWidth());
    }
    EXPECT_EQ(themes, (std::set<int>{-3, -2, -1}));
    // Theme one's five sequences all come up (and nothing beyond them).
    EXPECT_EQ(firstThemeWidths, (std::set<float>{400, 800, 1200, 1600, 2000}));
}

TEST_F(MapListTest, EndlessDrawRepeatsFromTheSameSeed) {
    // Restores both inputs of the draw, the seed and the chapter, because the call changes the
    // chapter and drawing moves the generator on.
    auto pick = [&] {
        GameRandom::seed(77);
        GkInfo::currentDGk = -1;
        const auto maps = ParserMapXML::parserXML("map/config/wuxian.xml");
        return std::make_pair(GkInfo::currentDGk, widths(maps));
    };
    EXPECT_EQ(pick(), pick());
}

TEST_F(MapListTest, ForcedSequencePicksThemeAndSequence) {
    // Both numbers count from one. Theme 3 is stored as chapter -3, and no particular seed is
    // needed for this result.
    ParserMapXML::setForcedSequence(3, 6);
    GkInfo::currentDGk = -1;
    const auto maps = ParserMapXML::parserXML("map/config/wuxian.xml");
    EXPECT_EQ(GkInfo::currentDGk, -3);
    EXPECT_EQ(widths(maps), std::vector<float>{400});  // sequence 6: 400 * (5 % 5 + 1)
}

TEST_F(MapListTest, AForcedSequenceIsPlayedByOneRunOnly) {
    // Leaves seeding to the caller, so the same lambda serves the drawn and the forced runs.
    auto pick = [&] {
        GkInfo::currentDGk = -1;
        const auto maps = ParserMapXML::parserXML("map/config/wuxian.xml");
        return std::make_pair(GkInfo::currentDGk, widths(maps));
    };
    GameRandom::seed(77);
    const auto drawn = pick();
    // If the seed happened to draw the forced pair itself, the last comparison would also pass
    // with the forced sequence still in effect.
    ASSERT_NE(drawn, std::make_pair(-3, std::vector<float>{400})) << "pick another seed";

    ParserMapXML::setForcedSequence(3, 6);
    EXPECT_EQ(pick(), std::make_pair(-3, std::vector<float>{400}));
    // The next endless run draws again, as if nothing had been forced.
    GameRandom::seed(77);
    EXPECT_EQ(pick(), drawn);
}

TEST_F(MapListTest, BonusListTakesTheRootChildrenAndLeavesLapAndTheme) {
    GkInfo::currentDGk = -2;
    // A value the bonus list cannot produce: its own sum is 400 + 800 = 1200, so an overwritten
    // lap would show.
    MyTiledMap::juli = 1234.f;
    const auto maps = ParserMapXML::parserCJXML("map/config/cj.xml");
    EXPECT_EQ(widths(maps), (std::vector<float>{400, 800}));
    EXPECT_EQ(maps[0]->getNextMap(), maps[1].get());
    EXPECT_EQ(maps[1]->getNextMap(), maps[0].get());
    EXPECT_FLOAT_EQ(MyTiledMap::juli, 1234.f);
    EXPECT_EQ(GkInfo::currentDGk, -2);
}

TEST_F(MapListTest, BadListsGiveEmptyRings) {
    // The text holds a complete first stage before it breaks off, so an empty result means that
    // the readable part is not used either.
    writeFile("map/config/broken.xml", "<gk><c><s><m>map/s400.tmx</m></s>");  // truncated
    writeFile("map/config/text.txt", "just words");
    writeFile("map/config/empty.xml", "<gk/>");
    writeFile("map/config/badseg.xml",
              "<gk><c><s><m>map/nothere.tmx</m><m>map/s800.tmx</m></s></c></gk>");
    // Chapter 0, stage 1 exists in the well-formed lists, which leaves the file itself as the
    // reason for an empty ring.
    GkInfo::currentDGk = 0;
    GkInfo::currentXGK = 1;
    for (const char* file : {"map/config/missing.xml", "map/config/broken.xml",
                             "map/config/text.txt", "map/config/empty.xml"}) {
        EXPECT_TRUE(ParserMapXML::parserXML(file).empty()) << file;
        EXPECT_TRUE(ParserMapXML::parserCJXML(file).empty()) << file;
    }
    // A stage or chapter the list lacks.
    GkInfo::currentXGK = 9;
    EXPECT_TRUE(ParserMapXML::parserXML("map/config/gk.xml").empty());
    GkInfo::currentDGk = 5;
    // Back to a stage that exists, so that the chapter alone is out of range.
    GkInfo::currentXGK = 1;
    EXPECT_TRUE(ParserMapXML::parserXML("map/config/gk.xml").empty());
    // A segment that does not load is skipped; the rest still form the ring.
    GkInfo::currentDGk = 0;
    const auto maps = ParserMapXML::parserXML("map/config/badseg.xml");
    EXPECT_EQ(widths(maps), std::vector<float>{800});
}

}  // namespace
