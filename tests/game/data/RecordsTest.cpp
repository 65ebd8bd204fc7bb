// Good images, reward images, the gift pack, tasks' props rule, record defaults.

#include <gtest/gtest.h>

#include <string>

#include "game/data/DayShopInfo.h"
#include "game/data/GkInfo.h"
#include "game/data/LiBaoInfo.h"
#include "game/data/RankInfo.h"
#include "game/data/ShopInfo.h"
#include "game/data/TaskInfo.h"

namespace {

// Pins down the fixed tables and default values of the small data records. The image lookups, the
// gift pack and the class-wide values are read without an object, whereas the task rule and the
// record defaults are checked on newly built ones. The tests share no fixture and do not depend on
// their order.
TEST(RecordsTest, GoodAndRewardImages) {
    struct Case {
        int id;
        const char* image;
    };
    const Case goods[] = {{0, "tu_43.png"},
                          {1, "dun2.png"},
                          {2, "shuitong.png"},
                          {3, "xiangjiao2.png"},
                          {4, "canger2.png"},
                          {5, "bocai1.png"},
                          {6, "img1_btn.png"},
                          {7, "img1_btn.png"},
                          {8, "img2_btn.png"},
                          {9, "img2_btn.png"},
                          {10, "tu_35.png"},
                          {11, ""},
                          {-1, ""}};
    // Several ids may share a picture, as 6 and 7 do, and an id outside 0 to 10 gives an empty
    // string instead of failing.
    for (const Case& c : goods) EXPECT_EQ(ShopInfo::getValue(c.id), c.image) << c.id;
    const Case rewards[] = {{99, "glod1.png"},   {100, "zs.png"},   {50, ""},
                            {2, "shuitong.png"}, {10, "tu_35.png"}, {11, ""}};
    // Rewards use the goods' pictures for ids such as 2 and 10, and add 99 and 100, which the shop
    // table above does not list.
    for (const Case& c : rewards) {
        EXPECT_EQ(DayShopInfo::getGoodIdforImagePath(c.id), c.image) << c.id;
    }
}

TEST(RecordsTest, GiftPackIsFiveItemsOnEveryCall) {
    // The second round catches a list that is kept between calls and appended to, which would then
    // hold ten items.
    for (int call = 0; call < 2; ++call) {
        const auto items = LiBaoInfo::getLiBaos();
        ASSERT_EQ(items.size(), 5u);
        const int ids[] = {100, 99, 2, 5, 1};
        const int counts[] = {320, 4000, 8, 8, 8};
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(items[i].getGood_id(), ids[i]);
            EXPECT_EQ(items[i].getNumber(), counts[i]);
        }
    }
}

TEST(RecordsTest, PropNumberOnlyTouchesPropsTasks) {
    TaskInfo props;
    props.setJudged_field("props");
    props.setCurrent_n(3);
    props.setPropNumber(4);
    // A new task adds: 3 + 4 = 7.
    EXPECT_EQ(props.getCurrent_n(), 7);
    props.setSta_methods(1);
    props.setPropNumber(4);
    // With sta_methods at 1 the number replaces the count, so 7 becomes 4 and not 11.
    EXPECT_EQ(props.getCurrent_n(), 4);

    TaskInfo jump;
    jump.setJudged_field("jump");
    jump.setCurrent_n(3);
    jump.setPropNumber(4);
    // The judged field is not "props", so the call leaves the 3 as it was.
    EXPECT_EQ(jump.getCurrent_n(), 3);
}

TEST(RecordsTest, DefaultsAndStatics) {
    ShopInfo shop;
    EXPECT_EQ(shop.getGood_id(), 0);
    EXPECT_EQ(shop.getPrice(), 0);
    EXPECT_EQ(shop.getNumber(), 0);
    EXPECT_EQ(shop.getCurrency(), 1);
    RankInfo rank;
    EXPECT_EQ(rank.getName(), "");
    EXPECT_EQ(rank.getDayly_rank(), 0);
    GkInfo stage;
    EXPECT_EQ(stage.getIsOn() + stage.getLevel() + stage.getUnlock_coin() + stage.getState() +
                  stage.getFirst_on(),
              0);
    // These are statics, so a test that changes them has to restore them, as GameGlobalTest does
    // with currentDGk.
    EXPECT_EQ(GkInfo::currentDGk, -1);
    EXPECT_EQ(GkInfo::currentXGK, -1);
    EXPECT_EQ(DayShopInfo::getDay_isGet(), 0);
}

}  // namespace
