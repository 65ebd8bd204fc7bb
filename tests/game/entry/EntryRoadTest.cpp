// The road into the game as the desktop program plays it: the game's app
// delegate behind the desktop session (embedded game server on a loopback
// port, desktop platform) on the headless backend, driven only by touches
// and frames — intro, login with an automatic registration on the real
// server, the main-menu loading, the tutorial, the main menu; then a second
// launch that logs in with the saved account and goes straight to the menu.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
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
#include "game/data/StorageKeys.h"
#include "game/data/User.h"
#include "game/data/UserUtils.h"
#include "game/entry/AnimationLayer.h"
#include "game/entry/LoadMainLayer.h"
#include "game/entry/LoginLayer.h"
#include "game/net/HttpNet.h"
#include "game/screens/MainLayer.h"
#include "game/tutorial/XSYDLayer.h"
#include "game/tutorial/XSYDScene.h"

namespace fs = std::filesystem;

namespace {

template <typename T>
T* screen() {
    eng::Scene* s = eng::Director::getInstance()->getRunningScene();
    if (!s || s->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(s->getChildren().front());
}

class EntryRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* assets = std::getenv("LUMBA_ASSET_DIR");
        if (!assets || !fs::is_directory(assets)) GTEST_SKIP() << "no generated content";
        config.headless = true;
        config.mute = true;
        config.assetDir = assets;
        dir = fs::temp_directory_path() / ("lumba_entry_road_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        config.dataDir = dir.string();
        eng::UserDefault::getInstance()->setPath((dir / "UserDefault.json").string());
        SecretStore::getInstance()->setPath((dir / "account.json").string());
        GameGlobal::getInstance()->user->init();
        GameGlobal::getInstance()->setIsRank(false);
    }
    void TearDown() override {
        if (dir.empty()) return;
        fs::remove_all(dir);
    }

    /// One launch of the game: `play` drives it; then the engine shuts down.
    void launch(const std::function<void(eng::HeadlessBackend&)>& play) {
        desktop::DesktopSession session;
        std::string error;
        ASSERT_TRUE(session.start(dir.string(), "", error)) << error;
        std::unique_ptr<eng::AppDelegate> delegate = session.wrap(std::make_unique<AppDelegate>());
        {
            eng::HeadlessBackend backend(*delegate, config);
            ASSERT_TRUE(backend.launch());
            play(backend);
            GameGlobal* g = GameGlobal::getInstance();
            g->stopBeat();
            g->closeTime();
            g->stopRank();
        }
        eng::HttpClient::destroyInstance();
        eng::Application::shutdownEngine();
        // The armature store outlives the engine; a later launch reads it anew.
        eng::ArmatureDataManager::destroyInstance();
        GameGlobal::getInstance()->net->setBaseUrl(HttpNet::kDefaultBaseUrl);
    }

    static bool stepUntil(eng::HeadlessBackend& b, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            b.stepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static void tap(eng::HeadlessBackend& b, const eng::Vec2& p) {
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        d->dispatchTouchBegan(0, p);
        d->dispatchTouchEnded(0, p);
        b.stepFrames(1);
    }
    static eng::Vec2 centreOf(const eng::Node* n) {
        const eng::Rect r = n->getBoundingBox();
        return n->getParent()->convertToWorldSpace({r.getMidX(), r.getMidY()});
    }
    static std::string fileText(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    eng::AppConfig config;
    fs::path dir;
};

TEST_F(EntryRoadTest, IntroLoginLoadingMainMenuThenTheSavedAccountNextTime) {
    launch([&](eng::HeadlessBackend& b) {
        b.stepFrames(1);
        ASSERT_NE(screen<AnimationLayer>(), nullptr) << "the first scene is the intro";
        b.stepFrames(120);
        tap(b, {640, 360});  // all panels
        tap(b, {640, 360});  // on to the login
        ASSERT_TRUE(stepUntil(b, [] { return screen<LoginLayer>() != nullptr; }));
        LoginLayer* login = screen<LoginLayer>();
        tap(b, centreOf(login->getStartButton()));
        EXPECT_TRUE(login->getOverlay()->isVisible());
        ASSERT_TRUE(stepUntil(b, [] { return screen<LoadMainLayer>() != nullptr; }))
            << "no login success";
        User* u = GameGlobal::getInstance()->user;
        EXPECT_GT(u->getUid(), 0);
        EXPECT_FALSE(u->getSkey().empty());
        // A first start: the tutorial. Its first tap only dismisses the intro; the jump
        // hint waits for the jump button it lifts; skip ends it.
        ASSERT_TRUE(stepUntil(b, [] { return screen<XSYDScene>() != nullptr; }))
            << "the loading never finished";
        XSYDLayer* hud = screen<XSYDScene>()->getHud();
        EXPECT_LT(eng::UserDefault::getInstance()->getIntegerForKey(StorageKeys::kXsyd),
                  StorageKeys::kXsydDone);
        tap(b, {640, 360});
        EXPECT_FALSE(hud->isIntroPending());
        ASSERT_TRUE(stepUntil(b, [&] { return hud->awaitedControl() == InfiniteLayer::kJump; }));
        tap(b, hud->convertToWorldSpace(hud->getButtonCentre(InfiniteLayer::kJump)));
        EXPECT_FALSE(hud->isOverlayShown());
        tap(b, centreOf(hud->getSkipButton()));
        EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey(StorageKeys::kXsyd),
                  StorageKeys::kXsydDone);
        ASSERT_TRUE(stepUntil(b, [] { return screen<MainLayer>() != nullptr; }))
            << "the tutorial did not lead to the main menu";
        EXPECT_TRUE(stepUntil(b, [] { return GameGlobal::getInstance()->getIsRank(); }));
    });
    const std::string user = UserUtils::getStringKeyForValue(StorageKeys::kUser);
    const std::string password = UserUtils::getStringKeyForValue(StorageKeys::kPassword);
    ASSERT_FALSE(user.empty());
    ASSERT_FALSE(password.empty());
    // The password is kept in the owner-only account store, not in the settings file.
    eng::UserDefault::getInstance()->flush();
    EXPECT_EQ(fileText(dir / "UserDefault.json").find(password), std::string::npos);

    // Second launch: the saved account logs in, no new account is made.
    const int firstUid = GameGlobal::getInstance()->user->getUid();
    GameGlobal::getInstance()->user->init();
    launch([&](eng::HeadlessBackend& b) {
        b.stepFrames(1);
        tap(b, {640, 360});
        tap(b, {640, 360});
        ASSERT_TRUE(stepUntil(b, [] { return screen<LoginLayer>() != nullptr; }));
        tap(b, centreOf(screen<LoginLayer>()->getStartButton()));
        ASSERT_TRUE(stepUntil(b, [] { return screen<LoadMainLayer>() != nullptr; }));
        EXPECT_EQ(GameGlobal::getInstance()->user->getUid(), firstUid);
        ASSERT_TRUE(stepUntil(b, [] { return screen<MainLayer>() != nullptr; }));
    });
    EXPECT_EQ(UserUtils::getStringKeyForValue(StorageKeys::kUser), user);
}

}  // namespace
