// The level select on the generated content: the carousel's arrangement and
// swipes, taps on open, locked and coming-soon cards, the stage view's
// buttons and stars, the unlock offer and what it sends, the reward after an
// unlock, the touch gating and the exits.
#include <string>

#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/data/User.h"
#include "game/entry/LoadMainLayer.h"
#include "game/entry/LoadReadyLayer.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/screens/GKMainLayer.h"
#include "game/screens/GKPrizeLayer.h"
#include "game/screens/LevelSelectRules.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/SelectGKSprite.h"
#include "game/screens/SelectXGKSprite.h"
#include "game/screens/UnLockLayer.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {
User* profile() {
    return GameGlobal::getInstance()->user;
}

/// Sets chapter `chapter`'s chapter values in all its records.
void setChapter(int chapter, int state, int price, int firstOn) {
    // `chapter` counts from zero while the keys count from one, so 0 edits the list under "1".
    // Only 0 to 2 have a key. The records are taken by reference because the layer reads the
    // shared profile.
    for (GkInfo& g : profile()->chapterStages[LevelSelectRules::chapterKey(chapter)]) {
        g.setState(state);
        g.setUnlock_coin(price);
        g.setFirst_on(firstOn);
    }
}

// Looks at the running scene's direct children only, so a layer nested deeper is not found. With
// no running scene the answer is false.
template <typename T>
bool runningHolds() {
    eng::Scene* s = eng::Director::getInstance()->getRunningScene();
    if (!s) return false;
    for (eng::Node* child : s->getChildren())
        if (dynamic_cast<T*>(child)) return true;
    return false;
}

// Starts each test with chapter one open, chapter two locked at 60 and chapter three locked at 90.
// The layer is not made in SetUp: tests first adjust the profile or the chosen chapter and then
// call build().
class GKMainLayerTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be checked again
        // here.
        if (IsSkipped()) return;
        setChapter(0, 1, 0, 1);
        setChapter(1, 0, 60, 0);
        setChapter(2, 0, 90, 0);
        // These are static and keep their values between tests. A chapter left over from an
        // earlier test would make the layer open on its stages instead of the carousel.
        GkInfo::currentDGk = -1;
        GkInfo::currentXGK = -1;
    }
    // Call it once the profile is arranged. It fills `layer` and `w`, which swipe, tapMiddle and
    // x() depend on.
    void build() {
        runScene(GKMainLayer::createScene());
        layer = GKMainLayer::MyThis;
        ASSERT_NE(layer, nullptr);
        w = eng::Director::getInstance()->getWinSize();
    }
    /// A drag by `dx` at height `y` (the cards' middle by default), the
    /// finger moving all the way before it lifts.
    void swipe(float dx, float y = -1) {
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        // A negative `y` stands for the middle of the window. The drag starts at the horizontal
        // centre, so a short one ends close to the middle card.
        const eng::Vec2 from(w.width / 2, y < 0 ? w.height / 2 : y);
        d->dispatchTouchBegan(1, from);
        d->dispatchTouchMoved(1, {from.x + dx / 2, from.y});
        d->dispatchTouchMoved(1, {from.x + dx, from.y});
        d->dispatchTouchEnded(1, {from.x + dx, from.y});
        // Twenty frames let the cards come to rest before positions are compared.
        step(20);
    }
    void tapMiddle() {
        tap({w.width / 2, w.height / 2});
        step(10);
    }
    // The index names the card, not its place on screen: card 0 stays chapter one wherever the
    // carousel has turned.
    float x(int card) const { return layer->getCard(card)->getPositionX(); }
    std::string page() const { return ScreenWidgets::getText(layer->getPageLabel()); }

    GKMainLayer* layer = nullptr;
    eng::Size w;
};
}  // namespace

// The cards stand w/2 - 30 apart. With a width of 1280 that is 610, which puts card 0 at 640, card
// 1 at 1250 and card 2 at 1860, while card 3 wraps round to the left at 30.
TEST_F(GKMainLayerTest, TheCarouselStartsWithChapterOneInTheMiddle) {
    build();
    EXPECT_EQ(layer->getMode(), 1);
    EXPECT_EQ(layer->getMiddleCard(), layer->getCard(0));
    EXPECT_FLOAT_EQ(x(0), w.width / 2);
    EXPECT_FLOAT_EQ(x(1), w.width - 30);
    EXPECT_FLOAT_EQ(x(2), 1.5f * w.width - 60);
    EXPECT_FLOAT_EQ(x(3), 30);
    EXPECT_FLOAT_EQ(layer->getCard(0)->getScaleX(), SelectGKSprite::kLarge);
    for (int t : {1, 2, 3}) EXPECT_FLOAT_EQ(layer->getCard(t)->getScaleX(), SelectGKSprite::kSmall);
    EXPECT_EQ(page(), "1/4");
    EXPECT_FALSE(layer->getCard(0)->isLock());
    EXPECT_TRUE(layer->getCard(1)->isLock());
    EXPECT_TRUE(layer->getCard(1)->getLockSprite()->isVisible());
    EXPECT_TRUE(layer->getCard(2)->isLock());
    // Coming soon is a state of its own: the fourth card has that flag and does not count as
    // locked.
    EXPECT_TRUE(layer->getCard(3)->getQidai());
    EXPECT_FALSE(layer->getCard(3)->isLock());
}

