/*
 * Runs the engine through HeadlessBackend and checks launching, frame stepping, background and
 * foreground changes, input holds and the rendered picture. A test fills in a delegate, whose
 * onLaunch usually sets up a scene, then builds the app on the fixture's folder, launches it and
 * drives it by hand. Frames advance through stepFrames, so counts and times can be exact. Results
 * are read from the Director, from the delegate's counters or from a PNG of the scene.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "tests/engine/render/PngFixture.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/engine/text/TextFixture.h"

namespace {
// The app calls back into this object, so a test declares it before the app and it is destroyed
// after it. The counters show how many changes got through; the pause and resume calls are what
// stop and restart the frame loop.
struct TestDelegate : eng::AppDelegate {
    std::function<bool()> onLaunch = [] { return true; };
    int backgrounds = 0, foregrounds = 0;
    bool applicationDidFinishLaunching() override { return onLaunch(); }
    void applicationDidEnterBackground() override {
        ++backgrounds;
        eng::Director::getInstance()->pause();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        eng::Director::getInstance()->resume();
    }
};

const eng::Color4B kBackground{20, 30, 40, 255};

class HeadlessBackendTest : public fixture::ResourceTest {
protected:
    void TearDown() override {
        // Cached bitmap fonts are dropped here so that none carries over into the next test.
        eng::BitmapFont::purgeCache();
        ResourceTest::TearDown();
    }
    eng::AppConfig config() const {
        eng::AppConfig c;
        c.assetDir = root_.string();
        c.dataDir = (root_ / "data").string();
        return c;
    }
};
}  // namespace

TEST_F(HeadlessBackendTest, LaunchStepsExactFramesAndRelaysBackground) {
    TestDelegate delegate;
    int updates = 0;
    delegate.onLaunch = [&] {
        auto* scene = eng::Scene::create();
        scene->schedule([&](float) { ++updates; }, 0.f, "count");
        eng::Director::getInstance()->runWithScene(scene);
        return true;
    };
    eng::HeadlessBackend app(delegate, config());
    EXPECT_EQ(eng::Application::getInstance(), &app);
    EXPECT_TRUE(app.getConfig().headless);
    EXPECT_TRUE(app.getConfig().mute);
    ASSERT_TRUE(app.launch());
    EXPECT_EQ(eng::FileUtils::getInstance()->getWritablePath(), (root_ / "data").string() + "/");

    app.stepFrames(10);
    EXPECT_EQ(eng::Director::getInstance()->getTotalFrames(), 10u);
    // A stepped frame counts as 1/60 s whatever real time it takes, so ten give 0.1667 s.
    EXPECT_NEAR(eng::Director::getInstance()->getTotalTime(), 10.0 / 60.0, 1e-9);
    const int before = updates;

    app.enterBackground();
    app.enterBackground();  // once per change
    EXPECT_EQ(delegate.backgrounds, 1);
    app.stepFrames(5);
    EXPECT_EQ(updates, before) << "the delegate paused the frame loop";
    app.enterForeground();
    EXPECT_EQ(delegate.foregrounds, 1);
    app.stepFrames(5);
    // Twenty frames were asked for, but the five stepped while the Director was paused are not
    // counted: 10 + 5 = 15.
    EXPECT_EQ(eng::Director::getInstance()->getTotalFrames(), 15u);
}

TEST_F(HeadlessBackendTest, AnInputHoldKeepsThePlayersInputFromTheGame) {
    TestDelegate delegate;
    delegate.onLaunch = [] {
        eng::Director::getInstance()->runWithScene(eng::Scene::create());
        return true;
    };
    eng::HeadlessBackend app(delegate, config());
    ASSERT_TRUE(app.launch());
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    // What the listeners get goes into game, and what the hold's callback gets goes into held, so
    // an input can be traced to one or to neither.
    std::vector<std::string> game, held;
    auto* touches = eng::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        game.push_back("down");
        return true;
    };
    touches->onTouchCancelled = [&](eng::Touch*, eng::Event*) { game.push_back("cancel"); };
    touches->onTouchEnded = [&](eng::Touch*, eng::Event*) { game.push_back("up"); };
    d->addEventListenerWithFixedPriority(touches, 1);
    auto* keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [&](eng::KeyCode, eng::Event*) { game.push_back("key"); };
    d->addEventListenerWithFixedPriority(keys, 1);

    app.pointerPressed(10, 10);
    // The pointer held when the hold begins is let go of.
    app.setInputHold([&](eng::KeyCode k, bool pressed) {
        held.push_back(std::string(k == eng::KeyCode::Escape ? "esc" : "other") +
                       (pressed ? "+" : "-"));
        if (!pressed) app.setInputHold(nullptr);  // a hold may lift itself
    });
    EXPECT_TRUE(app.isInputHeld());
    // While held, pointer and text input reach neither list, and keys go to the callback alone.
    // Space down gives "other+", then Escape up gives "esc-" and lifts the hold.
    app.pointerPressed(10, 10);
    app.pointerMoved(12, 10);
    app.pointerReleased(12, 10);
    app.textTyped("abc");
    app.keyChanged(eng::KeyCode::Space, true);
    app.keyChanged(eng::KeyCode::Escape, false);
    EXPECT_FALSE(app.isInputHeld());
    // The cancel comes from setInputHold, as the pointer was down when the hold began. No "up"
    // follows, since the release at (12, 10) was kept back.
    EXPECT_EQ(game, (std::vector<std::string>{"down", "cancel"}));
    EXPECT_EQ(held, (std::vector<std::string>{"other+", "esc-"}));
    // Lifted: the player's input reaches the game again.
    app.keyChanged(eng::KeyCode::Space, true);
    app.pointerPressed(10, 10);
    app.pointerReleased(10, 10);
    EXPECT_EQ(game, (std::vector<std::string>{"down", "cancel", "key", "down", "up"}));
}

TEST_F(HeadlessBackendTest, RefusedLaunchIsReported) {
    TestDelegate delegate;
    delegate.onLaunch = [] { return false; };
    eng::HeadlessBackend app(delegate, config());
    // The refusal is expected, so its log output is discarded. setLogSink hands back the previous
    // sink, which has to be restored or later tests would log into the empty one.
    auto old = eng::setLogSink([](const std::string&) {});
    EXPECT_FALSE(app.launch());
    eng::setLogSink(old);
}

// A scene with an atlas sprite, a bitmap-font label and TTF text, rendered
// headless to a PNG, read back and checked pixel by pixel.
TEST_F(HeadlessBackendTest, ScreenshotShowsSpriteBitmapTextAndTtfText) {
    const std::string dir = root_.string();
    ASSERT_TRUE(fixture::writeTinyFont(dir));
    // The top 16 rows are red and the bottom 16 blue, matching the two frames in the plist below.
    // A wrong y offset or a flipped image would show red where the test wants blue.
    ASSERT_TRUE(fixture::writePng(path("atlas.png"), 32, 32, [](int x, int y) {
        return y < 16 ? eng::Color4B{255, 0, 0, 255} : eng::Color4B{0, 0, 255, 255};
    }));
    std::ofstream(path("atlas.plist"))
        << "<plist version=\"1.0\"><dict><key>frames</key><dict>"
           "<key>red.png</key><dict><key>frame</key><string>{{0,0},{32,16}}</string></dict>"
           "<key>blue.png</key><dict><key>frame</key><string>{{0,16},{32,16}}</string></dict>"
           "</dict><key>metadata</key><dict><key>textureFileName</key><string>atlas.png</string>"
           "</dict></dict></plist>";

    TestDelegate delegate;
    eng::LabelTTF* ttf = nullptr;
    delegate.onLaunch = [&] {
        // A false return here makes launch() fail, and the ASSERT on it ends the test before any
        // pixel is read.
        if (eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist") != 2)
            return false;
        auto* scene = eng::Scene::create();
        scene->addChild(eng::LayerColor::create(kBackground));
        auto* sprite = eng::Sprite::createWithSpriteFrameName("blue.png");
        auto* bitmap = eng::LabelBMFont::create("AB", "tiny.fnt");
        ttf = eng::LabelTTF::create("温馨提示", "", 64);
        if (!sprite || !bitmap || !ttf) return false;
        sprite->setPosition(200, 600);
        sprite->setScale(4);  // 128 x 64: x 136..264, y 568..632
        bitmap->setPosition(640, 600);
        bitmap->setScale(10);  // 130 x 100: x 575..705, y 550..650
        bitmap->setColor({255, 255, 0});
        ttf->setPosition(640, 250);
        ttf->setColor({0, 255, 0});
        scene->addChild(sprite);
        scene->addChild(bitmap);
        scene->addChild(ttf);
        eng::Director::getInstance()->runWithScene(scene);
        return true;
    };
    eng::HeadlessBackend app(delegate, config());
    ASSERT_TRUE(app.launch());
    app.stepFrames(1);
    const std::string shot = path("shot.png");
    ASSERT_TRUE(app.renderToPng(shot));

    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr);
    // The conversion yields a separate surface with bytes in R, G, B, A order whatever format the
    // PNG was loaded in, so the loaded one can be freed at once.
    SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(img->w, 1280);
    ASSERT_EQ(img->h, 720);
    // Scene y counts from the bottom and image rows from the top: at(10, 10) reads row 709. This
    // relies on the height of 720 asserted just above.
    auto at = [&](int x, int y) { return fixture::pixelAt(img, x, 720 - 1 - y); };  // y up

    EXPECT_EQ(at(10, 10), kBackground);
    // Sprite: the blue frame, not its red neighbour.
    EXPECT_EQ(at(200, 600), (eng::Color4B{0, 0, 255, 255}));
    // Four pixels inside the sprite's lower left corner (136, 568), while x 130 below is six
    // pixels outside its left edge, so the pair pins down scale and position.
    EXPECT_EQ(at(140, 572), (eng::Color4B{0, 0, 255, 255}));
    EXPECT_EQ(at(130, 600), kBackground);
    // Bitmap label "AB": 'A' covers x 1..7 of 13, y 0..8 of 10 (scaled 10x from x 575, y 550).
    EXPECT_EQ(at(575 + 30, 550 + 40), (eng::Color4B{255, 255, 0, 255}));
    EXPECT_EQ(at(575 + 5, 550 + 95), kBackground) << "above the A's top (yoffset 2)";
    // TTF text: green strokes inside its box, nothing outside.
    const eng::Rect box = ttf->getBoundingBox();
    int green = 0, stray = 0;
    // The scanned area lies around the label's position (640, 250) and ends 200 pixels below the
    // bitmap label, so only the text can alter it.
    for (int y = 150; y < 350; ++y) {
        for (int x = 300; x < 980; ++x) {
            eng::Color4B c = at(x, y);
            bool inside = box.containsPoint({static_cast<float>(x), static_cast<float>(y)});
            // Solid strokes count as green. A half-covered edge pixel is about (10, 142, 20):
            // inside the box it is ignored, outside it counts as stray because it is not the
            // background.
            if (c.g > 200 && c.r < 60 && c.b < 80) {
                (inside ? green : stray)++;
            } else if (!inside && !(c == kBackground)) {
                ++stray;
            }
        }
    }
    EXPECT_GT(green, 2000) << "four 64 px characters leave many solid stroke pixels";
    EXPECT_EQ(stray, 0);
    SDL_FreeSurface(img);
}
