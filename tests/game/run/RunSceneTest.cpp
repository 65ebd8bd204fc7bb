// The run scene over small segments: the ring wrap, the endless lap and its
// bonus stretch, the start boosts and the end of run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/services/NotificationCenter.h"
#include "game/actors/BaseChase.h"
#include "game/actors/BaseHero.h"
#include "game/actors/HeroChaZiMo.h"
#include "game/actors/HeroDouBi.h"
#include "game/actors/HeroNian.h"
#include "game/actors/RunNotifications.h"
#include "game/app/LocalProfile.h"
#include "game/bot/AutoPlayer.h"
#include "game/core/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/data/User.h"
#include "game/run/GameScene.h"
#include "game/run/InfiniteLayer.h"
#include "game/run/ParserMapXML.h"
#include "game/run/RunProfile.h"
#include "tests/game/run/RunFixture.h"

namespace {

const char* kGround =
    "<objectgroup name=\"cell\">"
    "<object name=\"dimian\" x=\"0\" y=\"680\" width=\"4000\" height=\"40\"/>"
    "</objectgroup>";

class RunSceneTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        addPropFrames();
        addActorArmatures();
        LocalProfile::fill();
        writeSegment("map/a.tmx", 1000, kGround);
        writeSegment("map/b.tmx", 1200, kGround);
        writeSegment("map/c.tmx", 800, kGround);
        writeFile("map/config/gk.xml",
                  "<gk><c><s><m>map/a.tmx</m><m>map/b.tmx</m><m>map/c.tmx</m></s></c></gk>");
        writeFile("map/config/wuxian.xml",
                  "<w><t><q><m>map/a.tmx</m><m>map/a.tmx</m></q></t><t><q><m>map/a.tmx</m></q></t>"
                  "<t><q><m>map/a.tmx</m></q></t></w>");
        writeFile("map/config/cj.xml", "<cj><m>map/b.tmx</m><m>map/b.tmx</m></cj>");
    }

    GameScene* build(int chapter, int stage) {
        ParserMapXML::setForcedSequence(chapter < 0 ? 1 : 0, chapter < 0 ? 1 : 0);
        GkInfo::currentDGk = chapter;
        GkInfo::currentXGK = stage;
        eng::Scene* scene = GameScene::createScene();
        EXPECT_NE(scene, nullptr);
        runScene(scene);
        return GameScene::MyThis;
    }

    static std::vector<float> positions(const GameScene* s) {
        std::vector<float> x;
        for (auto& m : s->runMaps) x.push_back(m->getPositionX());
        return x;
    }
};

TEST_F(RunSceneTest, RingRepeatsEveryLapWithoutGaps) {
    GameScene* s = build(0, 1);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->runMaps.size(), 3u);
    EXPECT_FLOAT_EQ(MyTiledMap::juli, 3000.f);
    // Segments stand one after the other (one frame has scrolled them already).
    const std::vector<float> start = positions(s);
    EXPECT_NEAR(start[0], -651.1f / 60.f, 0.01f);
    EXPECT_FLOAT_EQ(start[1] - start[0], 1000.f);
    EXPECT_FLOAT_EQ(start[2] - start[1], 1200.f);
    GameGlobal::getInstance()->setPause(false);
    const float speed = GameGlobal::getInstance()->getSpeed();
    ASSERT_NEAR(speed, 651.1f, 1e-3);
    const float dt = 10.f / speed;  // 10 px per call
    auto scroll = [&](int calls) {
        for (int i = 0; i < calls; ++i) {
            s->moveMap(dt);
            // Sorted by x, every segment starts where the previous one ends.
            std::vector<std::pair<float, float>> spans;
            for (auto& m : s->runMaps) spans.emplace_back(m->getPositionX(), m->getWidth());
            std::sort(spans.begin(), spans.end());
            for (size_t k = 1; k < spans.size(); ++k)
                ASSERT_NEAR(spans[k].first, spans[k - 1].first + spans[k - 1].second, 0.05f)
                    << "call " << i;
        }
    };
    scroll(50);  // past the first wrap-arounds
    const std::vector<float> before = positions(s);
    scroll(300);  // one lap: 3000 px
    const std::vector<float> after = positions(s);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(after[i], before[i], 0.05f) << i;
}