TEST_F(GKMainLayerTest, FortyPointsIsASwipeThirtyNineATap) {
    build();
    // Exactly at the threshold: 40 points already turn the carousel by one card, and the old
    // middle card moves to the left edge position at 30.
    swipe(-40);
    EXPECT_EQ(layer->getMiddleCard(), layer->getCard(1)) << "a swipe left brings chapter two";
    EXPECT_FLOAT_EQ(x(1), w.width / 2);
    EXPECT_FLOAT_EQ(x(0), 30);
    EXPECT_FLOAT_EQ(layer->getCard(1)->getScaleX(), SelectGKSprite::kLarge);
    EXPECT_EQ(page(), "2/4");

    swipe(39, 100);  // below the cards: nothing rotates, the cards go back
    EXPECT_EQ(layer->getMiddleCard(), layer->getCard(1));
    EXPECT_NEAR(x(1), w.width / 2, 0.01);
    EXPECT_NEAR(x(2), w.width - 30, 0.01);
    EXPECT_EQ(page(), "2/4");
    // At card height a 39 point drag would count as a tap, and chapter two is locked, so the offer
    // would open. Its staying hidden shows that the height matters too.
    EXPECT_FALSE(layer->getUnlockLayer()->isVisible()) << "the drag ended off the card's centre";
}

TEST_F(GKMainLayerTest, SwipingRightShowsTheComingSoonCardWhichIgnoresTaps) {
    build();
    // The carousel is a ring: turning back from card 0 brings in card 3, and card 0 takes the
    // place on the right.
    swipe(120);
    EXPECT_EQ(layer->getMiddleCard(), layer->getCard(3));
    EXPECT_FLOAT_EQ(x(3), w.width / 2);
    EXPECT_FLOAT_EQ(x(0), w.width - 30);
    EXPECT_EQ(page(), "4/4");
    // The tap must leave no trace: still the carousel, no offer and no chapter chosen.
    tapMiddle();
    EXPECT_EQ(layer->getMode(), 1);
    EXPECT_FALSE(layer->getUnlockLayer()->isVisible());
    EXPECT_EQ(GkInfo::currentDGk, -1);
}

TEST_F(GKMainLayerTest, TappingAnOpenChapterShowsItsStagesAndAStageStartsTheReadyLoading) {
    auto& stages = profile()->chapterStages["1"];
    // Every stage is closed first, so the third one is locked whatever the profile held before.
    // Stages one and two are then opened with three stars and one star.
    for (GkInfo& g : stages) g.setIsOn(0);
    stages[0].setIsOn(1);
    stages[0].setLevel(3);
    stages[1].setIsOn(1);
    stages[1].setLevel(1);
    build();
    tapMiddle();
    EXPECT_EQ(layer->getMode(), 0);
    EXPECT_EQ(GkInfo::currentDGk, 0);
    // The cards are hidden, not removed, so they can be shown again on the way back.
    for (int t = 0; t < 4; ++t) EXPECT_FALSE(layer->getCard(t)->isVisible());
    EXPECT_FALSE(layer->getChildByTag(GKMainLayer::kIndicatorTag)->isVisible());
    EXPECT_TRUE(layer->getChildByTag(GKMainLayer::kStarIndicatorTag)->isVisible());

    int visible = 0;
    // Six buttons exist in the stage view whatever the chapter; a chapter with five stages hides
    // the last one.
    for (int i = 0; i < 6; ++i) visible += layer->getStageButton(i)->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 5) << "chapter one offers five stages";
    SelectXGKSprite* first = layer->getStageButton(0);
    EXPECT_EQ(first->getNumber(), 1);
    EXPECT_EQ(ScreenWidgets::getText(first->getNameLabel()), "1");
    EXPECT_FALSE(first->isLock());
    EXPECT_EQ(first->getXingNum(), 3);
    EXPECT_EQ(layer->getStageButton(1)->getXingNum(), 1);
    // One star earned means star 0 is shown and star 1 is not, so stars fill from index 0.
    EXPECT_TRUE(layer->getStageButton(1)->getStar(0)->isVisible());
    EXPECT_FALSE(layer->getStageButton(1)->getStar(1)->isVisible());
    EXPECT_TRUE(layer->getStageButton(2)->isLock());
    EXPECT_TRUE(layer->getStageButton(2)->getLockSprite()->isVisible());

    tapNode(layer->getStageButton(2));
    step(2);
    EXPECT_EQ(GkInfo::currentXGK, -1) << "a locked stage does nothing";
    EXPECT_TRUE(runningHolds<GKMainLayer>());

    tapNode(layer->getStageButton(1));
    // The two choices count differently: the chapter is kept from zero, so chapter one is 0, while
    // the stage is kept from one, so button 1 gives 2.
    EXPECT_EQ(GkInfo::currentDGk, 0);
    EXPECT_EQ(GkInfo::currentXGK, 2);
    // The frames let the scene change take effect before the running scene is looked at.
    step(2);
    EXPECT_TRUE(runningHolds<LoadReadyLayer>());
}

