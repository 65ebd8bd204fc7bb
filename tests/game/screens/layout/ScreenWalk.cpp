/*
 * Runs the game headless for layout tests and lets a test move through it by frames and touches.
 * SetUp gives the test a private data folder and resets the shared profile, and launch then starts
 * a session, lends its local backend to the `backend` member for the length of the callback, and
 * takes the engine down. Stepping, tapping and expectTidy go through that pointer, so they belong
 * inside the callback. Nodes are looked up afresh in the running scene, since scenes are replaced
 * along the way.
 */
#include "tests/game/screens/layout/ScreenWalk.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "desktop/platform/DesktopSession.h"
#include "engine/app/Director.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/services/HttpClient.h"
#include "engine/services/UserDefault.h"
#include "game/app/AppDelegate.h"
#include "game/core/GameGlobal.h"
#include "game/data/SecretStore.h"
#include "game/data/User.h"
#include "game/entry/AnimationLayer.h"
#include "game/entry/LoginLayer.h"
#include "game/net/HttpNet.h"
#include "game/screens/MainLayer.h"
#include "game/tutorial/XSYDLayer.h"
#include "game/tutorial/XSYDScene.h"

namespace fs = std::filesystem;

namespace {

const char* kindName(eng::LayoutIssue::Kind k) {
    switch (k) {
        case eng::LayoutIssue::Kind::Overlap:
            return "overlap";
        case eng::LayoutIssue::Kind::Overflow:
            return "overflow";
        case eng::LayoutIssue::Kind::Covered:
            return "covered";
        case eng::LayoutIssue::Kind::Contrast:
            return "contrast";
    }
    return "?";
}

// Returns false on a null surface and leaves `out` as it was. The copy assumes four bytes per
// pixel.
bool copySurface(SDL_Surface* s, eng::Frame& out) {
    if (!s) return false;
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
    // Rows are copied one at a time because a surface row may be padded. With a width of 3 and a
    // pitch of 16, row 1 is read from byte 16 but written at byte 12.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * s->w * 4],
                    static_cast<const uint8_t*>(s->pixels) + y * s->pitch,
                    static_cast<size_t>(s->w) * 4);
    return true;
}

// Depth first, the node itself before its children, so the earliest match in child order wins.
// Null comes back when nothing matches.
eng::Node* findBelow(eng::Node* n, const std::function<bool(eng::Node*)>& match) {
    if (!n) return nullptr;
    if (match(n)) return n;
    for (eng::Node* c : n->getChildren())
        if (eng::Node* hit = findBelow(c, match)) return hit;
    return nullptr;
}

}  // namespace

