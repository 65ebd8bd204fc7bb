/*
 * Gives each entry-screen test a private world built on the game's process-wide singletons, and
 * takes it apart again afterwards. SetUp() points the stores at a new temporary directory and
 * installs a transport that records requests, so a test reads them with sentUrls() and plays the
 * server with reply(). Tests start a screen with runScene() and move it on with step(),
 * stepUntil() and tap(), since frames advance only when asked for. The transport and the platform
 * refer to members of the fixture, so TearDown() must detach both before the fixture dies.
 */
#include "tests/game/entry/EntryFixture.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/app/Application.h"
#include "engine/base/Ref.h"
#include "engine/base/WorkerThreads.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/KeyCode.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "game/app/AppDelegate.h"
#include "game/core/GameGlobal.h"
#include "game/data/SecretStore.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/LastProfile.h"
#include "game/net/ReportQueue.h"

void EntryFixture::SetUp() {
    const char* assets = std::getenv("LUMBA_ASSET_DIR");
    if (!assets || !*assets || !std::filesystem::is_directory(assets))
        GTEST_SKIP() << "no generated content (LUMBA_ASSET_DIR)";
    // Set only once the skip check has passed: TearDown() also runs after a skip and takes an
    // empty assetDir to mean that nothing was set up.
    assetDir = assets;
    static int counter = 0;
    // The process id keeps parallel test runs apart, the counter keeps tests within one process
    // apart.
    root = std::filesystem::temp_directory_path() /
           ("lumba-entry-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(root);
    auto* fu = eng::FileUtils::getInstance();
    fu->setResourceRoot(assetDir);
    fu->setSearchPaths(AppDelegate::searchPaths());
    fu->setWritablePath(root.string());
    // Online, nothing on its way or kept from another test.
    if (HttpNet* net = GameGlobal::getInstance()->net) net->setOffline(false);
    ReportQueue::current().reset();
    LastProfile::reset();
    eng::UserDefault::getInstance()->setPath((root / "kv.json").string());
    SecretStore::getInstance()->setPath((root / "account.json").string());
    eng::Director::getInstance()->setDesignResolutionSize(1280, 720);

    GameGlobal* g = GameGlobal::getInstance();
    g->user->init();
    g->serverCode = 0;
    g->serverMessage.clear();
    g->imei.clear();
    g->setIsRank(false);
    g->setisLog(false);
    // Requests may arrive on worker threads, so the list is guarded by sentMutex. The lambda holds
    // `this`.
    g->net->setTransport([this](const std::string& url, const std::string& tag) {
        std::lock_guard<std::mutex> lock(sentMutex);
        sent.push_back({url, tag});
    });
    Platform::install(&platform);
}

void EntryFixture::TearDown() {
    if (assetDir.empty()) return;
    GameGlobal* g = GameGlobal::getInstance();
    g->stopBeat();
    g->closeTime();
    g->stopRank();
    eng::WorkerThreads::shared().joinAll();  // no worker may outlive the transport
    g->net->setTransport(nullptr);
    Platform::install(nullptr);
    eng::Application::shutdownEngine();  // the program's order: loaders before the director
    eng::AutoreleasePool::instance().drain();
    eng::NotificationCenter::destroyInstance();
    eng::UserDefault::destroyInstance();
    SecretStore::destroyInstance();
    g->user->init();
    g->setisLog(true);
    // With an error code remove_all does not throw, so a failed clean-up does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

// Returns a copy made under the lock, so the caller can loop over it while workers go on adding
// requests.
std::vector<EntryFixture::Sent> EntryFixture::sentCopy() {
    std::lock_guard<std::mutex> lock(sentMutex);
    return sent;
}

std::vector<std::string> EntryFixture::sentUrls(const std::string& tag) {
    std::vector<std::string> out;
    for (const Sent& s : sentCopy())
        if (s.tag == tag) out.push_back(s.url);
    return out;
}

void EntryFixture::reply(const std::string& tag, const std::string& body, long status) {
    // Goes straight to the reply handler, so no captured request with this tag has to exist. Note
    // that status and body change places.
    GameGlobal::getInstance()->net->handleReply(tag, status, body);
}

void EntryFixture::runScene(eng::Scene* scene) {
    // A failed ASSERT leaves only this function; the calling test carries on.
    ASSERT_NE(scene, nullptr);
    eng::Director::getInstance()->runWithScene(scene);
    step();
}

void EntryFixture::step(int frames) {
    for (int i = 0; i < frames; ++i) eng::Director::getInstance()->stepFrame();
}

bool EntryFixture::stepUntil(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is checked before the clock, so one that already holds costs no frame and
    // cannot time out.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void EntryFixture::tap(const eng::Vec2& point) {
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    d->dispatchTouchBegan(0, point);
    d->dispatchTouchEnded(0, point);
    step();
}

eng::Vec2 EntryFixture::centreOf(const eng::Node* node) {
    const eng::Rect box = node->getBoundingBox();
    const eng::Vec2 local(box.getMidX(), box.getMidY());
    // The bounding box is in the parent's coordinates, so the parent converts the point; without a
    // parent it is used as it is.
    return node->getParent() ? node->getParent()->convertToWorldSpace(local) : local;
}

void EntryFixture::pressBackKey() {
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    d->dispatchKey(eng::KeyCode::Back, true);
    d->dispatchKey(eng::KeyCode::Back, false);
    step();
}