TEST_F(GKMainLayerTest, EnteringWithAChapterOpensItsStageView) {
    // Mode 0 is the stage view and mode 1 the carousel. Chapters 0 to 2 open their stages, with
    // five buttons for the first and six for the others; -1 and the coming-soon chapter 3 fall
    // back to the carousel.
    struct Case {
        int chapter;
        int mode;
        int buttons;
    };
    for (const Case c :
         {Case{1, 0, 6}, Case{2, 0, 6}, Case{0, 0, 5}, Case{-1, 1, 0}, Case{3, 1, 0}}) {
        // Must be set before create(), which settles the opening mode. No scene is needed, as the
        // mode and buttons are read straight from the new layer.
        GkInfo::currentDGk = c.chapter;
        GKMainLayer* l = GKMainLayer::create();
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getMode(), c.mode) << "chapter " << c.chapter;
        int visible = 0;
        // Entering on the carousel may leave no stage buttons at all, so a null one counts as not
        // visible.
        for (int i = 0; i < 6; ++i)
            if (SelectXGKSprite* b = l->getStageButton(i)) visible += b->isVisible() ? 1 : 0;
        EXPECT_EQ(visible, c.buttons) << "chapter " << c.chapter;
    }
}

TEST_F(GKMainLayerTest, BackLeavesTheStagesThenTheLevelSelect) {
    GkInfo::currentDGk = 1;
    build();
    // One back button serves both views, so the same node is tapped twice: the first tap closes
    // the stages, the second leaves the screen.
    eng::Node* back = layer->getMenu()->getChildByTag(GKMainLayer::kBackTag);
    tapNode(back);
    EXPECT_EQ(layer->getMode(), 1);
    // Unlike the cards, the stage menu is dropped on leaving, so pointers to its buttons must not
    // be kept across this step.
    EXPECT_EQ(layer->getStageMenu(), nullptr);
    EXPECT_TRUE(layer->getCard(0)->isVisible());
    EXPECT_TRUE(layer->getChildByTag(GKMainLayer::kIndicatorTag)->isVisible());
    EXPECT_FALSE(layer->getChildByTag(GKMainLayer::kStarIndicatorTag)->isVisible());
    step(2);
    EXPECT_TRUE(runningHolds<GKMainLayer>());
    tapNode(back);
    step(2);
    EXPECT_TRUE(runningHolds<LoadMainLayer>());
}

