// The meat and rank ticks and the heartbeat: what they count, post and send.

#include <gtest/gtest.h>

#include "tests/game/net/NetTestSupport.h"

namespace {

using TimersTest = NetTest;

// Runs one tick of `daojishi` for each row and checks the countdown, the meat, the notifications
// in order and whether a "Countdown" request went out.
TEST_F(TimersTest, MeatTickRefillsUpToFiveAndResyncsAtTheEndOfAPeriod) {
    struct Case {
        int nextTime, meat;
        int nextAfter, meatAfter;
        std::vector<std::string> posts;
        bool sends;
    };
    // A countdown of 1 or 0 ends the period: it restarts at 360 and adds one meat, up to 5. So 4
    // becomes 5, while 5 stays 5 without a "changetoplayer" post. From 30 the tick only reaches 29
    // and sends nothing.
    const Case cases[] = {
        {1, 5, 360, 5, {"chang_time"}, true},
        {1, 4, 360, 5, {"changetoplayer", "chang_time"}, true},
        {0, 0, 360, 1, {"changetoplayer", "chang_time"}, true},
        {30, 2, 29, 2, {"chang_time"}, false},
    };
    u->setUid(9);
    u->setSkey("s");
    for (const Case& c : cases) {
        posted.clear();
        // Requests add up over the rows, so each row waits for one more than this starting count.
        const size_t before = sentCount();
        u->setNextTime(c.nextTime);
        u->setMeat(c.meat);
        g->daojishi(1.f);
        EXPECT_EQ(u->getNextTime(), c.nextAfter) << c.nextTime << "/" << c.meat;
        EXPECT_EQ(u->getMeat(), c.meatAfter) << c.nextTime << "/" << c.meat;
        EXPECT_EQ(posted, c.posts) << c.nextTime << "/" << c.meat;
        if (c.sends) {
            ASSERT_TRUE(waitForRequests(before + 1));
            EXPECT_EQ(sentCopy().back().url, g->net->getURL("Countdown?uid=9&skey=s"));
            EXPECT_EQ(sentCopy().back().tag, "Countdown");
        } else {
            EXPECT_FALSE(waitForRequests(before + 1));
        }
    }
}

TEST_F(TimersTest, RankTickSendsAtOnceWhenTheCountdownIsOver) {
    // A countdown at 0 makes the first tick reload 1800 and send; the second only counts down to
    // 1799.
    g->setRankcd(0);
    g->setRankcountdown(1800);
    g->rankTime(1.f);
    EXPECT_EQ(g->getRankcd(), 1800);
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(sentCopy()[0].tag, "Rank");
    g->rankTime(1.f);
    EXPECT_EQ(g->getRankcd(), 1799);
    EXPECT_EQ(posted, (std::vector<std::string>{"chang_rank_time", "chang_rank_time"}));
}

TEST_F(TimersTest, HeartbeatReportsRolePetAndMeat) {
    u->setUid(3);
    u->setSkey("z");
    u->setMeat(2);
    // Role and pet are not part of the test's profile, so their old values are kept here and put
    // back at the end.
    const int role = RoleInfo::getCurrentRole(), pet = PetInfo::getSelectPet();
    RoleInfo::setCurrentRole(2);
    PetInfo::setSelectPet(7);
    g->update_beat(10.f);
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(sentCopy()[0].url,
              g->net->getURL("HeartBeat?uid=3&skey=z&now_use_role=2&now_use_pet=7&meat=2"));
    RoleInfo::setCurrentRole(role);
    PetInfo::setSelectPet(pet);
}

TEST_F(TimersTest, ScheduledMeatTimerTicksOncePerSecondOfFrames) {
    u->setNextTime(100);
    g->startTime();
    auto* scheduler = eng::Director::getInstance()->getScheduler();
    // 180 frames of 1/60 s make 3 s, so 100 falls to about 97.
    for (int frame = 0; frame < 180; ++frame) scheduler->update(1.f / 60.f);
    EXPECT_NEAR(u->getNextTime(), 97, 1);  // 3 s of frames (float accumulation may round)
    g->closeTime();
    EXPECT_FALSE(scheduler->isScheduled("daojishi", g));
}

}  // namespace