TEST_F(RunSceneTest, EndlessLapStartsABonusStretchThatAddsTheLapBonus) {
    GameScene* s = build(-1, -1);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->chaser, nullptr);
    EXPECT_FLOAT_EQ(MyTiledMap::juli, 2000.f);
    InfiniteLayer* hud = s->infiniteLayer;
    int frames = 0;
    while (!s->inBonus && frames < 400) {
        step(1);
        ++frames;
    }
    ASSERT_TRUE(s->inBonus) << "no lap after " << frames << " frames";
    // 766 px/s: the 2000 px lap takes 157 frames.
    EXPECT_NEAR(frames, 157, 2);
    EXPECT_EQ(hud->getLapCount(), 2);
    EXPECT_FALSE(s->chaser->isVisible());
    EXPECT_EQ(s->runMaps.size(), s->bonusMaps.size());
    EXPECT_EQ(s->runMaps.front().get(), s->bonusMaps.front().get());
    EXPECT_TRUE(s->hero->getAddSpeed());  // the 2.5 s super sprint
    // No distance while the chaser is away: a bonus stretch never completes a lap.
    step(600);
    EXPECT_FLOAT_EQ(hud->getLuLI(), 0.f);
    EXPECT_TRUE(s->inBonus);
    // The stretch lasts 12 s for a role below level 4.
    step(720 - 600 + 2);
    EXPECT_FALSE(s->inBonus);
    EXPECT_TRUE(s->chaser->isVisible());
    EXPECT_EQ(s->runMaps.front().get(), s->normalMaps.front().get());
    // 5 % of the speed per lap beyond the first, the speed taken with the
    // super sprint that the end of the stretch starts first.
    EXPECT_NEAR(GameGlobal::getInstance()->getAddSpeedS(), (766.f + 1000.f) * 0.05f, 0.01f);
    EXPECT_TRUE(s->hero->getAddSpeed());
}

TEST_F(RunSceneTest, EndOfRunFeedsTheProfileOnceAndConvertsLapsToUnits) {
    GameScene* s = build(-1, -1);
    ASSERT_NE(s, nullptr);
    step(30);
    const float distance = s->infiniteLayer->getLuLI();
    ASSERT_GT(distance, 0.f);
    eng::NotificationCenter::getInstance()->postNotification(RunNotifications::kJieSuan);
    User* u = GameGlobal::getInstance()->user;
    EXPECT_TRUE(s->isEnded());
    EXPECT_TRUE(GameGlobal::getInstance()->getPause());
    EXPECT_EQ(u->getCurrentLuli(), int(distance));
    EXPECT_EQ(u->getJuliCount(), 1);
    EXPECT_EQ(u->getZongLuli(), 2000);
    // A second end (another finish line, a late give-up) changes nothing.
    u->setCurrentLuli(-5);
    s->jiesuan_Notification();
    EXPECT_EQ(u->getCurrentLuli(), -5);
}

TEST_F(RunSceneTest, StartSprintItemIsSpentUnlessTheLotteryBoostRuns) {
    GameGlobal* g = GameGlobal::getInstance();
    User* u = g->user;
    // A start-sprint item in slot 3 is used and consumed.
    g->shopList[GameGlobal::kStartSprintSlot] = 6;
    const int owned = u->goodsList[6].getNumber();
    GameScene* s = build(0, 1);
    EXPECT_TRUE(s->hero->getAddSpeed());
    EXPECT_EQ(s->sprintDistance, 200);
    EXPECT_EQ(u->goodsList[6].getNumber(), owned - 1);
    EXPECT_EQ(g->shopList[GameGlobal::kStartSprintSlot], -1);
    eng::Director::destroyInstance();

    // The lottery boost wins: the item stays in its slot, unspent.
    g->shopList[GameGlobal::kStartSprintSlot] = 7;
    u->setChouJiangType(2);
    u->setchoujiangDaoju(400);
    const int owned7 = u->goodsList[7].getNumber();
    GameScene* t = build(0, 1);
    EXPECT_TRUE(t->hero->getAddSpeed());
    EXPECT_EQ(t->sprintDistance, 0);  // a super sprint earns no distance credit
    EXPECT_EQ(u->getChouJiangType(), 3);
    EXPECT_EQ(u->getchoujiangDaoju(), 0);
    EXPECT_EQ(u->goodsList[7].getNumber(), owned7);
    EXPECT_EQ(g->shopList[GameGlobal::kStartSprintSlot], 7);
}

TEST_F(RunSceneTest, AnEndlessRunPlaysTheChosenRoleWithItsOwnLevel) {
    User* u = GameGlobal::getInstance()->user;
    ASSERT_GE(u->roleList.size(), 3u);
    const int levels[3] = {4, 17, 33};
    for (int r = 0; r < 3; ++r) u->roleList[size_t(r)].setServerLevel(levels[r]);
    const int saved = RoleInfo::getCurrentRole();
    for (int role = 1; role <= 3; ++role) {
        RoleInfo::setCurrentRole(role);
        GameScene* s = build(-1, -1);
        ASSERT_NE(s->hero, nullptr);
        const bool rightHero = role == 1   ? dynamic_cast<HeroNian*>(s->hero) != nullptr
                               : role == 2 ? dynamic_cast<HeroChaZiMo*>(s->hero) != nullptr
                                           : dynamic_cast<HeroDouBi*>(s->hero) != nullptr;
        EXPECT_TRUE(rightHero) << "role " << role;
        EXPECT_EQ(RunProfile::currentRole().getCurrentLevl(), levels[role - 1]) << "role " << role;
        eng::Director::destroyInstance();
    }
    RoleInfo::setCurrentRole(saved);
}

