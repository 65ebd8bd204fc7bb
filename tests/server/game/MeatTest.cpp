// Meat refills: one per period while below the cap, never above it, periods carried over.
#include <gtest/gtest.h>

#include "server/economy/Economy.h"
#include "server/game/Player.h"

namespace lumba::server {
namespace {

TEST(Meat, RefillsOnePerPeriodUpToTheCap) {
    Economy e = loadEconomy("");
    const int64_t t0 = 1000000;
    const struct {
        int64_t meat, elapsed, wantMeat, wantCountdown;
    } cases[] = {
        {5, 10000, 5, 360},  // at the cap nothing changes; a whole period shows
        {2, 0, 2, 360},        {2, 359, 2, 1},
        {2, 360, 3, 360},      {2, 725, 4, 355},      // two periods and 5 s into the third
        {0, 360 * 50, 5, 360}, {7, 360 * 3, 7, 360},  // bought meat above the cap stays
    };
    for (const auto& c : cases) {
        player::Meat m = player::meatNow(e, c.meat, t0, t0 + c.elapsed);
        EXPECT_EQ(m.meat, c.wantMeat) << c.meat << " after " << c.elapsed;
        EXPECT_EQ(player::meatCountdown(e, m, t0 + c.elapsed), c.wantCountdown)
            << c.meat << " after " << c.elapsed;
    }
}

TEST(Meat, ClockGoingBackRestartsThePeriod) {
    Economy e = loadEconomy("");
    player::Meat m = player::meatNow(e, 1, 5000, 4000);
    EXPECT_EQ(m.meat, 1);
    EXPECT_EQ(m.time, 4000);
}

}  // namespace
}  // namespace lumba::server
