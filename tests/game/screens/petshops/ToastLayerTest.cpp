// The not-enough-currency prompt: its style's pictures, "go" opening its own
// shop of the style with the panel hidden, the listener going quiet while one
// of its shops is open, and the busy flag keeping "startTouch" back for the
// prompt and its shops.
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ShopMoneyLayer.h"
#include "game/screens/ShopRouLayer.h"
#include "game/screens/ShopZSLayer.h"
#include "game/screens/ToastLayer.h"
#include "tests/game/screens/petshops/PetShopsFixture.h"

namespace {
// Opens the prompt with startTouch, presses its buttons through Toast_menu or taps the screen, and
// then compares what is visible with the notifications that went out. One ToastLayer is placed per
// test. The style has to be set before "go", because it decides which shop opens. The counts in
// `posts` run on through a whole test, so an expected number covers everything done up to that
// point.
class ToastLayerTest : public PetShopsFixture {
protected:
    void SetUp() override {
        PetShopsFixture::SetUp();
        // A skip in the base set-up returns only from that function, so it has to be asked for
        // here before a layer is built.
        if (IsSkipped()) return;
        toast = place(ToastLayer::create());
        ASSERT_NE(toast, nullptr);
        countPosts({ScreenNotifications::kStartTouch, ScreenNotifications::kCloseTouch});
    }
    void go() { toast->Toast_menu(item(ToastLayer::kGoTag)); }
    ToastLayer* toast = nullptr;
};
}  // namespace

TEST_F(ToastLayerTest, GoOpensTheShopOfTheStyleAndHidesThePanel) {
    struct Case {
        ToastLayer::ToastType style;
        // The getters are wrapped so that one signature, returning the common base
        // CurrencyShopLayer, fits all three shops.
        std::function<CurrencyShopLayer*(ToastLayer*)> shop;
    };
    const Case cases[] = {
        {ToastLayer::kGold, [](ToastLayer* t) { return t->getShopMoney(); }},
        {ToastLayer::kDiamonds, [](ToastLayer* t) { return t->getShopZs(); }},
        {ToastLayer::kMeat, [](ToastLayer* t) { return t->getShopRou(); }},
    };
    // The prompt is not closed between passes, so from the second pass on startTouch is called on
    // a prompt that is already visible, and its panel must be showing again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        toast->setStyle(c.style);
        toast->startTouch();
        EXPECT_TRUE(toast->getPanel()->isVisible());
        go();
        CurrencyShopLayer* shop = c.shop(toast);
        EXPECT_TRUE(shop->isVisible());
        EXPECT_FALSE(toast->getPanel()->isVisible());
        EXPECT_TRUE(toast->isVisible()) << "the prompt stays up with its panel hidden";
        EXPECT_FALSE(toast->getIsBusy());
        // Its listener went quiet: a tap outside the shop's panel closes the
        // shop only, the screens underneath get their input back.
        const int started = posts[ScreenNotifications::kStartTouch];
        // Compared with the count taken just before, so earlier passes do not matter. Exactly one
        // more post means that the tap closed one layer, not the shop and the prompt together.
        tap({5, 5});
        EXPECT_FALSE(shop->isVisible());
        EXPECT_EQ(posts[ScreenNotifications::kStartTouch], started + 1);
        EXPECT_TRUE(toast->isVisible());
    }
    EXPECT_TRUE(platform.messages.empty()) << "no shop is missing any more";
}

TEST_F(ToastLayerTest, StylesShowTheirIconAndMessage) {
    // Both arrays are indexed by the style number: style 1 expects zs.png with zsbz.png.
    const char* icons[] = {"glod1.png", "zs.png", "siwu.png"};
    const char* messages[] = {"jbbz.png", "zsbz.png", "swbz.png"};
    // A missing child or one that is no sprite gives a null cast and so false, which fails the
    // check instead of crashing.
    const auto shows = [this](int tag, const char* frame) {
        auto* s = dynamic_cast<eng::Sprite*>(toast->getPanel()->getChildByTag(tag));
        return s && s->isFrameDisplayed(
                        eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    };
    // Ends on style 0, the value that the unknown style 7 must leave in place.
    for (int style : {1, 2, 0}) {
        toast->setStyle(style);
        EXPECT_EQ(toast->getStyle(), style);
        EXPECT_TRUE(shows(ToastLayer::kIconTag, icons[style])) << style;
        EXPECT_TRUE(shows(ToastLayer::kMessageTag, messages[style])) << style;
    }
    toast->setStyle(7);
    EXPECT_EQ(toast->getStyle(), 0) << "an unknown style is ignored";
}

TEST_F(ToastLayerTest, TheBusyFlagKeepsStartTouchBackForThePromptAndItsShops) {
    toast->setIsBusy(true);
    EXPECT_TRUE(toast->getShopMoney()->getIsBusy());
    EXPECT_TRUE(toast->getShopZs()->getIsBusy());
    EXPECT_TRUE(toast->getShopRou()->getIsBusy());
    toast->setStyle(ToastLayer::kDiamonds);
    toast->startTouch();
    toast->Toast_menu(item(ToastLayer::kCancelTag));
    EXPECT_FALSE(toast->isVisible());
    toast->startTouch();
    go();
    toast->getShopZs()->ShopZs_menu(nullptr);
    EXPECT_FALSE(toast->getShopZs()->isVisible());
    EXPECT_EQ(posts[ScreenNotifications::kStartTouch], 0);
    // Matches the three openings above: the prompt twice and the diamond shop once.
    EXPECT_EQ(posts[ScreenNotifications::kCloseTouch], 3);
}

TEST_F(ToastLayerTest, CloseAndCancelAndATapOutsideClose) {
    for (int tag : {ToastLayer::kCloseTag, ToastLayer::kCancelTag}) {
        toast->startTouch();
        toast->Toast_menu(item(tag));
        EXPECT_FALSE(toast->isVisible()) << tag;
    }
    toast->startTouch();
    tapNode(toast->getPanel());
    EXPECT_TRUE(toast->isVisible()) << "a tap inside the panel is not claimed";
    tap({5, 5});
    EXPECT_FALSE(toast->isVisible());
    // Three closings make three posts: close button, cancel button and the tap outside. The tap on
    // the panel adds none.
    EXPECT_EQ(posts[ScreenNotifications::kStartTouch], 3);
}
