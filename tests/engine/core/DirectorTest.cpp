/*
 * Steps the director frame by frame and checks when its work takes effect: scene changes, timers,
 * the autorelease pool, touch coordinates, fades and teardown. The fixture holds the director and
 * a log of strings; logging scenes write their life-cycle calls into it, and tests compare it with
 * the expected order. A scene request is queued and takes effect in a later stepFrame(), so a
 * check made right after the request still sees the old scene. Nodes sit in the autorelease pool
 * until a frame drains it, so one that is read later needs a parent or another holder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace eng {
namespace {

/// A scene that records its life-cycle calls into a shared log.
class LoggingScene : public Scene {
public:
    // The scene keeps the bare pointer, so the log must outlive it, including the exit calls made
    // while the director is destroyed.
    static LoggingScene* create(std::vector<std::string>* log, const std::string& name) {
        auto* s = createWith<LoggingScene>();
        s->log_ = log;
        s->name_ = name;
        return s;
    }
    void onEnter() override {
        // The base runs first here and in the three overrides below, so an entry means that the
        // base's part of the call is done.
        Scene::onEnter();
        log_->push_back(name_ + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        log_->push_back(name_ + ".entered");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        log_->push_back(name_ + ".leaving");
    }
    void onExit() override {
        Scene::onExit();
        log_->push_back(name_ + ".exit");
    }

private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

class CountingNode : public Node {
public:
    static CountingNode* create() { return createWith<CountingNode>(); }
    void update(float) override { ++updates; }
    int updates = 0;
};

/// Counts untextured quads and remembers the colour of the last one.
class RecordingRenderer : public Renderer {
public:
    void drawTriangles(const Texture2D*, const Vertex* v, int, const uint16_t*, int,
                       BlendMode) override {
        // Counts calls, whatever their vertex count, so the totals rely on one call for each layer
        // or cover.
        ++quads;
        // The first vertex stands for the whole quad, so a call must bring at least one.
        lastColor = v[0].color;
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void flush() override {}
    int quads = 0;
    Color4B lastColor;
};

using Log = std::vector<std::string>;

class DirectorTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so a scene that exits here can still write
    // to `log`. Tests that destroy the director themselves reach this as a second call.
    void TearDown() override { Director::destroyInstance(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) d->stepFrame();
    }
    // Fetched anew for each test, since gtest builds a fresh fixture object each time; the pointer
    // must not be used after destroyInstance().
    Director* d = Director::getInstance();
    Log log;
};

TEST_F(DirectorTest, SceneChangesWaitForTheNextFrame) {
    auto* first = LoggingScene::create(&log, "first");
    RefPtr<CountingNode> node(CountingNode::create());  // outlives its scene
    first->addChild(node.get());
    node->scheduleUpdate();
    d->runWithScene(first);
    // runWithScene() only queues the scene; it counts as the next one until a frame starts.
    EXPECT_EQ(d->getRunningScene(), nullptr);
    EXPECT_EQ(d->getNextScene(), first);
    d->stepFrame();
    EXPECT_EQ(d->getRunningScene(), first);
    // The swap comes before the timers within a frame, so the new scene's node is already updated
    // in the frame that brings it in.
    EXPECT_EQ(node->updates, 1);

    // Replaced from inside a frame: the old scene runs the rest of that frame.
    auto* second = LoggingScene::create(&log, "second");
    // Fires during the next frame's timers, after that frame's swap step has passed, so the
    // request has to wait one more frame.
    d->getScheduler()->schedule([&](float) { d->replaceScene(second); }, this, 0.f, 0, 0.f, false,
                                "replace");
    d->stepFrame();
    EXPECT_EQ(d->getRunningScene(), first);
    EXPECT_EQ(node->updates, 2);
    d->stepFrame();
    EXPECT_EQ(d->getRunningScene(), second);
    EXPECT_EQ(node->updates, 2);  // the old scene's nodes stopped with it
    // The old scene leaves completely before the new one enters; without a transition the two
    // never overlap.
    EXPECT_EQ(log, (Log{"first.enter", "first.entered", "first.leaving", "first.exit",
                        "second.enter", "second.entered"}));
}

TEST_F(DirectorTest, TheLastRequestOfAFrameWins) {
    auto* a = LoggingScene::create(&log, "a");
    auto* b = LoggingScene::create(&log, "b");
    d->runWithScene(a);
    // Overwrites the queued request before any frame has run, so `a` never enters and leaves
    // nothing in the log.
    d->replaceScene(b);
    d->stepFrame();
    EXPECT_EQ(d->getRunningScene(), b);
    EXPECT_EQ(log, (Log{"b.enter", "b.entered"}));
}

TEST_F(DirectorTest, AutoreleasePoolIsDrainedEveryFrame) {
    d->runWithScene(Scene::create());
    // Drains what the scene's creation left in the pool, so that the checks below see only their
    // own nodes.
    d->stepFrame();
    Node* loose = Node::create();
    EXPECT_TRUE(AutoreleasePool::instance().contains(loose));
    d->stepFrame();
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
    Node* kept = Node::create();
    // Adds a second reference to the pool's one. The drain takes one away, 2 - 1 = 1, and the
    // release below frees the node.
    kept->retain();
    d->stepFrame();
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
}

TEST_F(DirectorTest, PauseStopsTimersAndClockButNotSceneChanges) {
    auto* a = Scene::create();
    CountingNode* node = CountingNode::create();
    a->addChild(node);
    node->scheduleUpdate();
    d->runWithScene(a);
    d->stepFrame();
    d->pause();
    auto* b = Scene::create();
    d->replaceScene(b);
    // A loose node that gives the pool something to drain in the paused frame.
    Node::create();
    d->stepFrame();
    EXPECT_EQ(d->getRunningScene(), b);
    // Still 1: the paused frame swapped the scene and drained the pool but was not counted.
    EXPECT_EQ(d->getTotalFrames(), 1u);
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
    CountingNode* other = CountingNode::create();
    b->addChild(other);
    other->scheduleUpdate();
    d->stepFrame();
    EXPECT_EQ(other->updates, 0);
    d->resume();
    d->stepFrame();
    EXPECT_EQ(other->updates, 1);
    EXPECT_EQ(d->getTotalFrames(), 2u);
    // Four frames were stepped, two of them paused. Only the other two move the clock, by 1/60 s
    // each.
    EXPECT_DOUBLE_EQ(d->getTotalTime(), 2.0 / 60.0);
}

TEST_F(DirectorTest, MainThreadFunctionsRunEvenWhilePaused) {
    int ran = 0;
    d->pause();
    // Queued functions do not go through the paused timers, and they need no running scene either.
    d->getScheduler()->performFunctionInMainThread([&] { ++ran; });
    d->stepFrame();
    EXPECT_EQ(ran, 1);
}

TEST_F(DirectorTest, ConvertToGLStretchesEachAxisAndFlipsY) {
    d->setFrameSize(640.f, 480.f);
    // The design area is 1280 x 720 with y up, while the frame has y down. At 640 x 480 the
    // factors are 2 for x and 1.5 for y, so (160, 120) becomes (320, 720 - 180) = (320, 540).
    EXPECT_EQ(d->convertToGL({0.f, 0.f}), Vec2(0.f, 720.f));
    EXPECT_EQ(d->convertToGL({640.f, 480.f}), Vec2(1280.f, 0.f));
    EXPECT_EQ(d->convertToGL({160.f, 120.f}), Vec2(320.f, 540.f));
    d->setFrameSize(1280.f, 720.f);
    EXPECT_EQ(d->convertToGL({100.f, 700.f}), Vec2(100.f, 20.f));
}

TEST_F(DirectorTest, FadeTransitionSwapsScenesAndFinishesTheEnter) {
    auto* first = LoggingScene::create(&log, "first");
    d->runWithScene(first);
    d->stepFrame();
    // Drops the first scene's enter calls, so the log below holds only what the transition causes.
    log.clear();

    auto* second = LoggingScene::create(&log, "second");
    // Input is off during the change.
    int touches = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        ++touches;
        return false;
    };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, second);

    auto* fade = TransitionFade::create(0.5f, second, Color3B::RED);
    d->replaceScene(fade);
    d->stepFrame();  // the transition starts
    EXPECT_EQ(d->getRunningScene(), fade);
    // Both scenes are alive during the fade: the old one has not exited yet, and the new one has
    // entered without its finishing call.
    EXPECT_EQ(log, (Log{"first.leaving", "second.enter"}));
    d->getEventDispatcher()->dispatchTouchBegan(0, {1.f, 1.f});
    EXPECT_EQ(touches, 0);

    RecordingRenderer r;
    // With the starting frame this makes 15 of 30 frames, the middle of the fade; no life-cycle
    // call is due yet.
    steps(14);
    EXPECT_EQ(log.size(), 2u);
    steps(15);  // 30 frames = 0.5 s: done; the swap waits for the next frame
    EXPECT_EQ(log, (Log{"first.leaving", "second.enter", "first.exit"}));
    EXPECT_EQ(d->getRunningScene(), fade);
    d->stepFrame();
    EXPECT_EQ(d->getRunningScene(), second);
    EXPECT_EQ(log, (Log{"first.leaving", "second.enter", "first.exit", "second.entered"}));
    // Uses a new id because touch 0 was begun above and never ended.
    d->getEventDispatcher()->dispatchTouchBegan(1, {1.f, 1.f});
    EXPECT_EQ(touches, 1);
    d->drawFrame(r);
    // Neither scene has a layer of its own, so any quad counted here would be the cover.
    EXPECT_EQ(r.quads, 0);  // no cover left
}

TEST(TransitionFadeCover, RisesToFullAtTheHalfAndFallsBack) {
    EXPECT_EQ(TransitionFade::coverOpacityAt(0.f), 0);
    // A quarter of the way is half of the rise: 255 * 0.5 = 127.5, rounded to 128. The fall
    // mirrors it at 0.75.
    EXPECT_EQ(TransitionFade::coverOpacityAt(0.25f), 128);
    EXPECT_EQ(TransitionFade::coverOpacityAt(0.5f), 255);
    EXPECT_EQ(TransitionFade::coverOpacityAt(0.75f), 128);
    EXPECT_EQ(TransitionFade::coverOpacityAt(1.f), 0);
    // A plain TEST has no TearDown of the fixture, so the director is dropped by hand.
    Director::destroyInstance();
}

TEST_F(DirectorTest, FadeDrawsTheOldSceneThenTheNewUnderTheCover) {
    auto* first = Scene::create();
    first->addChild(LayerColor::create({0, 0, 255, 255}));
    d->runWithScene(first);
    d->stepFrame();
    auto* second = Scene::create();
    second->addChild(LayerColor::create({0, 255, 0, 255}));
    // Two layers against the old scene's one, so the quad count tells which scene was drawn.
    second->addChild(LayerColor::create({0, 255, 0, 255}));
    d->replaceScene(TransitionFade::create(1.f, second, Color3B::RED));
    d->stepFrame();  // starts and counts its first frame
    steps(14);       // a quarter: the old scene's one layer + the cover
    RecordingRenderer r1;
    d->drawFrame(r1);
    EXPECT_EQ(r1.quads, 2);
    // The old layer is blue with red 0, so a red last quad shows that the cover is drawn on top.
    EXPECT_EQ(r1.lastColor.r, 255);
    // One frame changes the opacity by 255 * 2 / 60 = 8.5, so a tolerance of 2 still catches a
    // fade that is one frame off.
    EXPECT_NEAR(r1.lastColor.a, 128, 2);
    // 15 + 30 = 45 of 60 frames, past the middle, where the scene under the cover changes.
    steps(30);  // three quarters: new scene's two layers + the cover
    RecordingRenderer r2;
    d->drawFrame(r2);
    EXPECT_EQ(r2.quads, 3);
    EXPECT_NEAR(r2.lastColor.a, 128, 2);
}

/// A node that says when it is freed; its destructor may autorelease another.
class WatchedNode : public Node {
public:
    // The destructor writes through `freed`, so the flag must outlive the node.
    static WatchedNode* create(bool* freed) {
        auto* n = createWith<WatchedNode>();
        n->freed_ = freed;
        return n;
    }
    ~WatchedNode() override {
        *freed_ = true;
        // Puts a new node into the pool while other objects are being freed. That node has no
        // follow-up flag of its own, so the chain ends there.
        if (freesOnItsEnd) WatchedNode::create(freesOnItsEnd);
    }
    bool* freesOnItsEnd = nullptr;  ///< autoreleases a node watched by this flag

private:
    bool* freed_ = nullptr;
};

TEST_F(DirectorTest, DestroyInstanceFreesWhatEveryHolderKeptInOnePass) {
    auto* s = Scene::create();
    d->runWithScene(s);
    d->stepFrame();
    bool child = false, acted = false, inCallback = false, timed = false, listened = false,
         leftLast = false;
    // A child of the running scene, running an action whose call-back holds another node.
    auto* c = WatchedNode::create(&child);
    s->addChild(c);
    RefPtr<WatchedNode> held = WatchedNode::create(&inCallback);
    // The lambda copies `held`, so the action owns a reference of its own once the local one is
    // dropped.
    c->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(1.f), CallFunc::create([held] {}), nullptr)));
    // A node no scene holds, kept alive only by its action.
    auto* a = WatchedNode::create(&acted);
    a->runAction(RepeatForever::create(DelayTime::create(1.f)));
    // A node held by a timer's call-back; its end autoreleases one more node.
    RefPtr<WatchedNode> t = WatchedNode::create(&timed);
    t->freesOnItsEnd = &leftLast;
    // The address of `timed` serves only as the timer's target key; the lambda's copy of `t` is
    // what keeps the node alive.
    d->getScheduler()->schedule([t](float) {}, &timed, 1.f, Scheduler::REPEAT_FOREVER, 0.f, false,
                                "watch");
    // A node held by a listener's call-back.
    RefPtr<WatchedNode> l = WatchedNode::create(&listened);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [l](Touch*, Event*) { return false; };
    d->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    // Drains the pool's references. Once the locals are cleared below, each watched node lives
    // only through the holder under test.
    d->stepFrame();
    held = nullptr;
    t = nullptr;
    l = nullptr;

    Director::destroyInstance();
    EXPECT_TRUE(child);
    EXPECT_TRUE(inCallback) << "held by an action's call-back";
    EXPECT_TRUE(acted) << "held by its action alone";
    EXPECT_TRUE(timed) << "held by a timer";
    EXPECT_TRUE(listened) << "held by a listener";
    EXPECT_TRUE(leftLast) << "autoreleased while the others were freed";
    // The node autoreleased during teardown must be gone too, so one drain before the holders are
    // freed would not be enough.
    EXPECT_EQ(AutoreleasePool::instance().size(), 0u);
}

TEST_F(DirectorTest, DestroyInstanceExitsTheRunningScene) {
    auto* s = LoggingScene::create(&log, "s");
    d->runWithScene(s);
    d->stepFrame();
    Director::destroyInstance();
    // Teardown sends a running scene through the same two exit steps, in the same order, as a
    // replacement does.
    EXPECT_EQ(log, (Log{"s.enter", "s.entered", "s.leaving", "s.exit"}));
}

}  // namespace
}  // namespace eng
