#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/BackgroundWork.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/FileUtils.h"
#include "tests/engine/render/PngFixture.h"
#include "tests/engine/render/RenderFixture.h"

using eng::Texture2D;
using eng::TextureCache;

namespace {
class TextureCacheTest : public fixture::ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        std::filesystem::create_directories(root_ / "ui");
        ASSERT_TRUE(fixture::writePng(path("ui/wide.png"), 37, 11, [](int x, int y) {
            return eng::Color4B{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255};
        }));
        eng::FileUtils::getInstance()->setSearchPaths({"ui"});
    }

    /// Steps frames until `done` or about two seconds have passed.
    template <typename Pred>
    void stepUntil(Pred done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            eng::Director::getInstance()->stepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};
}  // namespace

TEST_F(TextureCacheTest, SyncLoadKnowsPixelSizeAndPixels) {
    Texture2D* t = TextureCache::getInstance()->addImage("wide.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 37);
    EXPECT_EQ(t->getPixelsHigh(), 11);
    EXPECT_EQ(t->getContentSizeInPixels(), eng::Size(37, 11));
    EXPECT_EQ(t->getPixel(5, 3), (eng::Color4B{5, 3, 7, 255})) << "rows run from the top";
    // The same file through another name is the same texture.
    EXPECT_EQ(TextureCache::getInstance()->addImage("ui/wide.png"), t);
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("wide.png"), t);
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, MissingOrBrokenPictureIsNull) {
    { std::ofstream(path("ui/broken.png")) << "not a png"; }
    auto old = eng::setLogSink([](const std::string&) {});
    EXPECT_EQ(TextureCache::getInstance()->addImage("nothing.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->addImage("broken.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("nothing.png"), nullptr);
    eng::setLogSink(old);
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, RemovalKeepsTexturesInUse) {
    TextureCache* cache = TextureCache::getInstance();
    eng::RefPtr<Texture2D> held(cache->addImage("wide.png"));
    ASSERT_TRUE(
        fixture::writePng(path("other.png"), 2, 2, [](int, int) { return eng::Color4B{}; }));
    ASSERT_NE(cache->addImage("other.png"), nullptr);
    eng::AutoreleasePool::instance().drain();

    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey("wide.png"), held.get());
    EXPECT_EQ(cache->getTextureForKey("other.png"), nullptr);

    cache->removeTexture(held.get());
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_EQ(held->getReferenceCount(), 1u) << "the cache let go of it";
    cache->addImage("wide.png");
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, AsyncLoadCallsBackOnMainThreadOnALaterFrame) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<Texture2D*> got;
    std::vector<std::thread::id> threads;
    auto record = [&](Texture2D* t) {
        got.push_back(t);
        threads.push_back(std::this_thread::get_id());
    };
    TextureCache* cache = TextureCache::getInstance();
    cache->addImageAsync("wide.png", record);
    cache->addImageAsync("ui/wide.png", record);  // same file: one decode, two calls
    auto old = eng::setLogSink([](const std::string&) {});
    cache->addImageAsync("missing.png", record);
    eng::setLogSink(old);
    EXPECT_TRUE(got.empty()) << "never called back inside addImageAsync";

    stepUntil([&] { return got.size() == 3; });
    ASSERT_EQ(got.size(), 3u);
    for (auto id : threads) EXPECT_EQ(id, mainThread);
    // In request order; the second request for the file is served by the first decode.
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(got[2], nullptr);
    EXPECT_EQ(got[0]->getPixelsWide(), 37);
    EXPECT_EQ(cache->getPendingAsyncCount(), 0u);
    EXPECT_EQ(cache->getTextureForKey("wide.png"), got[0]);

    // Already cached: still delivered later, with the cached texture.
    Texture2D* again = nullptr;
    bool called = false;
    cache->addImageAsync("wide.png", [&](Texture2D* t) {
        called = true;
        again = t;
    });
    EXPECT_FALSE(called);
    stepUntil([&] { return called; });
    EXPECT_EQ(again, got[0]);

    // Removed from the cache after the request: still delivered (loaded again).
    bool reloaded = false;
    cache->addImageAsync("wide.png",
                         [&](Texture2D* t) { reloaded = t && t->getPixelsHigh() == 11; });
    cache->removeAllTextures();
    stepUntil([&] { return reloaded; });
    EXPECT_TRUE(reloaded);
}

