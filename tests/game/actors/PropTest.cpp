// Props: the coin/star draw and its points, the score with and without the
// 5 % bonus, what a pickup posts, the magnet step, the bucket's flight and
// the reset when the segment comes round again.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/services/NotificationCenter.h"
#include "game/actors/BaseProp.h"
#include "game/actors/PropFactory.h"
#include "game/actors/RunNotifications.h"
#include "game/core/GameGlobal.h"
#include "game/core/GameRandom.h"
#include "tests/game/run/RunFixture.h"

namespace {

// Listens to the score notification and the four power-up ones, and records their names in order
// of arrival, so a test can compare exactly what was posted and in which order.
class PropTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        addPropFrames();
        auto* nc = eng::NotificationCenter::getInstance();
        for (const char* n :
             {RunNotifications::kJiaSuDu, RunNotifications::kCwct, RunNotifications::kHuDun,
              RunNotifications::kBianDa, RunNotifications::kAddScore})
            nc->addObserver(
                this, [this, n](eng::Ref*) { posted.push_back(n); }, n);
    }
    void TearDown() override {
        // The callbacks hold a pointer to this fixture. Left registered, they would write into a
        // destroyed object when a later test posts one of these names.
        eng::NotificationCenter::getInstance()->removeAllObservers(this);
        RunFixture::TearDown();
    }
    std::vector<std::string> posted;
};

