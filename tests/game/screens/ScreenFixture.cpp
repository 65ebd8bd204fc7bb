/*
 * Gives each case a freshly reset game: SetUp points the engine at the asset tree and a new
 * temporary folder, resets the global state, and installs a capturing transport and the fixture's
 * own platform; TearDown takes them out again and deletes the folder. Between the two, the helpers
 * advance the director frame by frame and send touches through its dispatcher. Captured requests
 * collect in `sent`, which is written and read under `sentMutex` because requests run on worker
 * threads.
 */
#include "tests/game/screens/ScreenFixture.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/base/Ref.h"
#include "engine/base/WorkerThreads.h"
#include "engine/input/EventDispatcher.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "game/app/AppDelegate.h"
#include "game/app/LocalProfile.h"
#include "game/audio/Music.h"
#include "game/core/GameGlobal.h"
#include "game/core/GameRandom.h"
#include "game/data/DayShopInfo.h"
#include "game/data/GkInfo.h"
#include "game/net/HttpNet.h"
#include "game/net/LastProfile.h"
#include "game/net/ReportQueue.h"
#include "game/run/ParserMapXML.h"

void ScreenFixture::SetUp() {
    const char* assets = std::getenv("LUMBA_ASSET_DIR");
    // The skip returns before `data` is set, and TearDown, which still runs, takes the empty path
    // as the sign that there is nothing to undo.
    if (!assets || !std::filesystem::exists(assets)) GTEST_SKIP() << "no generated content";
    savedChapter = GkInfo::currentDGk;
    savedStage = GkInfo::currentXGK;
    static int counter = 0;
    // The process id keeps parallel test processes apart, and the counter the cases within one
    // process.
    data = std::filesystem::temp_directory_path() /
           ("lumba-screens-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(data);
    auto* fu = eng::FileUtils::getInstance();
    fu->setResourceRoot(assets);
    fu->setSearchPaths(AppDelegate::searchPaths());
    fu->setWritablePath(data.string());
    // Online, nothing on its way or kept from another test.
    if (HttpNet* net = GameGlobal::getInstance()->net) net->setOffline(false);
    ReportQueue::current().reset();
    LastProfile::reset();
    eng::UserDefault::getInstance()->setPath((data / "kv.json").string());
    GameRandom::seed(GameRandom::kDefaultSeed);
    GameGlobal* g = GameGlobal::getInstance();
    g->init();
    g->setisLog(false);
    g->shopInfos.clear();
    g->rankInfos.clear();
    LocalProfile::fill();
    DayShopInfo::setDay_isGet(0);
    ParserMapXML::setForcedSequence(0, 0);
    // The lambda captures `this`, so TearDown has to remove the transport before the fixture is
    // destroyed.
    g->net->setTransport([this](const std::string& url, const std::string& tag) {
        std::lock_guard<std::mutex> lock(sentMutex);
        sent.emplace_back(url, tag);
    });
    Platform::install(&platform);
}

void ScreenFixture::TearDown() {
    if (data.empty()) return;
    Platform::install(nullptr);
    eng::Application::shutdownEngine();  // the program's order: loaders before the director
    eng::AutoreleasePool::instance().drain();
    eng::NotificationCenter::destroyInstance();
    eng::UserDefault::destroyInstance();
    Music::destroyInstance();
    GameGlobal* g = GameGlobal::getInstance();
    g->net->setTransport(nullptr);
    g->init();
    g->initShopList();
    g->setisLog(true);
    GkInfo::currentDGk = savedChapter;
    GkInfo::currentXGK = savedStage;
    // With an error code, a folder that can't be removed does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

void ScreenFixture::runScene(eng::Scene* scene) {
    ASSERT_NE(scene, nullptr);
    eng::Director::getInstance()->runWithScene(scene);
    eng::Director::getInstance()->stepFrame();
}

void ScreenFixture::step(int n) {
    for (int i = 0; i < n; ++i) eng::Director::getInstance()->stepFrame();
}

// Tests `done` before each frame, so a condition that already holds costs none, and once more
// after the last. With the default 1200 frames, the sleeps alone take at least 1.2 seconds before
// it gives up.
bool ScreenFixture::stepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        eng::Director::getInstance()->stepFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// True only for a direct child of the running scene; a layer nested deeper gives false, as does
// null.
bool ScreenFixture::isShowing(const eng::Node* layer) {
    return layer && layer->isRunning() && layer->getParent() == runningScene();
}

// Half the content size is a point in the node's own space, {50, 20} for a node of 100 by 40,
// which is then converted to world space.
eng::Vec2 ScreenFixture::centreOf(const eng::Node* node) {
    const eng::Size s = node->getContentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

void ScreenFixture::tap(const eng::Vec2& point) {
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    d->dispatchTouchBegan(1, point);
    d->dispatchTouchEnded(1, point);
}

void ScreenFixture::tapNode(const eng::Node* node) {
    ASSERT_NE(node, nullptr);
    tap(centreOf(node));
}

eng::Scene* ScreenFixture::runningScene() {
    return eng::Director::getInstance()->getRunningScene();
}

// Joins the workers before taking the lock: they need it to record their requests, so joining
// while holding it could deadlock. Returns a copy of everything captured since SetUp, not just
// what is new.
std::vector<std::pair<std::string, std::string>> ScreenFixture::waitForRequests(size_t count) {
    eng::WorkerThreads::shared().joinAll();
    std::lock_guard<std::mutex> lock(sentMutex);
    return sent;
}