TEST_F(RunSceneTest, DeathDashGivesOneLastSprintThenTheReviveLayer) {
    GameGlobal* g = GameGlobal::getInstance();
    User* u = g->user;
    g->shopList[GameGlobal::kDeathDashSlot] = 8;
    const int owned = u->goodsList[8].getNumber();
    GameScene* s = build(0, 1);
    s->stopHero();
    EXPECT_TRUE(s->deathDash);
    EXPECT_TRUE(s->hero->getAddSpeed());
    EXPECT_FALSE(s->hero->getSiWang());
    EXPECT_EQ(u->goodsList[8].getNumber(), owned - 1);
    EXPECT_EQ(g->shopList[GameGlobal::kDeathDashSlot], -1);
    // The sprint's end makes the death take effect.
    s->close_heroAddSpeed(0);
    EXPECT_FALSE(s->deathDash);
    EXPECT_TRUE(s->hero->getSiWang());
    EXPECT_TRUE(s->gameOver->isVisible());
    EXPECT_TRUE(g->getPause());
}

TEST_F(RunSceneTest, AtAJunctionTheSegmentUnderTheHeroHasTheLastWord) {
    GameScene* s = build(0, 1);
    ASSERT_NE(s, nullptr);
    BaseHero* hero = s->hero;
    // The hero runs on the ground (top 40) of segment b, which begins 56 px
    // behind him; segment a, listed first, ends just behind him, as after a
    // wrap-around, so it spans him too without ground under him.
    MyTiledMap* a = s->runMaps[1].get();  // 1200 px
    MyTiledMap* b = s->runMaps[0].get();  // 1000 px
    hero->setPosition(256, 40 + 42.5f - 5);
    hero->setCurrentState(BaseHero::kRun);
    hero->setPreState(BaseHero::kRun);
    b->setPositionX(200);
    a->setPositionX(200 - 1200 + 30);  // its right edge at 230: within one hero width
    s->runMaps[2]->setPositionX(3000);
    std::swap(s->runMaps[0], s->runMaps[1]);  // the one behind comes first in the list...
    s->moveMap(0);
    EXPECT_EQ(hero->getCurrentState(), BaseHero::kRun);
    EXPECT_EQ(hero->currentMap, b);
    std::swap(s->runMaps[0], s->runMaps[1]);  // ... or last: the same outcome
    s->moveMap(0);
    EXPECT_EQ(hero->getCurrentState(), BaseHero::kRun);
    EXPECT_EQ(hero->currentMap, b);
}

TEST_F(RunSceneTest, AHiddenChaserStandsStillUntilItComesBack) {
    GameScene* s = build(-1, -1);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->chaser, nullptr);
    step(10);
    s->chaser->setVisible(false);
    const eng::Vec2 p = s->chaser->getPosition();
    step(120);
    EXPECT_EQ(s->chaser->getPosition(), p);
    s->chaser->setVisible(true);
    step(120);
    EXPECT_NE(s->chaser->getPosition(), p);
}

}  // namespace

TEST_F(RunSceneTest, ReplacingTheRunLeavesNoPointerToItForTheBot) {
    GameScene* s = build(-1, -1);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(GameScene::MyThis, s);
    ASSERT_NE(InfiniteLayer::MyThis, nullptr);
    // The bot reads GameScene::MyThis every frame, before and after the change.
    AutoPlayer::install();
    step(5);
    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    step(5);
    EXPECT_EQ(GameScene::MyThis, nullptr) << "the run scene is gone";
    EXPECT_EQ(InfiniteLayer::MyThis, nullptr) << "its HUD went with it";
    AutoPlayer::uninstall();
}

TEST_F(RunSceneTest, ARunLeavesNoFinishLineOrLapBehindForTheNext) {
    writeSegment("map/goal.tmx", 1000,
                 "<objectgroup name=\"cell\">"
                 "<object name=\"dimian\" x=\"0\" y=\"680\" width=\"1000\" height=\"40\"/>"
                 "<object name=\"shengli\" x=\"900\" y=\"600\" width=\"40\" height=\"80\"/>"
                 "</objectgroup>");
    writeFile("map/config/gk.xml", "<gk><c><s><m>map/goal.tmx</m></s></c></gk>");
    ASSERT_NE(build(0, 1), nullptr);
    ASSERT_NE(MyTiledMap::winCell, nullptr);
    ASSERT_FLOAT_EQ(MyTiledMap::juli, 1000.f);
    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    step(3);
    ASSERT_EQ(GameScene::MyThis, nullptr);
    EXPECT_EQ(MyTiledMap::winCell, nullptr) << "its segment, and the cell, are gone";
    EXPECT_FLOAT_EQ(MyTiledMap::juli, 0.f);
    // What the next run plays is the menus' choice and stays.
    EXPECT_EQ(GkInfo::currentDGk, 0);
    EXPECT_EQ(GkInfo::currentXGK, 1);
}
