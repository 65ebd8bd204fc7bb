/*
 * Loads particle systems from property list files or a config, runs them in a live scene and
 * checks how many particles exist, where they are and how they are drawn. The fixture writes a
 * small picture and a plist into a temporary resource root, collects log lines and starts a scene
 * on the Director. Tests add a system to that scene and advance time by whole Director frames, so
 * expected counts are rate times frames / 60. Bad input must give null and a log line that names
 * the file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "tests/engine/render/PngFixture.h"
#include "tests/engine/render/RenderFixture.h"

namespace eng {
namespace {

std::string plist(const std::string& body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)" + body +
           "</dict></plist>";
}

// At 10 per second for 2 s it emits 20 particles. That stays below the pool of 50, and a life of 5
// s keeps all 20 alive when emission ends, so the counts below depend on the rate alone.
const std::string kFountain = plist(R"(
  <key>texture</key><string>spark.png</string>
  <key>maxParticles</key><integer>50</integer>
  <key>duration</key><real>2</real>
  <key>emissionRate</key><real>10</real>
  <key>life</key><real>5</real>
  <key>speed</key><real>60</real><key>speedVar</key><real>20</real>
  <key>angle</key><real>90</real><key>angleVar</key><real>30</real>
  <key>gravityY</key><real>-10</real>
  <key>startSize</key><real>8</real><key>endSize</key><real>2</real>
  <key>startColor</key><string>{1,0.5,0,1}</string>
  <key>endColor</key><string>{1,1,1,0}</string>
  <key>additive</key><true/>
  <key>positionType</key><string>grouped</string>)");

class ParticleSystemTest : public fixture::ResourceTest {
protected:
    void SetUp() override {
        // Must come first: it creates root_ and points FileUtils at it, and the writes below need
        // both.
        fixture::ResourceTest::SetUp();
        std::filesystem::create_directories(root_ / "lizi");
        ASSERT_TRUE(fixture::writePng(path("lizi/spark.png"), 8, 8, [](int, int) {
            return Color4B{255, 255, 255, 255};
        }));
        write("lizi/fountain.plist", kFountain);
        // The sink captures this fixture, so TearDown has to unset it before the fixture is
        // destroyed.
        setLogSink([this](const std::string& line) { logged += line + "\n"; });
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // Gets the scene's first frame out of the way, so that a test's own steps start from a
        // running scene.
        Director::getInstance()->stepFrame();
    }
    void TearDown() override {
        setLogSink(nullptr);
        AutoreleasePool::instance().drain();  // what a frame would release
        fixture::ResourceTest::TearDown();
    }
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(path(rel), std::ios::binary) << text;
    }
    static void step(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->stepFrame();
    }
    Scene* scene = nullptr;
    std::string logged;
};

TEST_F(ParticleSystemTest, ReadsTheFileAndEmitsAtItsRateForItsDuration) {
    ParticleSystemQuad* p = ParticleSystemQuad::create("lizi/fountain.plist");
    ASSERT_NE(p, nullptr) << logged;
    EXPECT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getPositionType(), ParticlePositionType::Grouped);
    EXPECT_TRUE(p->getConfig().additive);
    scene->addChild(p);
    step(60);  // 1 s at 10/s
    EXPECT_EQ(p->getParticleCount(), 10);
    EXPECT_TRUE(p->isActive());
    step(90);  // 2.5 s: emission stopped at 2 s
    EXPECT_EQ(p->getParticleCount(), 20);
    EXPECT_EQ(p->getTotalEmitted(), 20);
    EXPECT_FALSE(p->isActive());
    // Now 7.5 s in. The last particle was born by 2 s and is gone by 7 s, which leaves half a
    // second of slack.
    step(60 * 5);  // every particle has lived its 5 s
    EXPECT_EQ(p->getParticleCount(), 0);

    // Starts a second emission on the same object: 30 frames at 10 per second give 5 particles.
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    step(30);
    EXPECT_EQ(p->getParticleCount(), 5);
    p->stopSystem();
    step(30);
    EXPECT_EQ(p->getParticleCount(), 5);  // no new ones; the old ones live on
    // Unlike stopSystem, this empties the pool at once, with no frame stepped in between.
    p->reset();
    EXPECT_EQ(p->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, PoolSizeCapsTheCountAndAutoRemoveDetaches) {
    ParticleConfig c;
    c.maxParticles = 7;
    // Five frames would bring about 83 particles at this rate, so the count of 7 can come only
    // from the pool limit.
    c.emissionRate = 1000;
    c.life = 0.5f;
    c.duration = 0.25f;
    // Holds a reference of its own, because the parent is read after the scene has let the system
    // go.
    RefPtr<ParticleSystemQuad> p(ParticleSystemQuad::createWithConfig(c));
    ASSERT_TRUE(p);
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p.get());
    step(5);
    EXPECT_EQ(p->getParticleCount(), 7);
    // Emission ends at 0.25 s and a life is 0.5 s, so the system is empty by 0.75 s; these frames
    // reach about 1.08 s.
    step(60);
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, SameSeedSameParticlesAndPositionTypes) {
    auto run = [&](uint32_t seed, ParticlePositionType type, bool moveEmitter) {
        ParticleSystemQuad* p = ParticleSystemQuad::create("lizi/fountain.plist");
        // Seeded before the first step, so that the random values of every particle come from this
        // seed.
        p->setSeed(seed);
        p->setPositionType(type);
        p->setPosition(100, 100);
        scene->addChild(p);
        // 12 frames are 0.2 s, enough for two particles at 10 per second.
        step(12);
        if (moveEmitter) p->setPosition(400, 100);
        std::vector<Vec2> out;
        // Positions are copied out while the system is still in the scene; the pointer is not used
        // after removal.
        for (const auto& q : p->getParticles()) out.push_back(q.position);
        p->removeFromParent();
        return out;
    };
    const auto a = run(7, ParticlePositionType::Free, false);
    const auto b = run(7, ParticlePositionType::Free, false);
    const auto c = run(8, ParticlePositionType::Free, false);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Free: born at the emitter's world position (100,100), above it after rising.
    EXPECT_NEAR(a[0].x, 100.f, 30.f);
    EXPECT_GT(a[0].y, 100.f);

    // Drawn positions after the emitter moved: free ones stay, grouped ones move along.
    auto drawnX = [&](ParticlePositionType type) {
        ParticleSystemQuad* p = ParticleSystemQuad::create("lizi/fountain.plist");
        p->setPositionType(type);
        p->setPosition(100, 100);
        scene->addChild(p);
        step(12);
        p->setPosition(400, 100);
        // Visiting the scene directly draws it without stepping time, so the emitter's move is the
        // only change since the last frame. The systems here are unseeded, hence the wide limits
        // of 200 and 300 around the expected 100 and 400.
        fixture::RecordingRenderer r;
        scene->visit(r, AffineTransform::identity(), 255, Color3B::WHITE);
        p->removeFromParent();
        EXPECT_EQ(r.draws.size(), 1u);  // one batch
        // The check above does not end the lambda when it fails, so an empty list must be caught
        // before it is indexed.
        if (r.draws.empty()) return 0.f;
        EXPECT_EQ(r.draws[0].blend, BlendMode::Additive);
        // A corner of the first quad, only a few pixels from the particle's centre as sizes start
        // at 8.
        return r.draws[0].vertices[0].x;
    };
    EXPECT_LT(drawnX(ParticlePositionType::Free), 200.f);
    EXPECT_GT(drawnX(ParticlePositionType::Grouped), 300.f);
    EXPECT_LT(drawnX(ParticlePositionType::Relative),
              200.f);  // follows the parent, not the emitter
}

TEST_F(ParticleSystemTest, BadFilesAreLoggedAndGiveNull) {
    const std::pair<const char*, std::string> cases[] = {
        {"not xml", "particles"},
        {"not a dict", R"(<plist version="1.0"><array/></plist>)"},
        {"wrong type", plist("<key>life</key><string>long</string>")},
        {"negative life", plist("<key>life</key><real>-1</real>")},
        {"huge pool", plist("<key>maxParticles</key><integer>999999999</integer>")},
        {"bad colour", plist("<key>startColor</key><string>{1,0}</string>")},
        {"bad position type", plist("<key>positionType</key><string>orbit</string>")},
        {"truncated", kFountain.substr(0, kFountain.size() / 2)},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        // Without this, a message from the previous case could satisfy the search for the file
        // name, which is the same in each case.
        logged.clear();
        write("lizi/bad.plist", text);
        EXPECT_EQ(ParticleSystemQuad::create("lizi/bad.plist"), nullptr);
        EXPECT_NE(logged.find("lizi/bad.plist"), std::string::npos) << logged;
    }
    EXPECT_EQ(ParticleSystemQuad::create("lizi/none.plist"), nullptr);
}

}  // namespace
}  // namespace eng
