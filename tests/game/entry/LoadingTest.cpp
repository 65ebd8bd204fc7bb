// The loading screens: atlases recognised by pixel size, the progress rule,
// the item counts, and real asynchronous loads of the generated content
// reaching 100 % and replacing the scene.

#include <cmath>

#include "engine/base/Ref.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/services/UserDefault.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/ControlSlider.h"
#include "game/core/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/data/StorageKeys.h"
#include "game/data/User.h"
#include "game/entry/LoadBuffer.h"
#include "game/entry/LoadMainLayer.h"
#include "game/entry/LoadReadyLayer.h"
#include "game/entry/LoadResourceLayer.h"
#include "game/run/GameScene.h"
#include "game/screens/MainLayer.h"
#include "game/screens/ReadyLayer.h"
#include "game/tutorial/XSYDScene.h"
#include "tests/game/entry/EntryFixture.h"

namespace {

struct SizeCase {
    int width, height;
    const char* plist;  ///< null: not an atlas of that screen
};

TEST(LoadAtlasBySize, EachScreenKnowsItsAtlasesByPixelSize) {
    // The null rows guard the match: 374 x 904 is bookfd with its sides swapped, 110 x 256 belongs
    // to the ready screen's table, and 0 x 0 matches nothing. The 300 x 512 atlas is expected in
    // all three tables.
    const SizeCase mainCases[] = {{904, 374, "ui/main/bookfd.plist"},
                                  {914, 807, "ui/main/chuansongmen.plist"},
                                  {493, 358, "ui/main/mainmenu.plist"},
                                  {996, 580, "ui/main/texiao2.plist"},
                                  {300, 512, "gamelayer/daoju.plist"},
                                  {270, 501, "ui/ui_public.plist"},
                                  {526, 626, "ui/dalibao/dlb.plist"},
                                  {486, 145, "ui/day/day.plist"},
                                  {501, 738, "ui/settings/settings.plist"},
                                  {740, 357, "ui/rank/rank.plist"},
                                  {947, 284, "ui/shop/shop.plist"},
                                  {863, 144, "ui/task/task.plist"},
                                  {496, 187, "ui/toast/toask.plist"},
                                  {447, 861, "ui/upgrade/role/urole.plist"},
                                  {1016, 780, "ui/upgrade/upgrade.plist"},
                                  {374, 904, nullptr},
                                  {110, 256, nullptr},
                                  {0, 0, nullptr}};
    const SizeCase readyCases[] = {{110, 256, "ui/ready/shopfont.plist"},
                                   {300, 512, "gamelayer/daoju.plist"},
                                   {904, 374, nullptr}};
    const SizeCase runCases[] = {{510, 364, "gamelayer/gamelayer.plist"},
                                 {300, 512, "gamelayer/daoju.plist"},
                                 {473, 631, "ui/fuhuo/gameover.plist"},
                                 {1033, 487, "ui/jiesuan/gk/jiesuangk.plist"},
                                 {1081, 822, "ui/jiesuan/wuxian/jiesuanwuxian.plist"},
                                 {536, 109, "ui/jiesuan/jiesuanwenzi.plist"},
                                 {398, 863, "gamelayer/pause/pause.plist"},
                                 {1280, 720, nullptr}};
    auto check = [](std::span<const LoadAssets::AtlasBySize> table,
                    std::span<const SizeCase> cases) {
        // Paths are compared by their characters, because equal literals need not share an
        // address. The rows without a path get their own check for a null pointer.
        for (const SizeCase& c : cases) {
            const char* got = BaseLoadLayer::findAtlas(table, c.width, c.height);
            if (c.plist)
                EXPECT_STREQ(got, c.plist) << c.width << "x" << c.height;
            else
                EXPECT_EQ(got, nullptr) << c.width << "x" << c.height;
        }
    };
    check(LoadAssets::kMainAtlases, mainCases);
    check(LoadAssets::kReadyAtlases, readyCases);
    check(LoadAssets::kRunAtlases, runCases);
}

TEST(LoadItemCount, RunLoadingCountsElevenForThemeTwo) {
    // The cases come in pairs, n and -n - 1, that must give the same count: 1 and -2 both give 11,
    // while 0 and -1, like 2 and -3, give 12. Chapters count from zero, so 1 is the second theme.
    const std::pair<int, int> cases[] = {{0, 12}, {-1, 12}, {1, 11}, {-2, 11}, {2, 12}, {-3, 12}};
    for (auto [chapter, items] : cases)
        EXPECT_EQ(LoadResourceLayer::itemCountFor(chapter), items) << chapter;
}

// The chosen chapter and stage are static and would leak into later tests. The member initialisers
// below save them when the fixture is constructed, before SetUp() or a test body can change them,
// and TearDown() puts them back before the base class clears the rest.
class LoadingTest : public EntryFixture {
protected:
    void TearDown() override {
        GkInfo::currentDGk = savedChapter;
        GkInfo::currentXGK = savedStage;
        EntryFixture::TearDown();
    }
    int savedChapter = GkInfo::currentDGk;
    int savedStage = GkInfo::currentXGK;
};

/// A loading screen whose progress is driven by hand.
class CountingLoadLayer : public BaseLoadLayer {
public:
    // Takes the item count in place of a real list of loads. On success the layer is autoreleased,
    // so the caller must add it to a scene or retain it to keep it; when initLoading() fails it is
    // deleted here and null is returned.
    static CountingLoadLayer* create(int items) {
        auto* p = new CountingLoadLayer();
        if (p->initLoading(items)) {
            p->autorelease();
            return p;
        }
        delete p;
        return nullptr;
    }
    // Only counts the call and replaces no scene, so a test can go on stepping afterwards and
    // would see a second jump.
    void jumpScene(float) override { ++jumps; }
    const char* getPath(int w, int h) const override {
        // Borrows the small table of the ready screen, so a texture counts as an item only if its
        // size is listed there.
        return findAtlas(LoadAssets::kReadyAtlases, w, h);
    }
    int jumps = 0;
};

TEST_F(LoadingTest, ProgressFillsTheBarInNStepsAndJumpsOnceASecondLater) {
    // 15, 12 and 11 do not divide 100 evenly, which tests that the rounded steps still end at
    // exactly 100; 2 is a short, even case.
    for (int items : {15, 12, 11, 2}) {
        SCOPED_TRACE(items);
        eng::Scene* scene = eng::Scene::create();
        CountingLoadLayer* layer = CountingLoadLayer::create(items);
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer);
        runScene(scene);
        // Starts at 1 and so reports items - 1 loads, leaving the bar one step short: with 15
        // items that is 14 steps, about 93.3, still under the 95 checked next.
        for (int i = 1; i < items; ++i) layer->progress();
        EXPECT_LT(layer->getBar()->getValue(), 95.f);
        EXPECT_FALSE(layer->isJumpScheduled());
        // The label shows whole percent, cut off and not rounded: 14 of 15 gives "93", 11 of 12
        // gives "91", 10 of 11 gives "90". The small addition keeps a float product just below a
        // whole number from losing a full percent.
        EXPECT_EQ(layer->getLabel()->getString(),
                  std::to_string(int(100.f / float(items) * float(items - 1) + 1e-3f)));
        layer->progress();
        EXPECT_TRUE(layer->isJumpScheduled());
        EXPECT_EQ(layer->getLabel()->getString(), "100");
        layer->progress();  // an extra item changes nothing
        EXPECT_FLOAT_EQ(layer->getBar()->getValue(), 100.f);
        EXPECT_EQ(layer->getLabel()->getString(), "100");
        // The percent sign sits 10 points right of the label.
        const float gap = layer->getPercentSign()->getBoundingBox().getMinX() -
                          layer->getLabel()->getBoundingBox().getMaxX();
        EXPECT_NEAR(gap, BaseLoadLayer::kPercentGap, 0.01f);
        // Brackets the one-second delay: 59 frames are too few and 61 are enough, which leaves a
        // frame either way for rounding in the summed frame times.
        step(59);
        EXPECT_EQ(layer->jumps, 0);
        step(2);
        EXPECT_EQ(layer->jumps, 1);
        // Twice the delay again without a second jump shows that the timer fires once and does not
        // repeat.
        step(120);
        EXPECT_EQ(layer->jumps, 1);
        // Ends the round with its director, so the next runScene() starts its scene on a new one.
        // The layer belongs to the old scene and must not be used past this point.
        eng::Director::destroyInstance();
    }
}

