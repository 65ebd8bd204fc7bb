#pragma once
// Shared set-up for render tests: a temporary resource root, the engine's
// singletons torn down in dependency order, a renderer that records draws.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/resources/FileUtils.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/LabelTTF.h"

namespace fixture {

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                (std::string("lumba_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        eng::FileUtils::getInstance()->setResourceRoot(root_.string());
    }
    void TearDown() override {
        // Objects made without a frame being stepped are still in the pool.
        eng::AutoreleasePool::instance().drain();
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        eng::Director::destroyInstance();
        eng::FileUtils::destroyInstance();
        eng::BitmapFont::purgeCache();
        eng::purgeTtfFontCache();
        std::filesystem::remove_all(root_);
    }
    std::string path(const std::string& rel) const { return (root_ / rel).string(); }

    std::filesystem::path root_;
};

/// Keeps every draw call (texture and vertices, indices expanded).
class RecordingRenderer final : public eng::Renderer {
public:
    struct Draw {
        const eng::Texture2D* texture;
        std::vector<eng::Vertex> vertices;  // in index order
        eng::BlendMode blend;
    };
    void drawTriangles(const eng::Texture2D* texture, const eng::Vertex* vertices, int,
                       const uint16_t* indices, int indexCount, eng::BlendMode blend) override {
        Draw d{texture, {}, blend};
        for (int i = 0; i < indexCount; ++i) d.vertices.push_back(vertices[indices[i]]);
        draws.push_back(d);
    }
    void pushClip(const eng::Rect&) override {}
    void popClip() override {}
    void flush() override {}

    std::vector<Draw> draws;
};

}  // namespace fixture
