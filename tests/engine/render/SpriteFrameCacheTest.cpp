/*
 * Checks how SpriteFrameCache turns a plist atlas into named frames and takes them away again. The
 * fixture writes a small picture and its plist into a temporary pack folder; the tests load that
 * plist, or altered and damaged ones, and query the cache by frame name. The cache is a shared
 * instance, so a load or removal affects the later steps of a test. Loads that are expected to
 * complain run with the log sink replaced, and the old sink is put back afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "tests/engine/render/PngFixture.h"
#include "tests/engine/render/RenderFixture.h"

using eng::SpriteFrame;
using eng::SpriteFrameCache;

namespace {
// The picture is 8 x 4. Three entries are usable: plain.png, turned.png, whose turned flag is set,
// and trimmed.png, which reaches x = 6 + 2 = 8, exactly the right edge. outside.png would reach 7
// + 5 = 12, and norect.png has no frame rect, so both must be refused.
const char* kAtlas = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key>
  <dict>
    <key>plain.png</key>
    <dict><key>frame</key><string>{{0,0},{2,2}}</string><key>offset</key><string>{0,0}</string>
          <key>rotated</key><false/><key>sourceSize</key><string>{2,2}</string></dict>
    <key>turned.png</key>
    <dict><key>frame</key><string>{{4,0},{2,1}}</string><key>rotated</key><true/></dict>
    <key>trimmed.png</key>
    <dict><key>frame</key><string>{{6,0},{2,3}}</string><key>offset</key><string>{1,-0.5}</string>
          <key>sourceSize</key><string>{6,5}</string></dict>
    <key>outside.png</key>
    <dict><key>frame</key><string>{{7,0},{5,5}}</string></dict>
    <key>norect.png</key>
    <dict><key>offset</key><string>{0,0}</string></dict>
  </dict>
  <key>metadata</key>
  <dict><key>textureFileName</key><string>atlas.png</string><key>size</key><string>{8,4}</string></dict>
</dict></plist>)";

class SpriteFrameCacheTest : public fixture::ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        std::filesystem::create_directories(root_ / "pack");
        // The colours do not matter here: these tests look only at rects, sizes and names, and the
        // picture's size decides which rects fit.
        ASSERT_TRUE(fixture::writePng(path("pack/atlas.png"), 8, 4,
                                      [](int, int) { return eng::Color4B{}; }));
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before a test loads it.
        std::ofstream(path("pack/hero.plist")) << kAtlas;
        // With pack as a search path, the tests can ask for plain "hero.plist".
        eng::FileUtils::getInstance()->setSearchPaths({"pack"});
    }
};
}  // namespace

TEST_F(SpriteFrameCacheTest, ReadsFramesFromAnAtlas) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    std::vector<std::string> logged;
    // The sink keeps a reference to the local vector, so the old sink has to be back before the
    // vector goes out of scope.
    auto old = eng::setLogSink([&](const std::string& l) { logged.push_back(l); });
    int added = cache->addSpriteFramesWithFile("hero.plist");
    eng::setLogSink(old);
    EXPECT_EQ(added, 3) << "the frame outside the picture and the one without a rect are skipped";
    // One line for each of the two refused entries, and none for the three good ones.
    EXPECT_EQ(logged.size(), 2u);
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("hero.plist"));

    SpriteFrame* plain = cache->getSpriteFrameByName("plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getRect(), eng::Rect(0, 0, 2, 2));
    EXPECT_FALSE(plain->isRotated());
    EXPECT_EQ(plain->getOriginalSize(), eng::Size(2, 2));
    ASSERT_NE(plain->getTexture(), nullptr);
    EXPECT_EQ(plain->getTexture()->getPixelsWide(), 8);
    EXPECT_EQ(plain->getTexture()->getPixelsHigh(), 4);

    SpriteFrame* turned = cache->getSpriteFrameByName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    // The size stays 2 x 1 as written in the plist; the turned flag does not swap width and
    // height.
    EXPECT_EQ(turned->getOriginalSize(), eng::Size(2, 1)) << "sourceSize defaults to the rect";
    EXPECT_EQ(turned->getTexture(), plain->getTexture()) << "one texture per atlas";

    SpriteFrame* trimmed = cache->getSpriteFrameByName("trimmed.png");
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getOffset(), eng::Vec2(1, -0.5f));
    EXPECT_EQ(trimmed->getOriginalSize(), eng::Size(6, 5));

    EXPECT_EQ(cache->findSpriteFrame("outside.png"), nullptr);
    // The result is again the file's three frames, not the number newly added, which would be 0.
    EXPECT_EQ(cache->addSpriteFramesWithFile("hero.plist"), 3) << "a second load is a no-op";
}

TEST_F(SpriteFrameCacheTest, RemovingAFileRemovesOnlyItsFrames) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    auto old = eng::setLogSink([](const std::string&) {});
    cache->addSpriteFramesWithFile("hero.plist");
    eng::setLogSink(old);
    // This frame uses the atlas texture but was added by hand. It must survive, which shows that
    // removal goes by the file a frame came from and not by its texture.
    SpriteFrame* own = SpriteFrame::create(cache->findSpriteFrame("plain.png")->getTexture(),
                                           eng::Rect(0, 0, 1, 1));
    cache->addSpriteFrame(own, "mine.png");

    cache->removeSpriteFramesFromFile("hero.plist");
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("hero.plist"));
    EXPECT_EQ(cache->findSpriteFrame("plain.png"), nullptr);
    EXPECT_EQ(cache->findSpriteFrame("mine.png"), own);
    EXPECT_EQ(cache->getSpriteFrameCount(), 1u);
}

TEST_F(SpriteFrameCacheTest, RemovingALaterAtlasBringsBackTheEarlierFrame) {
    // Two atlases that both name "plain.png" (a menu atlas and a run atlas,
    // say): unloading the later one must not take the picture from the
    // screens that use the earlier one.
    std::string other = kAtlas;
    // 13 is the length of the replaced text. find stops at the first match, which is the rect of
    // plain.png, so the two atlases differ in that frame alone and the rect tells which one is in
    // use.
    other.replace(other.find("{{0,0},{2,2}}"), 13, "{{2,2},{2,2}}");
    std::ofstream(path("pack/run.plist")) << other;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    auto old = eng::setLogSink([](const std::string&) {});
    cache->addSpriteFramesWithFile("hero.plist");
    cache->addSpriteFramesWithFile("run.plist");
    eng::setLogSink(old);
    ASSERT_NE(cache->findSpriteFrame("plain.png"), nullptr);
    // Of two files naming the same frame, the one loaded later wins.
    EXPECT_EQ(cache->findSpriteFrame("plain.png")->getRect(), eng::Rect(2, 2, 2, 2));

    cache->removeSpriteFramesFromFile("run.plist");
    ASSERT_NE(cache->findSpriteFrame("plain.png"), nullptr) << "the menu atlas still names it";
    EXPECT_EQ(cache->findSpriteFrame("plain.png")->getRect(), eng::Rect(0, 0, 2, 2));
    cache->removeSpriteFramesFromFile("hero.plist");
    EXPECT_EQ(cache->findSpriteFrame("plain.png"), nullptr);
    // turned.png and trimmed.png are in both files too, so a count of 0 shows that no shared name
    // was left behind.
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);

    // Unloading the earlier atlas first leaves the later one's frame alone.
    old = eng::setLogSink([](const std::string&) {});
    // Both files were removed above, so these calls load them afresh instead of being skipped as
    // already loaded.
    cache->addSpriteFramesWithFile("hero.plist");
    cache->addSpriteFramesWithFile("run.plist");
    eng::setLogSink(old);
    cache->removeSpriteFramesFromFile("hero.plist");
    ASSERT_NE(cache->findSpriteFrame("plain.png"), nullptr);
    EXPECT_EQ(cache->findSpriteFrame("plain.png")->getRect(), eng::Rect(2, 2, 2, 2));
    cache->removeSpriteFramesFromFile("run.plist");
    EXPECT_EQ(cache->findSpriteFrame("plain.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, BadAtlasesAddNothing) {
    struct Case {
        const char* name;
        const char* text;
    };
    // The cases fail at different stages: XML that breaks off, a dictionary without frames, a root
    // that is an array, and a well-formed atlas whose picture does not exist.
    const Case cases[] = {
        {"truncated.plist", "<plist version=\"1.0\"><dict><key>frames</key><dict>"},
        {"noframes.plist", "<plist version=\"1.0\"><dict><key>x</key><true/></dict></plist>"},
        {"array.plist", "<plist version=\"1.0\"><array/></plist>"},
        {"nopicture.plist",
         "<plist version=\"1.0\"><dict><key>frames</key><dict/><key>metadata</key><dict>"
         "<key>textureFileName</key><string>gone.png</string></dict></dict></plist>"},
    };
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (const Case& c : cases) {
        std::ofstream(path(c.name)) << c.text;
        std::vector<std::string> logged;
        auto old = eng::setLogSink([&](const std::string& l) { logged.push_back(l); });
        EXPECT_EQ(cache->addSpriteFramesWithFile(c.name), 0) << c.name;
        eng::setLogSink(old);
        // A result of 0 alone would not tell anyone what went wrong, so a bad file must also leave
        // at least one log line.
        EXPECT_FALSE(logged.empty()) << c.name;
    }
    auto old = eng::setLogSink([](const std::string&) {});
    EXPECT_EQ(cache->addSpriteFramesWithFile("absent.plist"), 0);
    EXPECT_EQ(cache->getSpriteFrameByName("plain.png"), nullptr);
    eng::setLogSink(old);
    // None of the failed loads may leave a partial set of frames in the cache.
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
}
