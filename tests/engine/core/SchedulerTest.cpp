/*
 * Steps a Scheduler by hand, one update(kDt) per simulated 60 Hz frame, and checks in which frame
 * and order its callbacks run. The callbacks write to locals captured by reference, which the test
 * then compares. The address of a local int serves as the target that identifies an entry,
 * together with a string key for timers. Functions queued from worker threads are run by update on
 * the test's own thread.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/app/Scheduler.h"

namespace eng {
namespace {

constexpr float kDt = 1.f / 60.f;

struct TimerCase {
    const char* name;
    float interval;
    // Calls after the first one, so a finite timer makes repeat + 1 calls in all.
    unsigned repeat;
    // Takes the place of the first interval instead of adding to it: an interval of 0.25 s after a
    // delay of 1 s first fires at frame 60, not 75.
    float delay;
    int frames;
    std::vector<int> callFrames;  // frame number (1-based) of each call, in order
};

class TimerSchedule : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerSchedule, CallsFallOnTheExpectedFrames) {
    const TimerCase& c = GetParam();
    Scheduler s;
    int target = 0;
    int frame = 0;
    std::vector<int> calls;
    s.schedule([&](float) { calls.push_back(frame); }, &target, c.interval, c.repeat, c.delay,
               false, "t");
    for (frame = 1; frame <= c.frames; ++frame) s.update(kDt);
    EXPECT_EQ(calls, c.callFrames);
    bool finite = c.repeat != Scheduler::REPEAT_FOREVER;
    // Once its calls are used up, a finite timer must have removed itself.
    if (finite && calls.size() == c.repeat + 1u) {
        EXPECT_FALSE(s.isScheduled("t", &target));
    }
}

constexpr unsigned kForever = Scheduler::REPEAT_FOREVER;
// Expected frames are due times rounded up to a whole frame. For 0.07 s these are 4.2, 8.4, 12.6,
// 16.8 and 21 frames, giving 5, 9, 13, 17, 21; counting anew from the frame of each call would
// give 5, 10, 15. For 0.005 s the first frame (0.0167 s) covers three due times and the second the
// remaining two.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerSchedule,
    ::testing::Values(TimerCase{"OneShotAfterHalfSecond", 0.f, 0, 0.5f, 90, {30}},
                      TimerCase{"IntervalWithRepeats", 0.1f, 2, 0.f, 60, {6, 12, 18}},
                      TimerCase{"DelayThenInterval", 0.25f, kForever, 1.0f, 110, {60, 75, 90, 105}},
                      TimerCase{"EveryFrameCounted", 0.f, 3, 0.f, 10, {1, 2, 3, 4}},
                      TimerCase{"EveryFrameAfterDelay", 0.f, 2, 0.05f, 10, {3, 4, 5}},
                      TimerCase{"SeveralCallsInOneFrame", 0.005f, 4, 0.f, 5, {1, 1, 1, 2, 2}},
                      TimerCase{"HalfSecondForever", 0.5f, kForever, 0.f, 120, {30, 60, 90, 120}},
                      TimerCase{
                          "UnevenIntervalDoesNotDrift", 0.07f, 4, 0.f, 40, {5, 9, 13, 17, 21}}),
    [](const ::testing::TestParamInfo<TimerCase>& p) { return std::string(p.param.name); });

TEST(Scheduler, TimerDtIsTheNominalPeriodAndEveryFrameDtIsTheFrame) {
    Scheduler s;
    int a = 0, b = 0;
    std::vector<float> timerDts, frameDts;
    s.schedule([&](float dt) { timerDts.push_back(dt); }, &a, 0.25f, 2, 0.5f, false, "t");
    s.schedule([&](float dt) { frameDts.push_back(dt); }, &b, 0.f, 1, 0.1f, false, "f");
    // One second in all: the timer is due at 0.5, 0.75 and 1.0 s, so its third call needs the very
    // last frame. The other entry starts at frame 6 and gets six frames' summed time first, then a
    // single frame's.
    for (int f = 0; f < 60; ++f) s.update(kDt);
    ASSERT_EQ(timerDts.size(), 3u);
    EXPECT_FLOAT_EQ(timerDts[0], 0.5f);
    EXPECT_FLOAT_EQ(timerDts[1], 0.25f);
    ASSERT_EQ(frameDts.size(), 2u);
    EXPECT_NEAR(frameDts[0], 0.1f, 1e-5);  // time since scheduling
    EXPECT_FLOAT_EQ(frameDts[1], kDt);
}

TEST(Scheduler, UpdatesRunByPriorityThenSchedulingOrderBeforeTimers) {
    Scheduler s;
    int t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    std::string order;
    // Scheduled before the updates yet expected last, because timers wait until the updates have
    // run.
    s.schedule([&](float) { order += "T"; }, &t4, 0.f, kForever, 0.f, false, "timer");
    s.scheduleUpdate(&t1, 5, false, [&](float) { order += "a"; });
    s.scheduleUpdate(&t2, -1, false, [&](float) { order += "b"; });
    s.scheduleUpdate(&t3, 5, false, [&](float) { order += "c"; });
    s.update(kDt);
    EXPECT_EQ(order, "bacT");
}

TEST(Scheduler, PausedTargetIsSkippedAndKeepsItsEntries) {
    Scheduler s;
    int a = 0, b = 0;
    int updatesA = 0, updatesB = 0, timerA = 0;
    s.scheduleUpdate(&a, 0, false, [&](float) { ++updatesA; });
    s.scheduleUpdate(&b, 0, false, [&](float) { ++updatesB; });
    s.schedule([&](float) { ++timerA; }, &a, 0.f, kForever, 0.f, false, "t");
    s.update(kDt);
    s.pauseTarget(&a);
    EXPECT_TRUE(s.isTargetPaused(&a));
    s.update(kDt);
    s.update(kDt);
    // New entries of a paused target start paused.
    int late = 0;
    s.schedule([&](float) { ++late; }, &a, 0.f, kForever, 0.f, false, "late");
    s.update(kDt);
    EXPECT_EQ(updatesA, 1);
    EXPECT_EQ(timerA, 1);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(updatesB, 4);
    // The three frames spent paused are not made up: each entry gets a single call in the next
    // frame.
    s.resumeTarget(&a);
    s.update(kDt);
    EXPECT_EQ(updatesA, 2);
    EXPECT_EQ(timerA, 2);
    EXPECT_EQ(late, 1);
}

TEST(Scheduler, UnscheduleInsideCallbacks) {
    Scheduler s;
    int a = 0, b = 0;
    int selfCalls = 0, otherCalls = 0, updateCalls = 0;
    // A timer that removes itself on its second call, and removes b's timer and update on its
    // first.
    s.schedule(
        [&](float) {
            ++selfCalls;
            if (selfCalls == 1) {
                s.unschedule("other", &b);
                s.unscheduleUpdate(&b);
            }
            if (selfCalls == 2) s.unschedule("self", &a);
        },
        &a, 0.f, kForever, 0.f, false, "self");
    s.schedule([&](float) { ++otherCalls; }, &b, 0.f, kForever, 0.f, false, "other");
    // Priority orders updates among themselves only, so even 10 comes before the timers.
    s.scheduleUpdate(&b, 10, false, [&](float) { ++updateCalls; });
    for (int f = 0; f < 5; ++f) s.update(kDt);
    EXPECT_EQ(selfCalls, 2);
    EXPECT_EQ(otherCalls, 0);   // removed before its turn in the first frame
    EXPECT_EQ(updateCalls, 1);  // updates run before timers, so it ran once
    EXPECT_FALSE(s.isScheduled("self", &a));
}

TEST(Scheduler, EntriesAddedInsideACallbackStartNextFrame) {
    Scheduler s;
    int a = 0, b = 0;
    int frame = 0;
    std::vector<int> addedTimerFrames, addedUpdateFrames;
    s.scheduleUpdate(&a, 0, false, [&](float) {
        // Adds b's entries once. Priority -5 would sort ahead of the update now running, but must
        // still wait for frame 2.
        if (frame != 1) return;
        s.scheduleUpdate(&b, -5, false, [&](float) { addedUpdateFrames.push_back(frame); });
        s.schedule([&](float) { addedTimerFrames.push_back(frame); }, &b, 0.f, kForever, 0.f, false,
                   "added");
    });
    for (frame = 1; frame <= 3; ++frame) s.update(kDt);
    EXPECT_EQ(addedUpdateFrames, (std::vector<int>{2, 3}));
    EXPECT_EQ(addedTimerFrames, (std::vector<int>{2, 3}));
}

TEST(Scheduler, OneShotMayRescheduleItsOwnKey) {
    Scheduler s;
    int a = 0;
    int frame = 0;
    std::vector<int> calls;
    std::function<void(float)> again = [&](float) {
        calls.push_back(frame);
        // The key is reused while its last call is still running, so finishing that call must not
        // remove the new timer. Each round waits 0.1 s, or 6 frames.
        if (calls.size() < 3) s.schedule(again, &a, 0.f, 0, 0.1f, false, "k");
    };
    s.schedule(again, &a, 0.f, 0, 0.1f, false, "k");
    for (frame = 1; frame <= 30; ++frame) s.update(kDt);
    EXPECT_EQ(calls, (std::vector<int>{6, 12, 18}));
    EXPECT_FALSE(s.isScheduled("k", &a));
}

TEST(Scheduler, UnscheduleAllForTargetForgetsPauseState) {
    Scheduler s;
    int a = 0;
    int calls = 0;
    // The pause is set before the target has any entry. If it outlived unscheduleAllForTarget, the
    // update added below would start paused and calls would stay 0.
    s.pauseTarget(&a);
    s.unscheduleAllForTarget(&a);
    s.scheduleUpdate(&a, 0, false, [&](float) { ++calls; });
    s.update(kDt);
    EXPECT_EQ(calls, 1);
}

TEST(Scheduler, FunctionsFromOtherThreadsRunOnTheNextUpdateInOrder) {
    Scheduler s;
    std::vector<int> ran;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            s.performFunctionInMainThread([&ran, i] { ran.push_back(i); });
    });
    // Joining first means that the vector is read here with no other thread alive.
    worker.join();
    EXPECT_TRUE(ran.empty());  // nothing runs off the main thread
    s.update(kDt);
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
}

TEST(Scheduler, ConcurrentProducersLoseNothing) {
    Scheduler s;
    // A plain int is enough, since the increments run inside update on this thread and not on the
    // workers.
    int count = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (int i = 0; i < 500; ++i) s.performFunctionInMainThread([&count] { ++count; });
        });
    // The main thread keeps stepping while the workers queue.
    for (int f = 0; f < 50; ++f) s.update(kDt);
    for (auto& t : workers) t.join();
    // Picks up what the workers queued after the last of the 50 steps; 4 workers times 500
    // functions make 2000.
    s.update(kDt);
    EXPECT_EQ(count, 2000);
}

}  // namespace
}  // namespace eng
