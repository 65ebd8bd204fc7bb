// The numbers of the pet and shop screens: what a pet level shows and costs,
// what the payment service is asked for a diamond pack, the grade badges and
// the reveal's animations.
#include <gtest/gtest.h>

#include "game/screens/GetPetLayer.h"
#include "game/screens/PetSelectLayer.h"
#include "game/screens/ShopZSLayer.h"

namespace {
using Price = PetSelectLayer::Price;
}

// Checks the screens' static rules without building a layer. A price is a pair of diamond flag and
// amount: up to level 5 it is level x 500 x grade in gold, from level 6 on grade x 5 + 15 in
// diamonds. Only the gold charge is reckoned one level ahead, so (3, 3) shows 4500 and costs 4 x
// 500 x 3 = 6000.
TEST(PetPrices, ShownAndChargedByLevelAndGrade) {
    struct Case {
        int level, grade;
        Price shown, charged;
    };
    const Case cases[] = {
        {1, 1, {false, 500}, {false, 1000}},
        {5, 2, {false, 5000}, {false, 6000}},  // charged one level ahead
        {3, 3, {false, 4500}, {false, 6000}},
        {6, 2, {true, 25}, {true, 25}},
        {9, 2, {true, 25}, {true, 25}},
        {9, 4, {true, 35}, {true, 35}},
        {10, 1, {true, 20}, {true, 20}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PetSelectLayer::shownPrice(c.level, c.grade), c.shown)
            << "level " << c.level << " grade " << c.grade;
        EXPECT_EQ(PetSelectLayer::chargedPrice(c.level, c.grade), c.charged)
            << "level " << c.level << " grade " << c.grade;
    }
}

TEST(PetGradeBadges, ByGrade) {
    EXPECT_STREQ(PetSelectLayer::getXinji(1), "ui/upgrade/cw/c.png");
    EXPECT_STREQ(PetSelectLayer::getXinji(2), "ui/upgrade/cw/b.png");
    EXPECT_STREQ(PetSelectLayer::getXinji(3), "ui/upgrade/cw/a.png");
    EXPECT_STREQ(PetSelectLayer::getXinji(4), "ui/upgrade/cw/s.png");
    // Grade 0 gets the same badge as grade 4.
    EXPECT_STREQ(PetSelectLayer::getXinji(0), "ui/upgrade/cw/s.png");
}

TEST(DiamondPacks, AmountPassedToThePaymentServiceByGoodId) {
    // Ids 20 to 22 have amounts of their own; the others tried here, among them 0 and 99, share
    // the amount of 23.
    const std::pair<int, int> cases[] = {{20, 600},  {21, 1800}, {22, 2800},
                                         {23, 3000}, {0, 3000},  {99, 3000}};
    for (auto [goodId, amount] : cases) EXPECT_EQ(ShopZSLayer::payAmount(goodId), amount) << goodId;
}

TEST(PetReveal, AnimationByPetId) {
    EXPECT_EQ(GetPetLayer::animationFor(1), "adai");
    EXPECT_EQ(GetPetLayer::animationFor(4), "zhenshizhiyan");
    EXPECT_EQ(GetPetLayer::animationFor(12), "siyechong");
    EXPECT_EQ(GetPetLayer::animationFor(14), "feiji");
    // 0 and 15 lie just outside the pet ids 1 to 14.
    EXPECT_EQ(GetPetLayer::animationFor(0), "");
    EXPECT_EQ(GetPetLayer::animationFor(15), "");
}