TEST_F(GKMainLayerTest, ChapterThreeWhileTwoIsLockedOffersTwoAndUnlockSendsIt) {
    build();
    // Two swipes at the threshold bring card 0, then 1, then 2 to the middle.
    swipe(-40);
    swipe(-40);
    ASSERT_EQ(layer->getMiddleCard(), layer->getCard(2));
    tapMiddle();
    EXPECT_EQ(layer->getMiddleCard(), layer->getCard(1)) << "chapter two rotates in first";
    EXPECT_EQ(page(), "2/4");
    UnLockLayer* unlock = layer->getUnlockLayer();
    ASSERT_TRUE(unlock->isVisible());
    // The offer is for index 1 although card 2 was tapped, because chapters have to be unlocked in
    // order.
    EXPECT_EQ(unlock->getCurrentGK(), 1);
    EXPECT_EQ(ScreenWidgets::getText(unlock->getPriceLabel()), "60");
    // Kept to show that pressing unlock takes nothing from the local balance while the reply is
    // pending.
    const int diamonds = profile()->getCoin();

    tapNode(unlock->getMenu()->getChildByTag(UnLockLayer::kUnlockTag));
    EXPECT_FALSE(unlock->isVisible());
    const auto requests = waitForRequests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].second, Endpoint::kUnlockCheckpoint);
    // The request names the chapter as a word, so index 1 is sent as "two".
    EXPECT_NE(requests[0].first.find("bigCheck=two"), std::string::npos) << requests[0].first;
    EXPECT_EQ(profile()->getCoin(), diamonds) << "the server decides the price";

    // The reply: chapter two is open, with its reward.
    setChapter(1, 1, 60, 0);
    // Profile first, notification second: the layer's handler reads the new state and the reward
    // amount when the notification arrives.
    profile()->setPrizeGkCoin(30);
    eng::NotificationCenter::getInstance()->postNotification(NetNotify::kUnlockDGK);
    EXPECT_FALSE(layer->getCard(1)->isLock());
    GKPrizeLayer* prize = layer->getPrizeLayer();
    EXPECT_TRUE(prize->isVisible());
    EXPECT_EQ(ScreenWidgets::getText(prize->getAmountLabel()), "30");
    EXPECT_EQ(prize->getHero(), nullptr) << "chapter two's reward is the amount only";
    EXPECT_FALSE(layer->isInputOpen()) << "the reward gates the level select";
    // The handler is called directly, without a tap, to close the reward and give input back to
    // the level select.
    prize->rankPrize_menu(nullptr);
    EXPECT_FALSE(prize->isVisible());
    EXPECT_TRUE(layer->isInputOpen());
}

TEST_F(GKMainLayerTest, CancelForgetsTheOfferAndARefusalChangesNothing) {
    // With chapter two already open, tapping chapter three offers it directly at 90 and no card
    // rotates in.
    setChapter(1, 1, 0, 1);
    build();
    swipe(-40);
    swipe(-40);
    tapMiddle();
    UnLockLayer* unlock = layer->getUnlockLayer();
    ASSERT_TRUE(unlock->isVisible());
    EXPECT_EQ(unlock->getCurrentGK(), 2) << "chapter two is open: chapter three is offered";
    EXPECT_EQ(ScreenWidgets::getText(unlock->getPriceLabel()), "90");
    tapNode(unlock->getMenu()->getChildByTag(UnLockLayer::kCancelTag));
    EXPECT_FALSE(unlock->isVisible());
    // -1 means no offer is pending, so a later unlock notification cannot be taken for the
    // cancelled chapter.
    EXPECT_EQ(unlock->getCurrentGK(), -1);

    // The server refuses (40 diamonds, the unlock costs 60): the card stays
    // locked and the player hears why.
    GameGlobal::getInstance()->net->handleReply(Endpoint::kUnlockCheckpoint, 200,
                                                R"({"ret":4,"desc":"钻石不足","data":{}})");
    // The reply is handed straight to the net object. Its status is 200, so the refusal lies in
    // the non-zero `ret`, and `desc` is the text the player sees.
    EXPECT_TRUE(layer->getCard(2)->isLock());
    EXPECT_EQ(platform.messages, std::vector<std::string>{"提示|钻石不足"});
}

TEST_F(GKMainLayerTest, AnUnlockShowsTheDiamondsItGranted) {
    setChapter(1, 1, 0, 1);
    build();
    // Takes the place of tapping through the offer: the unlock handler needs to know which chapter
    // the notification is about.
    layer->getUnlockLayer()->setCurrentGK(2);
    profile()->setPrizeGkCoin(50);
    eng::NotificationCenter::getInstance()->postNotification(NetNotify::kUnlockDGK);
    GKPrizeLayer* prize = layer->getPrizeLayer();
    ASSERT_TRUE(prize->isVisible());
    EXPECT_EQ(ScreenWidgets::getText(prize->getAmountLabel()), "50");
    EXPECT_EQ(prize->getHero(), nullptr) << "an unlock grants no hero";
    EXPECT_FALSE(layer->getCard(2)->isLock());
}

TEST_F(GKMainLayerTest, PopupsSilenceTheLevelSelect) {
    build();
    auto* nc = eng::NotificationCenter::getInstance();
    nc->postNotification(ScreenNotifications::kCloseTouch);
    EXPECT_FALSE(layer->getMenu()->isEnabled());
    // Twice the distance a swipe needs, so only the silencing can explain why the carousel stays
    // put. The same drag works once touch is started again.
    swipe(-80);
    EXPECT_EQ(layer->getMiddleCard(), layer->getCard(0)) << "no swipe while silenced";
    nc->postNotification(ScreenNotifications::kStartTouch);
    EXPECT_TRUE(layer->isInputOpen());
    swipe(-80);
    EXPECT_EQ(layer->getMiddleCard(), layer->getCard(1));
}