void ScreenWalk::SetUp() {
    const char* assets = std::getenv("LUMBA_ASSET_DIR");
    // The skip returns before `dir` is set, and TearDown takes the empty path as nothing to
    // delete.
    if (!assets || !fs::is_directory(assets)) GTEST_SKIP() << "no generated content";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name keep test processes running side by side out of each other's data.
    dir = fs::temp_directory_path() /
          ("lumba-walk-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::UserDefault::getInstance()->setPath((dir / "UserDefault.json").string());
    SecretStore::getInstance()->setPath((dir / "account.json").string());
    GameGlobal::getInstance()->user->init();
    // reachMainMenu waits for this flag to turn true, so a value left by an earlier test would end
    // that wait at once.
    GameGlobal::getInstance()->setIsRank(false);
}

void ScreenWalk::TearDown() {
    if (dir.empty()) return;
    // With an error code the removal reports failure there instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// A failed ASSERT leaves only this function, so the calling test carries on unless it checks for a
// fatal failure itself.
void ScreenWalk::launch(const std::function<void(eng::HeadlessBackend&)>& play) {
    desktop::DesktopSession session;
    std::string error;
    ASSERT_TRUE(session.start(dir.string(), "", error)) << error;
    std::unique_ptr<eng::AppDelegate> delegate = session.wrap(std::make_unique<AppDelegate>());
    {
        eng::AppConfig config;
        config.headless = true;
        config.mute = true;
        config.assetDir = std::getenv("LUMBA_ASSET_DIR");
        config.dataDir = dir.string();
        // The backend refers to the delegate, which is declared outside the block and so outlives
        // it. The block ends the backend before the engine singletons below are destroyed.
        eng::HeadlessBackend b(*delegate, config);
        ASSERT_TRUE(b.launch());
        backend = &b;
        play(b);
        // The pointer is to a local, so it is cleared before the block ends.
        backend = nullptr;
        GameGlobal* g = GameGlobal::getInstance();
        g->stopBeat();
        g->closeTime();
        g->stopRank();
    }
    eng::HttpClient::destroyInstance();
    eng::Application::shutdownEngine();
    eng::ArmatureDataManager::destroyInstance();
    // GameGlobal survives the launch, so its server address is put back for whatever runs next in
    // the process.
    GameGlobal::getInstance()->net->setBaseUrl(HttpNet::kDefaultBaseUrl);
}

void ScreenWalk::reachMainMenu() {
    step(1);
    ASSERT_NE(find<AnimationLayer>(), nullptr) << "the first scene is the intro";
    tap({640, 360});
    tap({640, 360});
    ASSERT_TRUE(stepUntil([] { return find<LoginLayer>() != nullptr; }));
    tapNode(find<LoginLayer>()->getStartButton());
    // A first start plays the tutorial: its intro dismissed, then skipped.
    ASSERT_TRUE(stepUntil([] { return find<XSYDScene>() != nullptr; })) << "no tutorial";
    tap({640, 360});
    tapNode(find<XSYDScene>()->getHud()->getSkipButton());
    ASSERT_TRUE(stepUntil([] { return find<MainLayer>() != nullptr; })) << "no main menu";
    ASSERT_TRUE(stepUntil([] { return GameGlobal::getInstance()->getIsRank(); }));
    step(30);
}

// The condition is tested before a frame is run, so one that already holds costs nothing. The
// limit is 30 seconds of real time, not a number of frames, and the short sleep leaves time for
// work outside the frame loop.
bool ScreenWalk::stepUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        backend->stepFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void ScreenWalk::step(int frames) {
    backend->stepFrames(frames);
}

// Press and release arrive with no frame between them; the one frame after lets the game react.
void ScreenWalk::tap(const eng::Vec2& p) {
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    d->dispatchTouchBegan(0, p);
    d->dispatchTouchEnded(0, p);
    backend->stepFrames(1);
}

void ScreenWalk::tapNode(const eng::Node* node) {
    ASSERT_NE(node, nullptr);
    tap(centreOf(node));
}

// Half the content size is a point in the node's own space, so a 100 by 40 node gives (50, 20)
// before the conversion applies its ancestors' transforms.
eng::Vec2 ScreenWalk::centreOf(const eng::Node* n) {
    const eng::Size s = n->getContentSize();
    return n->convertToWorldSpace({s.width / 2, s.height / 2});
}

eng::Scene* ScreenWalk::scene() {
    return eng::Director::getInstance()->getRunningScene();
}

eng::Node* ScreenWalk::findIf(const std::function<bool(eng::Node*)>& match) {
    return findBelow(scene(), match);
}

void ScreenWalk::expectTidy(const std::string& screen) {
    ASSERT_NE(backend, nullptr);
    eng::HeadlessBackend* b = backend;
    // Each grab renders a new frame before copying, so the check sees the scene as it is at that
    // moment.
    const eng::FrameGrab grab = [b](eng::Frame& f) {
        return b->renderFrame() && copySurface(b->getSurface(), f);
    };
    const std::vector<eng::LayoutIssue> issues = eng::checkLayout(scene(), grab);
    // The picture is written before the issues are judged, so a screen that fails still leaves
    // one.
    EXPECT_TRUE(b->renderToPng(screen + ".png")) << screen;
    for (const eng::LayoutIssue& issue : issues) {
        bool excepted = false;
        // Screen, text and kind must all agree for an issue to be let through.
        for (const Exception& e : exceptions())
            excepted |= e.screen == screen && e.text == issue.text && e.kind == issue.kind;
        if (!excepted)
            ADD_FAILURE() << screen << ": " << kindName(issue.kind) << ": " << issue.describe();
    }
}

const std::vector<ScreenWalk::Exception>& ScreenWalk::exceptions() {
    static const std::vector<Exception> list = {};
    return list;
}
