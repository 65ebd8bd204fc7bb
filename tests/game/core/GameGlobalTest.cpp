// The run tuning of GameGlobal: the speed rule, the reset, the loadout slots
// and the switchable log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/core/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/data/User.h"

namespace {

// Drives the one GameGlobal instance through its setters and compares the speed, the reset values
// and the log output with fixed numbers. That instance and GkInfo::currentDGk outlive a test, so
// the fixture brings the tuning to a known state before each test and again after it. A test picks
// a chapter through currentDGk, sets the speed parts and then reads getSpeed(), which depends on
// both.
class GameGlobalTest : public ::testing::Test {
protected:
    void SetUp() override {
        g = GameGlobal::getInstance();
        g->init();
        // init() leaves the lap bonus alone, so it needs a reset of its own here and in TearDown.
        g->setAddSpeedS(0.f);
        // The chapter is a static that the speed tests overwrite; TearDown puts this value back
        // for tests that read its default.
        savedChapter = GkInfo::currentDGk;
    }
    void TearDown() override {
        GkInfo::currentDGk = savedChapter;
        g->init();
        g->setAddSpeedS(0.f);
        // The log test installs a lambda that refers to a local vector; left installed, it would
        // write to a dead object on the next log line.
        eng::setLogSink(nullptr);
    }
    GameGlobal* g = nullptr;
    int savedChapter = -1;
};

TEST_F(GameGlobalTest, SpeedRuleByChapterAndLapBonus) {
    struct Case {
        int chapter;
        float lapBonus;
        float sprint;
        float expected;
    };
    const Case cases[] = {
        {0, 0.f, 0.f, 651.1f},      // chapter one: 85 % of 766
        {0, 120.f, 0.f, 651.1f},    // the lap bonus is ignored in chapter one
        {0, 0.f, 1000.f, 1501.1f},  // sprinting in chapter one: 85 % of 1766
        {1, 0.f, 0.f, 766.f},       // chapter two
        {2, 38.3f, 0.f, 804.3f},    // chapter three adds the lap bonus
        {-1, 0.f, 0.f, 766.f},      // endless
        {-2, 38.3f, 1000.f, 1804.3f},
    };
    for (const Case& c : cases) {
        GkInfo::currentDGk = c.chapter;
        // Both bonuses are set for each row because the singleton still holds those of the row
        // before, such as the 120 of the second row.
        g->setAddSpeedS(c.lapBonus);
        g->setAddSpeed(c.sprint);
        EXPECT_FLOAT_EQ(g->getSpeed(), c.expected) << "chapter " << c.chapter;
    }
}

TEST_F(GameGlobalTest, SpeedSumsEveryComponent) {
    GkInfo::currentDGk = -1;
    g->setmoguSpeed(500.f);
    g->setJinengAddSpeed(200.f);
    g->setAddSpeed(1000.f);
    // 766 + 500 + 200 + 1000 = 2466; chapter -1 is used because it has no 85 % factor.
    EXPECT_FLOAT_EQ(g->getSpeed(), 2466.f);
}

// Each value is first moved away from its default, so a field that init() forgets shows up as a
// mismatch.
TEST_F(GameGlobalTest, InitResetsTuningButKeepsLapBonus) {
    g->setBackgroundSpeed(1.f);
    g->setMapSpeed(2.f);
    g->setAddSpeed(1000.f);
    g->setmoguSpeed(500.f);
    g->setJinengAddSpeed(3.f);
    g->setPause(true);
    g->setScore(99);
    g->setGravity(7.f);
    g->setHeroFallSpeed(20.f);
    g->setHeroTransfromSpeedX(0.f);
    g->setHeroJumpCount(-1);
    g->setisLog(false);
    g->setAddSpeedS(57.5f);

    g->init();

    // 466 and 300 together make the 766 that the speed cases start from.
    EXPECT_FLOAT_EQ(g->getBackgroundSpeed(), 466.f);
    EXPECT_FLOAT_EQ(g->getMapSpeed(), 300.f);
    EXPECT_FLOAT_EQ(g->getAddSpeed(), 0.f);
    EXPECT_FLOAT_EQ(g->getmoguSpeed(), 0.f);
    EXPECT_FLOAT_EQ(g->getJinengAddSpeed(), 0.f);
    EXPECT_FALSE(g->getPause());
    EXPECT_EQ(g->getScore(), 0);
    EXPECT_FLOAT_EQ(g->getGravity(), 1.f);
    EXPECT_FLOAT_EQ(g->getHeroFallSpeed(), -2.f);
    EXPECT_FLOAT_EQ(g->getHeroTransfromSpeedX(), 10.f);
    EXPECT_EQ(g->getHeroJumpCount(), 2);
    EXPECT_TRUE(g->getisLog());
    // The lap bonus is the one value set above that must come through init() unchanged.
    EXPECT_FLOAT_EQ(g->getAddSpeedS(), 57.5f);
}

TEST_F(GameGlobalTest, ConstructionValuesAndOwnedObjects) {
    EXPECT_EQ(g->getRankcountdown(), 1800);
    EXPECT_EQ(g->getRankcd(), 0);
    EXPECT_FALSE(g->getIsRank());
    for (int slot : g->shopList) EXPECT_EQ(slot, -1);
    ASSERT_NE(g->user, nullptr);
    EXPECT_NE(g->net, nullptr);
    EXPECT_NE(g->music, nullptr);
    // This has to be an ASSERT: the next check indexes element 0, which must not happen on an
    // empty list.
    ASSERT_EQ(g->liBaoInfos.size(), 5u);
    EXPECT_EQ(g->liBaoInfos[0].getGood_id(), 100);
    EXPECT_EQ(g->serverCode, 0);
    EXPECT_TRUE(g->rankInfos.empty());

    g->shopList[2] = 4;
    g->initShopList();
    EXPECT_EQ(g->shopList[2], -1);
}

TEST_F(GameGlobalTest, MyLogWritesEachOverloadOnlyWhileLoggingIsOn) {
    std::vector<std::string> lines;
    // The sink collects the lines in memory, so the test can compare exact text and order.
    eng::setLogSink([&](const std::string& line) { lines.push_back(line); });

    g->setisLog(false);
    g->MyLog("%s", "map/config/gk.xml");
    g->MyLog("n=%d", 3);
    g->MyLog("v=%.1f", 2.5f);
    g->MyLog("t=%s", std::string("text"));
    EXPECT_TRUE(lines.empty());

    g->setisLog(true);
    g->MyLog("%s", "map/config/gk.xml");
    g->MyLog("n=%d", 3);
    g->MyLog("v=%.1f", 2.5f);
    g->MyLog("t=%s", std::string("text"));
    // Comparing the whole list also proves that the four calls made while logging was off were
    // dropped, not held back and written later.
    EXPECT_EQ(lines, (std::vector<std::string>{"map/config/gk.xml", "n=3", "v=2.5", "t=text"}));
}

}  // namespace
