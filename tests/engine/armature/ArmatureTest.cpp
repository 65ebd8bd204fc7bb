/*
 * Loads a small two-bone armature from files written into a temporary resource folder, then checks
 * its pose, playback, events, drawing and loading errors. The data goes from the JSON and atlas
 * through the shared ArmatureDataManager into Armature objects, which hang in a running scene and
 * advance when the Director steps a frame. Listeners record each event with the number of the step
 * it came on, so timing is compared exactly. A play shows tick 0 on its first step, hence step k
 * shows tick k-1 at normal speed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/ArmatureLoader.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "tests/engine/render/PngFixture.h"
#include "tests/engine/render/RenderFixture.h"

namespace eng {
namespace {

// Two untrimmed, unrotated frames side by side in a 64 x 32 texture: the body 32 x 32, the arm 16
// x 32. The expected drawing positions and the bounding box below follow from these sizes.
const char* kAtlas = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>frames</key><dict>
  <key>hero_body.png</key><dict>
   <key>frame</key><string>{{0,0},{32,32}}</string><key>offset</key><string>{0,0}</string>
   <key>rotated</key><false/><key>sourceSize</key><string>{32,32}</string></dict>
  <key>hero_arm.png</key><dict>
   <key>frame</key><string>{{32,0},{16,32}}</string><key>offset</key><string>{0,0}</string>
   <key>rotated</key><false/><key>sourceSize</key><string>{16,32}</string></dict>
 </dict>
 <key>metadata</key><dict><key>textureFileName</key><string>hero.png</string>
  <key>size</key><string>{64,32}</string></dict>
</dict></plist>)";

// The arm's keyframes and run's events are listed out of time order on purpose; playback must
// still follow the frame numbers. The arm comes after its parent in the list but has the lower z,
// so list order and drawing order differ. "land" sits on jump's very last tick, and "plain" leaves
// out size, anchor and animations to exercise the defaults.
const char* kArmature = R"({
 "format": "lumba-armature", "version": 1, "frameRate": 60, "atlases": ["hero.plist"],
 "armatures": [{
  "name": "hero", "size": [85, 85], "anchor": [0.5, 0.0],
  "bones": [
   {"name": "body", "parent": "", "x": 0, "y": 40, "z": 1, "displays": ["hero_body.png"]},
   {"name": "arm", "parent": "body", "x": 10, "y": 0, "z": 0, "displays": ["hero_arm.png"]}
  ],
  "animations": [
   {"name": "run", "duration": 30, "loop": true,
    "bones": {"arm": [{"frame": 30, "rotation": 90}, {"frame": 0, "rotation": 0, "opacity": 255}],
              "body": [{"frame": 0, "y": 0}, {"frame": 10, "y": 4, "tween": false}, {"frame": 20, "y": 8}]},
    "events": [{"frame": 12, "name": "diudaoju"}, {"frame": 0, "name": "step"}]},
   {"name": "jump", "duration": 20, "loop": false,
    "bones": {"arm": [{"frame": 0, "display": -1}]},
    "events": [{"frame": 20, "name": "land"}]}
  ]
 }, {"name": "plain", "bones": [{"name": "b", "x": 5, "y": 5, "displays": ["hero_body.png"]}]}]
})";

class ArmatureTest : public fixture::ResourceTest {
protected:
    void SetUp() override {
        fixture::ResourceTest::SetUp();
        std::filesystem::create_directories(root_ / "anim");
        ASSERT_TRUE(fixture::writePng(path("anim/hero.png"), 64, 32, [](int, int) {
            return Color4B{200, 100, 50, 255};
        }));
        write("anim/hero.plist", kAtlas);
        write("anim/hero.ExportJson", kArmature);
        // The sink captures this fixture, so TearDown has to unset it before the fixture is gone.
        setLogSink([this](const std::string& line) { logged += line + "\n"; });
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // Not counted in steps: the scene is already running when a test makes its first counted
        // step.
        Director::getInstance()->stepFrame();
    }
    void TearDown() override {
        // The manager is shared by the whole process; destroying it makes each test load its data
        // anew.
        ArmatureDataManager::destroyInstance();
        setLogSink(nullptr);
        AutoreleasePool::instance().drain();  // what a frame would release
        fixture::ResourceTest::TearDown();
    }
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(path(rel), std::ios::binary) << text;
    }
    // Puts the armature into the running scene, since stepping frames is what moves its animation.
    // Returns null when creation fails, so callers assert on it before use.
    Armature* makeHero() {
        EXPECT_TRUE(
            ArmatureDataManager::getInstance()->addArmatureFileInfo("anim/hero.ExportJson"));
        Armature* a = Armature::create("hero");
        if (a) scene->addChild(a);
        return a;
    }
    /// Steps `n` frames, recording which step each frame event fired on.
    void step(int n) {
        for (int i = 0; i < n; ++i) {
            ++steps;
            Director::getInstance()->stepFrame();
        }
    }
    // Records frame and movement events with the current step number. The equality check holds
    // only when an event's tick is hit exactly; at speed 2 that still works here because run's
    // events lie on the even ticks 0 and 12.
    void listen(Armature* a) {
        a->getAnimation()->setFrameEventCallFunc(
            [this](Bone*, const std::string& name, int origin, int current) {
                events.push_back({steps, name});
                EXPECT_EQ(origin, current) << name;  // 1 tick per step: fired exactly on its tick
            });
        a->getAnimation()->setMovementEventCallFunc([this](Armature*, MovementEventType type,
                                                           const std::string& id) {
            movements.push_back({steps, id + (type == MovementEventType::START      ? ":start"
                                              : type == MovementEventType::COMPLETE ? ":complete"
                                                                                    : ":loop")});
        });
    }
    using Record = std::pair<int, std::string>;
    Scene* scene = nullptr;
    // Runs on through the whole test and is never reset, so recorded numbers count from the test's
    // first step, not from the latest play().
    int steps = 0;
    std::vector<Record> events, movements;
    std::string logged;
};

TEST_F(ArmatureTest, BuildsBonesSizeAndAnchorFromTheData) {
    Armature* a = makeHero();
    ASSERT_NE(a, nullptr) << logged;
    EXPECT_EQ(a->getContentSize(), Size(85, 85));
    EXPECT_EQ(a->getAnchorPoint(), Vec2(0.5f, 0.f));
    ASSERT_NE(a->getBone("arm"), nullptr);
    EXPECT_EQ(a->getBone("arm")->getParentBone(), a->getBone("body"));
    EXPECT_EQ(a->getBone("body")->getParentBone(), nullptr);
    EXPECT_EQ(a->getBone("nope"), nullptr);
    // Setup pose: arm at body (0,40) + (10,0).
    const Vec2 arm = a->getBone("arm")->getArmatureTransform().apply({0, 0});
    EXPECT_FLOAT_EQ(arm.x, 10.f);
    EXPECT_FLOAT_EQ(arm.y, 40.f);
    // Without size, the setup pose's bounding box and a centred anchor.
    Armature* plain = Armature::create("plain");
    ASSERT_NE(plain, nullptr);
    // The body picture is 32 x 32 and centred on its bone at (5, 5); the offset moves the box but
    // doesn't change its size.
    EXPECT_EQ(plain->getContentSize(), Size(32, 32));
    EXPECT_EQ(plain->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(ArmatureTest, FrameEventsFireOnTheirTickOnEveryLoopPass) {
    Armature* a = makeHero();
    ASSERT_NE(a, nullptr);
    listen(a);
    // The last argument chooses looping: -1 follows the data, 0 plays once, 1 loops.
    a->getAnimation()->play("run", -1, -1);  // the data says loop
    step(100);
    // Step k shows tick k-1: "step" (tick 0) on steps 1, 31, 61, 91; "diudaoju" (tick 12) 13,
    // 43, 73.
    EXPECT_EQ(events, (std::vector<Record>{{1, "step"},
                                           {13, "diudaoju"},
                                           {31, "step"},
                                           {43, "diudaoju"},
                                           {61, "step"},
                                           {73, "diudaoju"},
                                           {91, "step"}}));
    // Tick 30 is tick 0 of the next pass, so the loop is reported on steps 31, 61 and 91, together
    // with "step". A looping movement never reports completion.
    EXPECT_EQ(movements,
              (std::vector<Record>{
                  {1, "run:start"}, {31, "run:loop"}, {61, "run:loop"}, {91, "run:loop"}}));
    EXPECT_TRUE(a->getAnimation()->isPlaying());
    EXPECT_FALSE(a->getAnimation()->isComplete());
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "run");
}

TEST_F(ArmatureTest, PlayHonoursTheDataLoopFlagUnlessOverridden) {
    Armature* a = makeHero();
    ASSERT_NE(a, nullptr);
    listen(a);
    a->getAnimation()->play("jump", -1, -1);  // the data says once
    step(60);
    // Tick 20 is shown on step 21, where the event on the last tick still fires along with the
    // completion. The other 39 steps must add nothing.
    EXPECT_EQ(events, (std::vector<Record>{{21, "land"}}));
    EXPECT_EQ(movements, (std::vector<Record>{{1, "jump:start"}, {21, "jump:complete"}}));
    EXPECT_TRUE(a->getAnimation()->isComplete());
    EXPECT_FALSE(a->getAnimation()->isPlaying());

    events.clear();
    movements.clear();
    a->getAnimation()->play("run", -1, 0);  // forced once
    step(60);
    EXPECT_EQ(movements.back().second, "run:complete");
    // Just the start and the completion: forcing a single pass leaves no loop report, though the
    // data says loop.
    EXPECT_EQ(movements.size(), 2u);

    movements.clear();
    a->getAnimation()->play("jump", -1, 1);  // forced loop
    step(45);
    // Counted back from the latest step, as two plays of 60 steps came before. Now steps is 165,
    // so the start is on 121 and the loops follow every 20 ticks, on 141 and 161.
    EXPECT_EQ(movements, (std::vector<Record>{{steps - 44, "jump:start"},
                                              {steps - 24, "jump:loop"},
                                              {steps - 4, "jump:loop"}}));
}

TEST_F(ArmatureTest, KeyframesInterpolateOrHoldAndSpeedScaleAdvancesFaster) {
    Armature* a = makeHero();
    ASSERT_NE(a, nullptr);
    a->getAnimation()->play("run");
    step(16);  // tick 15
    EXPECT_FLOAT_EQ(a->getAnimation()->getCurrentTick(), 15.f);
    // Tick 15 is halfway between the keys at 0 and 30, so the rotation is half of 90.
    EXPECT_NEAR(a->getBone("arm")->getRotation(), 45.f, 1e-3);
    // Keyframe positions add to the setup pose: 40 + 4 here, and 40 + 8 once the key at tick 20 is
    // reached.
    EXPECT_FLOAT_EQ(a->getBone("body")->getY(), 44.f);  // held at the tick-10 value (no tween)
    step(5);                                            // tick 20
    EXPECT_FLOAT_EQ(a->getBone("body")->getY(), 48.f);

    listen(a);
    // Playing the same movement again starts over at tick 0; otherwise seven steps would not end
    // on tick 12.
    a->getAnimation()->play("run");
    a->getAnimation()->setSpeedScale(2.f);
    step(7);  // ticks 0, 2, ..., 12
    EXPECT_EQ(events.back(), Record(steps, "diudaoju"));

    a->getAnimation()->pause();
    const float tick = a->getAnimation()->getCurrentTick();
    step(10);
    EXPECT_FLOAT_EQ(a->getAnimation()->getCurrentTick(), tick);
    a->getAnimation()->resume();
    // Resuming goes on from the paused tick and keeps the speed of 2 ticks per step.
    step(1);
    EXPECT_FLOAT_EQ(a->getAnimation()->getCurrentTick(), tick + 2.f);
}

TEST_F(ArmatureTest, DrawsDisplaysInBoneZOrderAndFlipsWithNegativeScale) {
    Armature* a = makeHero();
    ASSERT_NE(a, nullptr);
    a->setPosition(200, 100);
    fixture::RecordingRenderer r;
    // Visited directly with an identity transform, so the recorded vertices are in scene
    // coordinates and no frame has to be stepped.
    a->visit(r, AffineTransform::identity(), 255, Color3B::WHITE);
    ASSERT_EQ(r.draws.size(), 2u);
    // arm (z 0) first: 16 x 32 centred at (200 + 10, 100 + 40).
    auto minX = [](const fixture::RecordingRenderer::Draw& d) {
        float m = 1e9f;
        for (const Vertex& v : d.vertices) m = std::min(m, v.x);
        return m;
    };
    // Half the picture's width left of its centre: 210 - 8 for the arm, 200 - 16 for the body. The
    // arm is drawn first because of its lower z.
    EXPECT_FLOAT_EQ(minX(r.draws[0]), 202.f);
    EXPECT_FLOAT_EQ(minX(r.draws[1]), 184.f);
    a->setScaleX(-1.f);
    r.draws.clear();
    a->visit(r, AffineTransform::identity(), 255, Color3B::WHITE);
    ASSERT_EQ(r.draws.size(), 2u);
    // The arm's centre moves from 210 to 190, and 190 - 8 is 182.
    EXPECT_FLOAT_EQ(minX(r.draws[0]), 182.f);  // mirrored about x = 200

    a->getAnimation()->play("jump");  // hides the arm
    // The display index -1 takes effect with the first step of the movement, which leaves only the
    // body to draw.
    step(1);
    r.draws.clear();
    a->visit(r, AffineTransform::identity(), 255, Color3B::WHITE);
    EXPECT_EQ(r.draws.size(), 1u);
}

TEST_F(ArmatureTest, AsyncLoadCallsBackOnTheMainThreadAndRemovalForgets) {
    std::vector<float> progress;
    // Both loads report into one list. The missing file must call back too, or the progress would
    // never reach 1.
    ArmatureDataManager::getInstance()->addArmatureFileInfoAsync(
        "anim/hero.ExportJson", [&](float p) { progress.push_back(p); });
    ArmatureDataManager::getInstance()->addArmatureFileInfoAsync(
        "anim/missing.ExportJson", [&](float p) { progress.push_back(p); });
    // Frames have to be stepped for the callbacks to arrive, and the short sleep gives the loading
    // time. The limit of 500 rounds keeps a lost callback from hanging the test.
    for (int i = 0; i < 500 && progress.size() < 2; ++i) {
        Director::getInstance()->stepFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_FLOAT_EQ(progress.back(), 1.f);
    EXPECT_NE(ArmatureDataManager::getInstance()->getArmatureData("hero"), nullptr);
    EXPECT_NE(logged.find("anim/missing.ExportJson"), std::string::npos);

    // Held by a RefPtr because no scene owns this armature.
    RefPtr<Armature> built(Armature::create("hero"));
    ASSERT_TRUE(built);
    ArmatureDataManager::getInstance()->removeArmatureFileInfo("anim/hero.ExportJson");
    EXPECT_EQ(ArmatureDataManager::getInstance()->getArmatureData("hero"), nullptr);
    // Removal stops new armatures from being built, while the one built before can still look up
    // and play "run".
    EXPECT_EQ(Armature::create("hero"), nullptr);
    built->getAnimation()->play("run");  // the built one keeps its data
    EXPECT_EQ(built->getAnimation()->getCurrentMovementID(), "run");
}

TEST_F(ArmatureTest, BadFilesAreLoggedAndLoadNothing) {
    // Each text breaks one thing, such as a parent listed after its child, a number written as a
    // string, or keyframes for a bone that isn't there. The last case has an empty but valid list,
    // so only its frame rate can make it fail.
    const std::pair<const char*, std::string> cases[] = {
        {"not json", "armature!"},
        {"truncated", std::string(kArmature).substr(0, 200)},
        {"wrong format", R"({"format": "other", "armatures": []})"},
        {"no armatures", R"({"format": "lumba-armature", "version": 1})"},
        {"parent later", R"({"format": "lumba-armature", "armatures": [{"name": "x", "bones": [
            {"name": "a", "parent": "b"}, {"name": "b"}]}]})"},
        {"unknown bone", R"({"format": "lumba-armature", "armatures": [{"name": "x", "bones": [],
            "animations": [{"name": "m", "duration": 1, "bones": {"ghost": []}}]}]})"},
        {"bad number",
         R"({"format": "lumba-armature", "armatures": [{"name": "x", "bones": [{"name": "a", "x": "1"}]}]})"},
        {"negative frame", R"({"format": "lumba-armature", "armatures": [{"name": "x", "bones": [],
            "animations": [{"name": "m", "duration": 1, "events": [{"frame": -1, "name": "e"}]}]}]})"},
        {"zero frame rate", R"({"format": "lumba-armature", "frameRate": 0, "armatures": []})"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        // Cleared so that each case has to log the file name itself rather than pass on an earlier
        // case's line.
        logged.clear();
        write("anim/bad.ExportJson", text);
        EXPECT_FALSE(
            ArmatureDataManager::getInstance()->addArmatureFileInfo("anim/bad.ExportJson"));
        EXPECT_NE(logged.find("anim/bad.ExportJson"), std::string::npos) << logged;
    }
    // Several of the cases name an armature "x"; a rejected file must not leave it registered
    // half-loaded.
    EXPECT_EQ(Armature::create("x"), nullptr);
}

}  // namespace
}  // namespace eng