TEST_F(PropTest, StarDrawMapsTenValuesToFourPictures) {
    const std::pair<int, const char*> table[] = {
        {0, "yinxing.png"}, {1, "yinxing.png"}, {2, "yinbi.png"}, {3, "yinbi.png"},
        {4, "jinbi.png"},   {5, "jinbi.png"},   {6, "jinbi.png"}, {7, "jinxing.png"},
        {8, "jinxing.png"}, {9, "jinxing.png"}};
    for (auto [r, image] : table) EXPECT_STREQ(PropFactory::starImageForDraw(r), image) << r;
    // A picture outside the table scores 41, the same as jinxing.png, so that value also serves as
    // the fallback.
    const std::pair<const char*, int> points[] = {{"yinxing.png", 22},
                                                  {"yinbi.png", 27},
                                                  {"jinbi.png", 69},
                                                  {"jinxing.png", 41},
                                                  {"other.png", 41}};
    for (auto [image, score] : points)
        EXPECT_EQ(PropFactory::starScoreForImage(image), score) << image;
    // Drawn coins carry their picture's points.
    std::map<std::string, int> seen;
    // With at least two of the ten draw values behind each picture, 200 even draws make it
    // practically certain that all four appear.
    for (int i = 0; i < 200; ++i) {
        BaseProp* p = PropFactory::create(BaseProp::kStar);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getScore(), PropFactory::starScoreForImage(p->getYuanImage()));
        ++seen[p->getYuanImage()];
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(PropTest, GoldCoinScoresSixtyNineOrSeventyTwoWithTheBonus) {
    GameGlobal* g = GameGlobal::getInstance();
    BaseProp* coin = PropFactory::create(BaseProp::kStar);
    coin->setYuanImage("jinbi.png");
    // The factory draws the picture at random, so the test sets one and lets regainType() derive
    // the points from it; setting the picture is not relied on to change the score.
    coin->regainType();
    ASSERT_EQ(coin->getScore(), 69);
    g->setScore(0);
    coin->sendScore(false);
    EXPECT_EQ(g->getScore(), 69);
    g->setScore(0);
    coin->sendScore(true);
    EXPECT_EQ(g->getScore(), 72);  // 69 + 3.45, truncated
    g->setScore(1000);
    coin->sendScore(true);
    EXPECT_EQ(g->getScore(), 1072);
    // One score notification for each of the three sendScore() calls, and none from setScore().
    EXPECT_EQ(posted, (std::vector<std::string>(3, RunNotifications::kAddScore)));
}

TEST_F(PropTest, PickupPostsOnlyTheFourPowerUps) {
    const std::pair<int, const char*> table[] = {
        {BaseProp::kStar, nullptr},      {BaseProp::kCoin, nullptr},
        {BaseProp::kMagnet, "cwct"},     {BaseProp::kShield, "hudun"},
        {BaseProp::kSpinach, "jiasudu"}, {BaseProp::kGrow, "bianda"},
        {BaseProp::kBanana, nullptr},    {BaseProp::kThorn, nullptr},
        {BaseProp::kBucket, nullptr}};
    for (auto [type, name] : table) {
        // Cleared for each type, so the comparison below sees one pickup only. The score
        // notification comes first and the power-up's name second; a null name in the table means
        // that the score is all that is posted.
        posted.clear();
        BaseProp* p = PropFactory::create(type);
        ASSERT_NE(p, nullptr) << type;
        p->collderHou(false);
        EXPECT_TRUE(p->getCollider());
        EXPECT_FALSE(p->isVisible());
        std::vector<std::string> want{RunNotifications::kAddScore};
        if (name) want.push_back(name);
        EXPECT_EQ(posted, want) << type;
    }
}

TEST_F(PropTest, MagnetStepAndBucketFlight) {
    BaseProp* p = PropFactory::create(BaseProp::kBucket);
    p->setPosition(100, 100);
    // The first two arguments are the gap still to cover, not a target point: x becomes 100 + 60 /
    // 6 = 110 and y becomes 100 + 30 * 2 / 5 = 112.
    p->moveByRole(60, 30, 1.f / 30.f);
    EXPECT_FLOAT_EQ(p->getPositionX(), 110.f);  // a sixth of the gap
    EXPECT_FLOAT_EQ(p->getPositionY(), 112.f);  // two fifths
    p->setPosition(0, 0);
    // From the origin, one call covers a fifth of the 100 in x and two fifths in y, so the bucket
    // does not follow a straight line to the point.
    p->shuitongMove(eng::Vec2(100, 100));
    EXPECT_FLOAT_EQ(p->getPositionX(), 20.f);
    EXPECT_FLOAT_EQ(p->getPositionY(), 40.f);
    EXPECT_FLOAT_EQ(p->getRotation(), 45.f);
}

TEST_F(PropTest, ResetKeepsACoinsPictureAndRestoresAThrownBanana) {
    BaseProp* coin = PropFactory::create(BaseProp::kStar);
    // Picture and points come from a random draw, so they are saved here; the reset must bring
    // back these very values and not draw again.
    const std::string image = coin->getYuanImage();
    const int score = coin->getScore();
    // This is the place regani() returns the prop to, separate from its current position, which
    // may change during play.
    coin->setStatrPoint(eng::Vec2(50, 60));
    coin->jinbiDa();
    EXPECT_EQ(coin->getScore(), 200);
    coin->setScale(1.5f);
    coin->collderHou(false);
    coin->regani();
    EXPECT_EQ(coin->getYuanImage(), image);
    EXPECT_EQ(coin->getScore(), score);
    EXPECT_FLOAT_EQ(coin->getScale(), 1.f);
    EXPECT_EQ(coin->getPosition(), eng::Vec2(50, 60));
    EXPECT_FALSE(coin->getCollider());

    BaseProp* banana = PropFactory::create(BaseProp::kBanana);
    banana->setStatrPoint(eng::Vec2(300, 200));
    // Changes the type, so the reset has to recover the banana's original type and picture as well
    // as its place, visibility and collision flag.
    banana->randomChangeType();
    banana->setCollider(true);
    banana->setPosition(10, 10);
    banana->regani();
    EXPECT_EQ(banana->getType(), BaseProp::kBanana);
    EXPECT_EQ(banana->getYuanImage(), "xiangjiao.png");
    EXPECT_EQ(banana->getScore(), 50);
    EXPECT_FALSE(banana->getCollider());
    EXPECT_TRUE(banana->isVisible());
    EXPECT_EQ(banana->getPosition(), eng::Vec2(300, 200));
}

TEST_F(PropTest, RandomChangeGivesTypesTenThousandAndOneToEight) {
    // A fixed seed makes the 200 draws repeatable, so the check that all eight types turn up does
    // not depend on luck.
    GameRandom::seed(3);
    std::map<int, int> types;
    for (int i = 0; i < 200; ++i) {
        BaseProp* p = PropFactory::create(BaseProp::kStar);
        p->randomChangeType();
        ++types[p->getType()];
        EXPECT_EQ(p->getScore(), 50);
    }
    // The map is sorted by type, so its first and last keys are the lowest and highest drawn.
    // Eight distinct keys from 10001 to 10008 mean that no value in between is missing.
    EXPECT_EQ(types.size(), 8u);
    EXPECT_EQ(types.begin()->first, 10001);
    EXPECT_EQ(types.rbegin()->first, 10008);
}

}  // namespace