TEST_F(TextureCacheTest, DestroyingTheCacheDropsUndeliveredCallbacks) {
    bool called = false;
    TextureCache::getInstance()->addImageAsync("wide.png", [&](Texture2D*) { called = true; });
    // The picture is decoded and its delivery queued for the main thread (the background work
    // ends only then); the cache goes before the main thread runs the queue.
    ASSERT_TRUE(eng::BackgroundWork::waitUntilIdle(std::chrono::seconds(10)));
    TextureCache::destroyInstance();
    for (int i = 0; i < 3; ++i) eng::Director::getInstance()->stepFrame();
    EXPECT_FALSE(called);
    // A new cache delivers as usual.
    bool delivered = false;
    TextureCache::getInstance()->addImageAsync("wide.png",
                                               [&](Texture2D* t) { delivered = t != nullptr; });
    stepUntil([&] { return delivered; });
    EXPECT_TRUE(delivered);
}

// Pictures decoded ahead on spare CPUs are taken once, with the pixels a decode gives.
TEST_F(TextureCacheTest, PrefetchedPicturesAreTakenOnceWithTheirPixels) {
    EXPECT_EQ(eng::PicturePrefetch::workersFor(1), 0);  // one CPU: no workers at all
    EXPECT_EQ(eng::PicturePrefetch::workersFor(2), 1);
    EXPECT_EQ(eng::PicturePrefetch::workersFor(64), 3);
    if (eng::PicturePrefetch::workersFor(eng::PicturePrefetch::usableCpus()) == 0)
        GTEST_SKIP() << "one CPU: nothing is prefetched";
    std::ofstream(path("ui/broken.png")) << "not a picture";
    eng::PicturePrefetch prefetch;
    prefetch.start({path("ui/wide.png"), path("ui/broken.png"), path("ui/wide.png")});
    prefetch.finishQueued();
    EXPECT_EQ(prefetch.pending(), 2u);  // the repeat was skipped
    // Taken from memory: the file is no longer needed.
    eng::ImageData expected, taken;
    std::string error;
    ASSERT_TRUE(eng::decodeImageFile(path("ui/wide.png"), expected, error)) << error;
    std::filesystem::remove(path("ui/wide.png"));
    ASSERT_TRUE(prefetch.take(path("ui/wide.png"), taken));
    EXPECT_EQ(taken.width, 37);
    EXPECT_EQ(taken.rgba, expected.rgba);
    EXPECT_FALSE(prefetch.take(path("ui/wide.png"), taken));    // once
    EXPECT_FALSE(prefetch.take(path("ui/broken.png"), taken));  // the caller reports why
    EXPECT_FALSE(prefetch.take(path("ui/other.png"), taken));
    EXPECT_EQ(prefetch.pending(), 0u);
    // What nobody takes can be dropped, queued, decoding or decoded.
    prefetch.start({path("ui/broken.png"), path("ui/tall.png")});
    prefetch.dropAll();
    EXPECT_EQ(prefetch.pending(), 0u);
    prefetch.finishQueued();
    EXPECT_EQ(prefetch.pending(), 0u);  // a decoding under way left nothing behind
    EXPECT_FALSE(prefetch.take(path("ui/broken.png"), taken));
}

// The cache takes a prefetched picture instead of decoding it again; the texture is the same.
TEST_F(TextureCacheTest, AddImageTakesAPrefetchedPicture) {
    TextureCache* cache = TextureCache::getInstance();
    cache->prefetchImages({"wide.png", "missing.png"});
    Texture2D* t = cache->addImage("wide.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 37);
    EXPECT_EQ(t->getPixelsHigh(), 11);
    EXPECT_EQ(t->getPixel(5, 3).r, 5);
    EXPECT_EQ(t->getPixel(5, 3).g, 3);
    EXPECT_EQ(cache->getPrefetchedCount(), 0u);  // taken (or withdrawn), not left behind
    cache->prefetchImages({"wide.png"});         // already cached: nothing to do
    EXPECT_EQ(cache->getPrefetchedCount(), 0u);
}
