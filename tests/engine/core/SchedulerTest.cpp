#include <gtest/gtest.h>

#include "engine/app/Scheduler.h"

namespace eng {
namespace {
constexpr float kDt = 1.f / 60.f;
}

TEST(Scheduler, OneShotFiresOnceAfterDelay) {
    Scheduler s;
    int calls = 0;
    int target = 0;
    s.schedule([&](float) { ++calls; }, &target, 0.f, 0, 0.5f, false, "once");
    for (int f = 1; f <= 29; ++f) s.update(kDt);
    EXPECT_EQ(calls, 0);
    s.update(kDt);
    EXPECT_EQ(calls, 1);
    for (int f = 0; f < 100; ++f) s.update(kDt);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(s.isScheduled("once", &target));
}

}  // namespace eng
