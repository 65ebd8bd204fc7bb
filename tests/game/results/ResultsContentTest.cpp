// The overlays and the results screens on the generated content: every
// picture, atlas frame and font they name is found (no stand-in takes its
// place), and each screen draws. Writes the drawn screens as PNGs beside the
// test for a look.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/app/Director.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/base/WorkerThreads.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "game/app/AppDelegate.h"
#include "game/app/LocalProfile.h"
#include "game/app/RunPreload.h"
#include "game/core/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/run/GameOver.h"
#include "game/run/JieSuan.h"
#include "game/run/JieSuanGk.h"
#include "game/run/PauseLayer.h"
#include "game/run/ResultsWidgets.h"

namespace {

std::string assetDir() {
    const char* dir = std::getenv("LUMBA_ASSET_DIR");
    return dir ? dir : "";
}

/// Reports handed to the server client (kept off the network).
std::atomic<int> reports{0};

/// Launches headless with `first` as the first scene, steps `frames`, runs
/// `check` on the running scene and writes the picture as `name`.png.
void show(const std::string& name, std::function<eng::Scene*()> first, int frames,
          const std::function<void(eng::Scene*)>& check) {
    AppDelegate delegate;
    delegate.setFirstSceneFactory([first] {
        LocalProfile::fill();
        RunPreload::loadRunContent();
        return first();
    });
    eng::AppConfig config;
    config.assetDir = assetDir();
    // A data folder per case: the cases run side by side.
    config.dataDir = (std::filesystem::temp_directory_path() /
                      ("lumba-results-content-" + name + "-" + std::to_string(::getpid())))
                         .string();
    std::error_code ec;
    std::filesystem::remove_all(config.dataDir, ec);
    std::vector<std::string> missing;
    eng::setLogSink([&](const std::string& line) {
        if (line.find("missing") != std::string::npos || line.find("cannot") != std::string::npos)
            missing.push_back(line);
    });
    {
        eng::HeadlessBackend backend(delegate, config);
        ASSERT_TRUE(backend.launch()) << name;
        backend.stepFrames(frames);
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        ASSERT_NE(scene, nullptr);
        check(scene);
        EXPECT_TRUE(backend.renderToPng(name + ".png")) << name;
        // The reports the screen started are counted before the engine's
        // shutdown would cancel any that had not begun.
        eng::WorkerThreads::shared().joinAll();
    }
    eng::setLogSink(nullptr);
    eng::Application::shutdownEngine();
    // The caches went with the engine: the next launch loads the content again.
    eng::ArmatureDataManager::destroyInstance();
    std::filesystem::remove_all(config.dataDir, ec);
    for (const std::string& line : missing) ADD_FAILURE() << name << ": " << line;
}

template <typename T>
T* layerOf(eng::Scene* scene) {
    for (eng::Node* child : scene->getChildren())
        if (auto* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
}

eng::Scene* wrap(eng::Node* layer) {
    eng::Scene* s = eng::Scene::create();
    layer->setVisible(true);
    s->addChild(layer);
    return s;
}

class ResultsContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (assetDir().empty()) GTEST_SKIP() << "LUMBA_ASSET_DIR is not set";
        reports = 0;
        GameGlobal::getInstance()->net->setTransport(
            [](const std::string&, const std::string&) { ++reports; });
        savedChapter = GkInfo::currentDGk;
        savedStage = GkInfo::currentXGK;
    }
    void TearDown() override {
        GameGlobal::getInstance()->net->setTransport(nullptr);
        GkInfo::currentDGk = savedChapter;
        GkInfo::currentXGK = savedStage;
    }
    int savedChapter = 0, savedStage = 0;
};

TEST_F(ResultsContentTest, OverlaysFindTheirPanelsButtonsAndFont) {
    show(
        "pause", [] { return wrap(PauseLayer::create()); }, 2,
        [](eng::Scene* s) {
            PauseLayer* p = layerOf<PauseLayer>(s);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->getPanel()->getContentSize(), eng::Size(380, 400));
            EXPECT_EQ(p->getMenu()->getChildByTag(PauseLayer::kContinue)->getContentSize(),
                      eng::Size(250, 84));
        });
    show(
        "revive", [] { return wrap(GameOver::create()); }, 2,
        [](eng::Scene* s) {
            GameOver* g = layerOf<GameOver>(s);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->getReviveDiamonds(), GameGlobal::getInstance()->user->getCoin());
            EXPECT_EQ(g->getMenu()->getChildByTag(GameOver::kRevive)->getContentSize(),
                      eng::Size(200, 80));
        });
}

TEST_F(ResultsContentTest, ResultsScreensFindTheirPicturesAndDigits) {
    auto finishedRun = [](bool won) {
        User* u = GameGlobal::getInstance()->user;
        u->setCurrentSroce(1234);
        u->setCurrentLuli(800);
        u->setZongLuli(6000);
        u->setJuliCount(2);
        u->setisWin(won);
        u->setXingGK(300);
    };
    GkInfo::currentDGk = -1;
    GkInfo::currentXGK = -1;
    show(
        "endless-results",
        [&] {
            finishedRun(false);
            return wrap(JieSuan::create(2000, 0));
        },
        240,
        [](eng::Scene* s) {
            JieSuan* j = layerOf<JieSuan>(s);
            ASSERT_NE(j, nullptr);
            EXPECT_EQ(ResultsWidgets::getText(j->finalScoreLabel),
                      std::to_string(int(j->finalScore)));
            EXPECT_EQ(ResultsWidgets::getText(j->distanceLabel), "3400");
        });
    EXPECT_EQ(reports.load(), 1);
    GkInfo::currentDGk = 0;
    GkInfo::currentXGK = 1;
    show(
        "stage-results",
        [&] {
            finishedRun(true);
            return JieSuanGk::createScene();
        },
        240,
        [](eng::Scene* s) {
            JieSuanGk* j = layerOf<JieSuanGk>(s);
            ASSERT_NE(j, nullptr);
            EXPECT_EQ(j->getRating(), 2);
            EXPECT_EQ(ResultsWidgets::getText(j->scoreLabel), std::to_string(int(j->finalScore)));
            auto* star =
                dynamic_cast<eng::Sprite*>(j->starNode->getChildByTag(JieSuanGk::kFirstFullStar));
            ASSERT_NE(star, nullptr);
            EXPECT_EQ(star->getContentSize(), eng::Size(110, 110));
        });
    EXPECT_EQ(reports.load(), 2);
}

}  // namespace
