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
#include <unordered_set>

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

/// Colours in a picture: a drawn screen has thousands, one that drew nothing a single one.
size_t distinctColours(SDL_Surface* surface) {
    if (!surface) return 0;
    std::unordered_set<uint32_t> seen;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) seen.insert(row[x]);
    }
    return seen.size();
}

/// Whether `node` or one of its descendants is a label showing `text`.
bool showsText(eng::Node* node, const std::string& text) {
    if (ResultsWidgets::getText(node) == text) return true;
    for (eng::Node* child : node->getChildren())
        if (showsText(child, text)) return true;
    return false;
}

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
        EXPECT_GE(distinctColours(backend.getSurface()), 256u)
            << name << ": the picture is (nearly) blank";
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
        "pause",
        [] {
            GameGlobal::getInstance()->setPause(true);  // the panel shows while the run is paused
            return wrap(PauseLayer::create());
        },
        2,
        [](eng::Scene* s) {
            PauseLayer* p = layerOf<PauseLayer>(s);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->getPanel()->getContentSize(), eng::Size(380, 310));
            EXPECT_EQ(p->getMenu()->getChildByTag(PauseLayer::kContinue)->getContentSize(),
                      eng::Size(250, 84));
            EXPECT_TRUE(p->isVisible());
        });
    GameGlobal::getInstance()->setPause(false);
    show(
        "revive",
        [] {
            GameGlobal::getInstance()->user->setCoin(57);
            return wrap(GameOver::create());
        },
        2,
        [](eng::Scene* s) {
            GameOver* g = layerOf<GameOver>(s);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->getReviveDiamonds(), 57) << "the player's diamonds pay the revive";
            EXPECT_TRUE(showsText(g, "20")) << "a revive costs 20 diamonds";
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
        // A role of level 20: +10 % score, +10 % gold.
        GameGlobal::getInstance()->roleInfo.setServerLevel(20);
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
            // 1234 + 10 % = 1357.4; + 800 of a 6000 px lap in 3000 units, x 3 = 1200; + one
            // whole lap of 3000.
            EXPECT_EQ(ResultsWidgets::getText(j->finalScoreLabel), "5557");
            EXPECT_EQ(ResultsWidgets::getText(j->scoreLabel), "1234");
            // 5557.4 / 200 = 27.79, + 10 % = 30.57.
            EXPECT_EQ(ResultsWidgets::getText(j->coinLabel), "30");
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
            // 1357.4, + 800 of a 6000 px lap in 3000 units x 10 = 4000 (no lottery prize).
            EXPECT_EQ(ResultsWidgets::getText(j->scoreLabel), "5357");
            EXPECT_EQ(ResultsWidgets::getText(j->coinLabel), "29");  // 26.79 + 10 %
            auto* star =
                dynamic_cast<eng::Sprite*>(j->starNode->getChildByTag(JieSuanGk::kFirstFullStar));
            ASSERT_NE(star, nullptr);
            EXPECT_EQ(star->getContentSize(), eng::Size(110, 110));
        });
    EXPECT_EQ(reports.load(), 2);
}

}  // namespace