TEST_F(LoadingTest, TexturesOfAnotherSizeAreIgnoredAndDotsCycle) {
    eng::Scene* scene = eng::Scene::create();
    CountingLoadLayer* layer = CountingLoadLayer::create(2);
    scene->addChild(layer);
    runScene(scene);
    // A real texture whose size is not in the table, so addFrame() must ignore it just as it
    // ignores null, and the count stays 0.
    eng::Texture2D* odd = eng::TextureCache::getInstance()->addImage("ui/loadbar.png");
    ASSERT_NE(odd, nullptr);
    layer->addFrame(odd);
    layer->addFrame(nullptr);
    EXPECT_EQ(layer->getProgressCount(), 0);
    eng::Texture2D* shopfont = eng::TextureCache::getInstance()->addImage("ui/ready/shopfont.png");
    ASSERT_NE(shopfont, nullptr);
    // The size of this texture selects shopfont.plist; addFrame() then has to register the sprite
    // frames as well as count the item.
    layer->addFrame(shopfont);
    EXPECT_EQ(layer->getProgressCount(), 1);
    EXPECT_TRUE(eng::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(
        "ui/ready/shopfont.plist"));

    // Dots: one more each step, then all hidden.
    auto shown = [&] {
        int n = 0;
        // Each visible dot adds 1, so the sum is the number of dots showing.
        for (int i = 0; i < BaseLoadLayer::kDotCount; ++i) n += layer->getDot(i)->isVisible();
        return n;
    };
    // The cycle has five states, 0 to 4 dots; the last entry proves that it starts again after the
    // empty one.
    const int expected[] = {1, 2, 3, 4, 0, 1};
    for (int e : expected) {
        // Called by hand with no frame stepped in between, so the layer's own updates cannot move
        // the dots during the loop.
        layer->update_dian(0.2f);
        EXPECT_EQ(shown(), e);
    }
}

