// Reads the generated content tree (when the build has one) with the engine's
// loaders: every sprite-frame atlas and every bitmap font must load whole, and every
// picture decodes to SDL_image's pixels.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/render/ImageFileDecoder.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Plist.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/LabelBMFont.h"

namespace fs = std::filesystem;

namespace {
// Works on the directory named by an environment variable and skips its tests when that is unset
// or not a directory. Loaded content goes through the engine's singletons, so TearDown destroys
// them to give each test empty caches. Log lines are collected because loaders may report trouble
// there.
class GeneratedContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* dir = std::getenv("LUMBA_ASSET_DIR");
        if (!dir || !fs::is_directory(dir)) GTEST_SKIP() << "no generated content in this build";
        root_ = dir;
        eng::FileUtils::getInstance()->setResourceRoot(root_.string());
        old_ = eng::setLogSink([this](const std::string& l) { logged_.push_back(l); });
    }
    void TearDown() override {
        // TearDown runs after a skip too. root_ is then still empty, no sink was saved and there
        // is nothing to undo.
        if (root_.empty()) return;
        eng::setLogSink(old_);
        // Pooled objects go first, while the caches and the Director they may refer to still
        // exist.
        eng::AutoreleasePool::instance().drain();
        eng::BitmapFont::purgeCache();
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        eng::Director::destroyInstance();
        eng::FileUtils::destroyInstance();
    }
    std::vector<fs::path> filesWith(const std::string& ext) const {
        std::vector<fs::path> out;
        for (const auto& e : fs::recursive_directory_iterator(root_))
            if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
        // Directory iteration has no fixed order; sorting makes runs load and report files in the
        // same order. The extension must match exactly, dot and case included.
        std::sort(out.begin(), out.end());
        return out;
    }
    fs::path root_;
    eng::LogSink old_;
    std::vector<std::string> logged_;
};
}  // namespace

TEST_F(GeneratedContentTest, EveryAtlasLoadsEveryFrame) {
    int atlases = 0;
    for (const fs::path& p : filesWith(".plist")) {
        eng::PlistValue v = eng::loadPlistFile(p.string());
        ASSERT_TRUE(v.isDict()) << p;
        if (!v["frames"].isDict()) continue;  // a particle system, not an atlas
        ++atlases;
        logged_.clear();
        int added = eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(p.string());
        // The plist is parsed separately above to learn how many frames it lists, so a frame
        // dropped by the cache shows up as a lower count.
        EXPECT_EQ(added, static_cast<int>(v["frames"].size())) << p;
        EXPECT_TRUE(logged_.empty()) << p << ": " << (logged_.empty() ? "" : logged_[0]);
    }
    // Guards against an empty pass, where every plist was skipped as not being an atlas.
    EXPECT_GT(atlases, 0);
}

TEST_F(GeneratedContentTest, EveryBitmapFontLoadsAndLaysOutDigits) {
    const std::vector<fs::path> fonts = filesWith(".fnt");
    ASSERT_FALSE(fonts.empty());
    for (const fs::path& p : fonts) {
        logged_.clear();
        auto* label = eng::LabelBMFont::create("0123456789", p.string());
        ASSERT_NE(label, nullptr) << p;
        // The text has ten characters, so each digit needs its own glyph.
        EXPECT_EQ(label->getGlyphCount(), 10u) << p << " lacks digits";
        EXPECT_GT(label->getContentSize().width, 0) << p;
        EXPECT_TRUE(logged_.empty()) << p << ": " << (logged_.empty() ? "" : logged_[0]);
    }
}

// The engine decodes PNG and JPEG itself (one pass into its buffer); every picture of the
// content must come out exactly as SDL_image gives it.
TEST_F(GeneratedContentTest, EveryPictureDecodesAsSdlImageDecodesIt) {
    std::vector<fs::path> pictures = filesWith(".png");
    for (const fs::path& p : filesWith(".jpg")) pictures.push_back(p);
    ASSERT_FALSE(pictures.empty());
    for (const fs::path& p : pictures) {
        eng::ImageData ours;
        std::string error;
        ASSERT_EQ(eng::decodePngOrJpegFile(p.string(), ours, error), eng::DecodeResult::Decoded)
            << p << ": " << error;
        SDL_Surface* loaded = IMG_Load(p.string().c_str());
        ASSERT_NE(loaded, nullptr) << p;
        // IMG_Load keeps a format suited to the file, such as palette or RGB. Converting gives R,
        // G, B, A bytes in memory order, the layout of the engine's buffer.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgba, nullptr) << p;
        // Sizes must stop the test on a mismatch, because the comparison below reads the engine's
        // buffer using SDL's width and height.
        ASSERT_EQ(ours.width, rgba->w) << p;
        ASSERT_EQ(ours.height, rgba->h) << p;
        size_t differing = 0;
        // Compared row by row because SDL may pad its rows (pitch) while the engine's are packed
        // at width * 4. Counting rows gives one message per picture instead of one per pixel.
        for (int y = 0; y < rgba->h; ++y)
            differing += std::memcmp(ours.rgba.data() + size_t(y) * rgba->w * 4,
                                     static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                                     size_t(rgba->w) * 4) != 0;
        EXPECT_EQ(differing, 0u) << p << ": rows that differ";
        SDL_FreeSurface(rgba);
    }
}
