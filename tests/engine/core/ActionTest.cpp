/*
 * Drives actions frame by frame on nodes of the fixture's scene and checks where they leave the
 * node. step(n) advances n frames of 1/60 s, so durations turn into frame counts: 0.1 s is 6
 * frames, 0.5 s is 30. A table of cases checks the value on the last frame, the timing tests look
 * at progress and leftover time in between, and the manager tests stop, pause and remove things
 * while actions are pending. Where floats are compared with EXPECT_EQ, landing merely close to the
 * target fails.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/actions/Actions.h"

namespace eng {
namespace {

using test::CoreFixture;

// --- end states -------------------------------------------------------------------------

struct EndStateCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold no spaces
    // or punctuation.
    const char* name;
    std::function<FiniteTimeAction*()> make;
    std::function<void(Node*)> prepare;
    std::function<void(Node*)> check;
};

class ActionEndState : public CoreFixture, public ::testing::WithParamInterface<EndStateCase> {};

TEST_P(ActionEndState, FinishesOnTheLastFrameWithTheExactValue) {
    const EndStateCase& c = GetParam();
    Node* node = addNode();
    // None of these start values is a default, so a relative action that ignored its start, or an
    // absolute one that added to it, would miss its expected result.
    node->setPosition(10.f, 20.f);
    node->setRotation(30.f);
    node->setScale(2.f);
    node->setOpacity(100);
    node->setColor({10, 20, 30});
    if (c.prepare) c.prepare(node);
    FiniteTimeAction* action = c.make();
    ASSERT_NE(action, nullptr);
    node->runAction(action);
    // Every case lasts 0.7 s = 42 frames.
    step(41);
    // 41 frames are 0.683 s, just short of 0.7 s; the 42nd must both set the final value and
    // remove the action.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "finished early";
    step(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "not finished on time";
    c.check(node);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActionEndState,
    ::testing::Values(
        EndStateCase{"MoveTo",
                     [] {
                         return MoveTo::create(0.7f, {333.3f, -12.1f});
                     },
                     nullptr, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(333.3f, -12.1f)); }},
        EndStateCase{"MoveBy",
                     [] {
                         return MoveBy::create(0.7f, {0.1f, 0.2f});
                     },
                     nullptr,
                     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(10.f + 0.1f, 20.f + 0.2f)); }},
        EndStateCase{"ScaleTo", [] { return ScaleTo::create(0.7f, 0.3f, 1.7f); }, nullptr,
                     [](Node* n) {
                         EXPECT_EQ(n->getScaleX(), 0.3f);
                         EXPECT_EQ(n->getScaleY(), 1.7f);
                     }},
        EndStateCase{"ScaleBy", [] { return ScaleBy::create(0.7f, 1.5f); }, nullptr,
                     [](Node* n) { EXPECT_EQ(n->getScale(), 3.f); }},
        EndStateCase{"RotateTo", [] { return RotateTo::create(0.7f, -45.5f); }, nullptr,
                     [](Node* n) { EXPECT_EQ(n->getRotation(), -45.5f); }},
        EndStateCase{"RotateBy", [] { return RotateBy::create(0.7f, 720.f); }, nullptr,
                     [](Node* n) { EXPECT_EQ(n->getRotation(), 750.f); }},
        EndStateCase{"FadeTo", [] { return FadeTo::create(0.7f, 7); }, nullptr,
                     [](Node* n) { EXPECT_EQ(n->getOpacity(), 7); }},
        EndStateCase{"FadeIn", [] { return FadeIn::create(0.7f); }, nullptr,
                     [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        EndStateCase{"FadeOut", [] { return FadeOut::create(0.7f); }, nullptr,
                     [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        EndStateCase{"TintTo", [] { return TintTo::create(0.7f, 200, 0, 255); }, nullptr,
                     [](Node* n) {
                         EXPECT_EQ(n->getColor(), (Color3B{200, 0, 255}));
                     }},
        EndStateCase{"TintByClampsChannels", [] { return TintBy::create(0.7f, 250, -50, 5); },
                     nullptr,
                     [](Node* n) {
                         // Start (10, 20, 30) plus (250, -50, 5) gives (260, -30, 35); the first
                         // two channels are clamped to 0..255 rather than wrapping.
                         EXPECT_EQ(n->getColor(), (Color3B{255, 0, 35}));
                     }},
        EndStateCase{
            "BezierTo",
            [] {
                return BezierTo::create(0.7f, {{100.f, 300.f}, {200.f, -300.f}, {50.5f, 60.25f}});
            },
            nullptr, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(50.5f, 60.25f)); }},
        EndStateCase{"BezierBy",
                     [] {
                         // Here the points are offsets from the start, and the last one is the
                         // end: (10, 20) + (40, 0) = (50, 20).
                         return BezierBy::create(0.7f, {{0.f, 100.f}, {40.f, 100.f}, {40.f, 0.f}});
                     },
                     nullptr, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(50.f, 20.f)); }},
        EndStateCase{"BlinkRestoresVisibility", [] { return Blink::create(0.7f, 3); },
                     [](Node* n) { n->setVisible(true); },
                     [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
        EndStateCase{"BlinkKeepsHiddenHidden", [] { return Blink::create(0.7f, 4); },
                     [](Node* n) { n->setVisible(false); },
                     [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        EndStateCase{"EasedMoveEndsExactly",
                     [] {
                         // Thirds have no exact float form, so an end value computed as start plus
                         // distance times eased progress could miss by a rounding step.
                         return EaseSineInOut::create(MoveTo::create(0.7f, {1.f / 3.f, 2.f / 3.f}));
                     },
                     nullptr,
                     [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(1.f / 3.f, 2.f / 3.f)); }},
        EndStateCase{"RepeatOfMoveBy",
                     [] {
                         // Seven runs of 0.1 s fill the 0.7 s, each adding 1 to x: 10 + 7 = 17.
                         // Rounding can build up over the runs, hence the tolerance in the check.
                         return Repeat::create(MoveBy::create(0.1f, {1.f, 0.f}), 7);
                     },
                     nullptr, [](Node* n) { EXPECT_NEAR(n->getPositionX(), 17.f, 1e-4); }},
        EndStateCase{"SpawnOfUnequalLengths",
                     [] {
                         // The longest child sets the length. The rotation ends after 12 frames,
                         // and its 90 degrees must hold for the other 30.
                         return Spawn::create(MoveTo::create(0.7f, {5.f, 5.f}),
                                              RotateTo::create(0.2f, 90.f), nullptr);
                     },
                     nullptr,
                     [](Node* n) {
                         EXPECT_EQ(n->getPosition(), Vec2(5.f, 5.f));
                         EXPECT_EQ(n->getRotation(), 90.f);
                     }}),
    [](const ::testing::TestParamInfo<EndStateCase>& p) { return std::string(p.param.name); });

// --- progress and timing -------------------------------------------------------------------

class ActionTiming : public CoreFixture {};

TEST_F(ActionTiming, MoveToIsLinearInTime) {
    Node* node = addNode();
    node->runAction(MoveTo::create(1.f, {600.f, 0.f}));
    step(15);
    EXPECT_NEAR(node->getPositionX(), 150.f, 1e-3);
    step(15);
    EXPECT_NEAR(node->getPositionX(), 300.f, 1e-3);
}

TEST_F(ActionTiming, SequenceOfTwoHalfSecondMovesEndsAtOneSecond) {
    Node* node = addNode();
    bool done = false;
    node->runAction(Sequence::create(MoveTo::create(0.5f, {100.f, 0.f}),
                                     MoveTo::create(0.5f, {100.f, 100.f}),
                                     CallFunc::create([&] { done = true; }), nullptr));
    step(30);
    EXPECT_EQ(node->getPosition(), Vec2(100.f, 0.f));  // first one ends exactly at 0.5 s
    // 59 frames in all: the second move is at 29/30 of its way, y about 96.7. The callback takes
    // no time, so it fires on frame 60, together with the end of that move.
    step(29);
    EXPECT_FALSE(done);
    EXPECT_LT(node->getPositionY(), 100.f);
    step(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(node->getPosition(), Vec2(100.f, 100.f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, LeftoverTimeOfAChildCarriesIntoTheNext) {
    Node* node = addNode();
    // 0.51 s ends inside frame 31 (0.5167 s); the second move has then run 0.0067 s of its 0.49 s.
    node->runAction(Sequence::create(MoveTo::create(0.51f, {100.f, 0.f}),
                                     MoveBy::create(0.49f, {0.f, 490.f}), nullptr));
    step(31);
    EXPECT_EQ(node->getPositionX(), 100.f);
    // 490 units in 0.49 s is 1000 units per second, so the 0.0067 s left over gives a y of about
    // 6.67. Dropping the leftover would leave y at 0 here and finish the sequence a frame late.
    EXPECT_NEAR(node->getPositionY(), (31.f / 60.f - 0.51f) * 1000.f, 0.01f);
    step(29);
    EXPECT_EQ(node->getPosition(), Vec2(100.f, 490.f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, InstantsInASequenceRunOnceInOrderAtTheirTime) {
    Node* node = addNode();
    std::string log;
    int frame = 0;
    // The callbacks capture frame by reference and so log the frame they run in. The first entry
    // is a1, not a0: an instant at the front waits for the first step instead of running within
    // runAction.
    node->runAction(Sequence::create(
        CallFunc::create([&] { log += "a" + std::to_string(frame); }), DelayTime::create(0.1f),
        CallFunc::create([&] { log += "b" + std::to_string(frame); }),
        CallFunc::create([&] { log += "c" + std::to_string(frame); }), DelayTime::create(0.1f),
        CallFunc::create([&] { log += "d" + std::to_string(frame); }), nullptr));
    // 0.1 s is 6 frames, which puts b and c on frame 6 in list order and d on 12. Going on to
    // frame 20 shows that none runs twice.
    for (frame = 1; frame <= 20; ++frame) step();
    EXPECT_EQ(log, "a1b6c6d12");
}

TEST_F(ActionTiming, RepeatRunsTheInnerActionTheGivenNumberOfTimes) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(Repeat::create(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }), nullptr), 4));
    // Calls fall on frames 6, 12, 18 and 24: two by frame 17, four by frame 24, and no fifth after
    // that.
    step(17);
    EXPECT_EQ(calls, 2);
    step(7);
    EXPECT_EQ(calls, 4);
    step(30);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, RepeatForeverLoopsWithoutDrift) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; }), nullptr)));
    // A loop is 15 frames, so 600 frames hold 40. If rounding error made the last loop end one
    // frame late, its call would slip to frame 601 and the count would be 39.
    step(600);  // 10 s
    EXPECT_EQ(calls, 40);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->runAction(RepeatForever::create(RotateBy::create(0.3f, 90.f)));
    step(60);  // 1 s = 3 whole turns of 90 plus a third of one
    EXPECT_NEAR(node->getRotation(), 300.f, 1e-2);
}

TEST_F(ActionTiming, SpeedScalesTime) {
    Node* node = addNode();
    node->runAction(Speed::create(MoveTo::create(1.f, {60.f, 0.f}), 2.f));
    step(15);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3);
    step(15);
    EXPECT_EQ(node->getPositionX(), 60.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, EasingShapesTheMiddleNotTheEnds) {
    Node* eased = addNode();
    Node* linear = addNode();
    // EaseIn with rate 2 squares the progress: halfway gives 0.5 * 0.5 = 0.25, so x is 25 where
    // the plain move has 50.
    eased->runAction(EaseIn::create(MoveTo::create(1.f, {100.f, 0.f}), 2.f));
    linear->runAction(MoveTo::create(1.f, {100.f, 0.f}));
    step(30);
    EXPECT_NEAR(eased->getPositionX(), 25.f, 1e-3);
    EXPECT_NEAR(linear->getPositionX(), 50.f, 1e-3);
}

// --- reverse and clone -----------------------------------------------------------------------

TEST_F(ActionTiming, SequenceAndItsReverseReturnToTheStart) {
    Node* node = addNode();
    node->setPosition(10.f, 10.f);
    // The children last 0.2 + 0.3 + 0.1 + 0.1 + 0.1 = 0.8 s. On the way there x goes 10 + 50 + 30
    // = 90 and red goes 255 - 100 = 155.
    auto* there = Sequence::create(MoveBy::create(0.2f, {50.f, 0.f}),
                                   BezierBy::create(0.3f, {{0.f, 40.f}, {30.f, 40.f}, {30.f, 0.f}}),
                                   ScaleBy::create(0.1f, 2.f), RotateBy::create(0.1f, 45.f),
                                   TintBy::create(0.1f, -100, 0, 0), nullptr);
    ASSERT_NE(there, nullptr);
    Sequence* back = there->reverse();
    // Asserted because create() takes a list ended by nullptr: a null back would end it early and
    // only the way there would run.
    ASSERT_NE(back, nullptr);
    node->runAction(Sequence::create(there, back, nullptr));
    step(48);  // 0.8 s: the way there
    EXPECT_NEAR(node->getPositionX(), 90.f, 1e-3);
    EXPECT_NEAR(node->getScale(), 2.f, 1e-5);
    EXPECT_NEAR(node->getRotation(), 45.f, 1e-4);
    EXPECT_EQ(node->getColor(), (Color3B{155, 255, 255}));
    step(48);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(node->getPositionX(), 10.f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 10.f, 1e-3);
    EXPECT_NEAR(node->getScale(), 1.f, 1e-5);
    EXPECT_NEAR(node->getRotation(), 0.f, 1e-4);
    EXPECT_EQ(node->getColor(), Color3B::WHITE);
}

TEST_F(ActionTiming, ReverseIsNullWhenAChildHasNone) {
    auto* seq = Sequence::create(MoveTo::create(0.1f, {1.f, 1.f}), MoveBy::create(0.1f, {1.f, 1.f}),
                                 nullptr);
    // MoveTo is given a target and not where it came from, so it has no reverse, and one such
    // child makes the whole sequence irreversible.
    EXPECT_EQ(seq->reverse(), nullptr);
    EXPECT_NE(FadeIn::create(1.f)->reverse(), nullptr);
    EXPECT_EQ(dynamic_cast<FadeOut*>(FadeIn::create(1.f)->reverse()) != nullptr, true);
}

TEST_F(ActionTiming, CloneRunsIndependentlyOnAnotherNode) {
    Node* a = addNode();
    Node* b = addNode();
    auto* move = MoveBy::create(0.5f, {10.f, 0.f});
    a->runAction(move);
    step(15);
    // Cloned halfway through the original's run. The clone starts from its own beginning, with 30
    // frames to go, while a needs only 15 more.
    b->runAction(move->clone());
    step(30);
    EXPECT_EQ(a->getPositionX(), 10.f);
    EXPECT_EQ(b->getPositionX(), 10.f);
}

TEST_F(ActionTiming, TwoMoveBysAddUp) {
    Node* node = addNode();
    node->runAction(MoveBy::create(0.5f, {100.f, 0.f}));
    // Both change the position in the same frames, so each must add its own change to the current
    // position. Writing start plus progress would let one wipe out the other's share.
    node->runAction(MoveBy::create(0.5f, {0.f, 50.f}));
    step(30);
    EXPECT_EQ(node->getPosition(), Vec2(100.f, 50.f));
}

// --- the manager --------------------------------------------------------------------------------

class ActionManagerTest : public CoreFixture {};

TEST_F(ActionManagerTest, StoppingFromInsideACallbackIsSafe) {
    Node* node = addNode();
    int after = 0;
    // The callback stops the very sequence it runs in. The next CallFunc is due in the same frame,
    // yet must not run, and the move added after the sequence must not take a step either.
    node->runAction(Sequence::create(CallFunc::create([node] { node->stopAllActions(); }),
                                     CallFunc::create([&] { ++after; }), nullptr));
    node->runAction(MoveBy::create(1.f, {10.f, 0.f}));
    step(5);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPositionX(), 0.f);  // stopped before its first step
}

TEST_F(ActionManagerTest, RemoveSelfEndsTheNodeAndItsActions) {
    Node* node = addNode();
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), nullptr));
    // This one has no end of its own; it must go when RemoveSelf takes the node away on frame 6.
    node->runAction(RepeatForever::create(RotateBy::create(1.f, 10.f)));
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    step(6);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    step(2);  // nothing left to step on the freed node
}

TEST_F(ActionManagerTest, ActionsWaitWhileTheNodeIsOffStageOrPaused) {
    Node* off = Node::create();
    // With no parent to hold the node, this reference keeps it alive over the frames stepped
    // below. It is given back once the scene has taken the child.
    off->retain();
    off->runAction(MoveBy::create(0.5f, {10.f, 0.f}));
    step(10);
    EXPECT_EQ(off->getPositionX(), 0.f);
    scene->addChild(off);
    off->release();
    step(30);
    EXPECT_EQ(off->getPositionX(), 10.f);

    Node* paused = addNode();
    paused->runAction(MoveBy::create(0.5f, {10.f, 0.f}));
    step(15);
    paused->pause();
    step(60);
    EXPECT_NEAR(paused->getPositionX(), 5.f, 1e-4);
    paused->resume();
    step(15);
    EXPECT_EQ(paused->getPositionX(), 10.f);
}

TEST_F(ActionManagerTest, ActionsStartedOnAPausedNodeWaitForResume) {
    Node* node = addNode();
    node->pause();
    node->runAction(MoveBy::create(0.5f, {10.f, 0.f}));
    step(60);
    EXPECT_EQ(node->getPositionX(), 0.f);
    // The action then needs all of its 30 frames, as the 60 paused ones added nothing to its
    // elapsed time.
    node->resume();
    step(30);
    EXPECT_EQ(node->getPositionX(), 10.f);
}

TEST_F(ActionManagerTest, TagsFindAndStopActions) {
    Node* node = addNode();
    Action* a = MoveBy::create(1.f, {10.f, 0.f});
    a->setTag(7);
    node->runAction(a);
    node->runAction(RotateBy::create(1.f, 10.f));
    EXPECT_EQ(node->getActionByTag(7), a);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    step(60);
    EXPECT_EQ(node->getPositionX(), 0.f);
    EXPECT_EQ(node->getRotation(), 10.f);
}

TEST_F(ActionManagerTest, CallbackOwningItsNodeMayFreeIt) {
    // The last reference to a node lives in a call-back of an action running on another node.
    Node* runner = addNode();
    Node* owned = Node::create();
    owned->retain();
    owned->runAction(MoveBy::create(5.f, {1.f, 0.f}));
    RefPtr<Node> holder(owned);
    owned->release();
    runner->runAction(Sequence::create(DelayTime::create(0.05f),
                                       CallFunc::create([holder]() mutable { holder.reset(); }),
                                       nullptr));
    step(10);
    EXPECT_EQ(runner->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace eng