TEST_F(LoadingTest, MainLoadingLoadsEverythingThenTheTutorialUntilItIsDoneThenTheMainMenu) {
    // "xsyd" 0 (a first start) and 1 (an install from before the tutorial) lead to the
    // tutorial, which is not marked done by the visit; once it is, the main menu follows.
    struct Visit {
        int xsyd;
        bool tutorial;
    };
    // Any value short of kXsydDone has to lead to the tutorial, so both 0 and 1 are tried before
    // the finished value.
    const Visit visits[] = {{0, true}, {1, true}, {StorageKeys::kXsydDone, false}};
    for (size_t visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(visit);
        // Written before the loading screen exists, so the screen finds this visit's value
        // whenever it reads the key.
        eng::UserDefault::getInstance()->setIntegerForKey(StorageKeys::kXsyd, visits[visit].xsyd);
        eng::Scene* scene = eng::Scene::create();
        // Fifteen of the sixteen items fill the bar and the jump follows 1 s
        // later: the last item may arrive after the screen has left. The test
        // keeps the layer alive to count it.
        eng::RefPtr<LoadMainLayer> layer(LoadMainLayer::create());
        ASSERT_NE(layer.get(), nullptr);
        scene->addChild(layer.get());
        runScene(scene);
        // Waits for the real asynchronous loads. The count goes on to 16 although 15 items already
        // fill the bar, so the value and label checked next must hold at 100 after the extra item.
        ASSERT_TRUE(stepUntil([&] { return layer->getProgressCount() == 16; }))
            << layer->getProgressCount();
        EXPECT_FLOAT_EQ(layer->getBar()->getValue(), 100.f);
        EXPECT_EQ(layer->getLabel()->getString(), "100");
        for (const char* plist : {"ui/main/bookfd.plist", "ui/upgrade/upgrade.plist",
                                  "ui/ui_public.plist", "gamelayer/daoju.plist"})
            EXPECT_TRUE(eng::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(plist))
                << plist;
        // No test code answers the request, so the ranking flag stays unset and each visit asks
        // again. The captured list is kept across visits, hence 1, 2 and then 3 requests.
        EXPECT_EQ(sentUrls("Rank").size(), visit + 1);  // the flag is not set yet
        if (visits[visit].tutorial)
            ASSERT_TRUE(stepUntil([] { return screen<XSYDScene>() != nullptr; }));
        else
            ASSERT_TRUE(stepUntil([] { return screen<MainLayer>() != nullptr; }));
        // Read after the next screen is up: neither the loading nor the arrival may change the
        // stored value, so 0 stays 0 and 1 stays 1.
        EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey(StorageKeys::kXsyd),
                  visits[visit].xsyd);
    }
}

