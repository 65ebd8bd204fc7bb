// The server sizes its I/O threads from the cores it may run on, so a server started under
// `taskset` uses as many I/O threads as it has cores.
#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

#include "server/http/HttpServer.h"

namespace lumba::server {
namespace {

TEST(ThreadSizing, FollowsTheCpuAffinity) {
    int cores = 0;
    // A thread of its own, so the test's affinity change touches nobody else.
    std::thread pinned([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        cores = affinityCores();
    });
    pinned.join();
    EXPECT_EQ(cores, 1);
    HttpLimits defaults;
    EXPECT_EQ(ioThreadCount(defaults, cores), 1);
}

}  // namespace
}  // namespace lumba::server