TEST_F(LoadingTest, RankReplyMarksTheRankingLoadedOnlyWithoutAnError) {
    eng::Scene* scene = eng::Scene::create();
    LoadMainLayer* layer = LoadMainLayer::create();
    scene->addChild(layer);
    runScene(scene);
    GameGlobal* g = GameGlobal::getInstance();
    // The reply is handed in directly, so this does not wait for the layer's loads. A "ret" other
    // than 0 must reach serverCode and leave the flag unset.
    reply("Rank", R"({"ret":5,"desc":"busy","data":{}})");
    EXPECT_EQ(g->serverCode, 5);
    EXPECT_FALSE(g->getIsRank());  // asked again on the next visit
    // Cleared by hand so that the 5 left by the first reply cannot influence how the second is
    // judged.
    g->serverCode = 0;
    // An empty list of ranks still counts as loaded: the flag depends on the absence of an error,
    // not on there being entries.
    reply("Rank", R"({"ret":0,"data":{"myself_rank":{},"ranks":[]}})");
    EXPECT_TRUE(g->getIsRank());
}

TEST_F(LoadingTest, RunLoadingForChapterTwoCountsElevenAndStartsTheRun) {
    // Counts from zero, so 1 selects chapter two, the one with 11 items. It must be set before
    // createScene(), since the layer takes its item count from it.
    GkInfo::currentDGk = 1;
    GkInfo::currentXGK = 1;
    GameGlobal::getInstance()->user->init();
    eng::Scene* scene = LoadResourceLayer::createScene();
    ASSERT_NE(scene, nullptr);
    runScene(scene);
    auto* layer = screen<LoadResourceLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getItemCount(), 11);
    ASSERT_TRUE(stepUntil([&] { return layer->getProgressCount() == 11; }));
    // The eleventh item schedules the jump at once, while the scene change itself comes later;
    // that is why the run is awaited separately below.
    EXPECT_TRUE(layer->isJumpScheduled());
    EXPECT_TRUE(eng::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(
        "gamelayer/gamelayer.plist"));
    // Backgrounds have no atlas, so they are looked up in the texture cache under their path; the
    // bg2 name shows that the second theme was loaded.
    EXPECT_NE(eng::TextureCache::getInstance()->getTextureForKey("bg/bg2-4.png"), nullptr);
    // The run's scene registers itself in this static pointer, so a non-null value shows that it
    // has been built.
    ASSERT_TRUE(stepUntil([] { return GameScene::MyThis != nullptr; }));
}

TEST_F(LoadingTest, ReadyLoadingUnloadsTheRunAndLoadsTheReadyAtlases) {
    auto* frames = eng::SpriteFrameCache::getInstance();
    // Puts an atlas and a background in the caches by hand, standing for what a finished run
    // leaves behind.
    frames->addSpriteFramesWithFile("gamelayer/pause/pause.plist");
    eng::TextureCache::getInstance()->addImage("bg/bg1-1.jpg");
    runScene(LoadReadyLayer::createScene());
    auto* layer = screen<LoadReadyLayer>();
    ASSERT_NE(layer, nullptr);
    // Checked after the single frame of runScene(): the run's resources must be gone by then, not
    // only once the new atlases have arrived.
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("gamelayer/pause/pause.plist"));
    EXPECT_EQ(eng::TextureCache::getInstance()->getTextureForKey("bg/bg1-1.jpg"), nullptr);
    ASSERT_TRUE(stepUntil([&] { return layer->getProgressCount() == 2; }));
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("ui/ready/shopfont.plist"));
}

TEST_F(LoadingTest, LoadBufferShowsItsCounter) {
    // A leftover from an earlier load; the counter is static, so a new buffer has to set it back
    // to 0 or it would open at 7%.
    LoadBuffer::countIndex = 7;
    eng::Scene* scene = eng::Scene::create();
    LoadBuffer* buffer = LoadBuffer::create();
    ASSERT_NE(buffer, nullptr);
    scene->addChild(buffer);
    runScene(scene);
    EXPECT_EQ(LoadBuffer::countIndex, 0);
    // Other code reports progress by writing the static counter; the buffer picks it up on its
    // next frame, so one step is enough for "42%".
    LoadBuffer::countIndex = 42;
    step();
    EXPECT_EQ(buffer->getLabel()->getString(), "42%");
}

}  // namespace
