/*
 * Runs level selection as two views on one layer: a ring of chapter cards to drag and turn, and a
 * grid of stage buttons. A tap on an unlocked middle card goes through onTouchEnded() to
 * select_GK(), which hides the cards and builds the grid; the back button returns through
 * showCardView(), or leaves when the cards are up. mode (1 cards, 0 stages) and the cards'
 * visibility must change together. A locked card leads to unlockLayer, and unlockGK() opens it on
 * a notification. GkInfo::currentDGk and currentXGK hold the chosen chapter and stage.
 */
#include "game/screens/GKMainLayer.h"

#include <cmath>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/GkInfo.h"
#include "game/data/User.h"
#include "game/entry/LoadReadyLayer.h"
#include "game/entry/LoadTargets.h"
#include "game/net/NetNames.h"
#include "game/screens/GKPrizeLayer.h"
#include "game/screens/LevelRoleAssets.h"
#include "game/screens/LevelSelectRules.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/SelectGKSprite.h"
#include "game/screens/SelectXGKSprite.h"
#include "game/screens/UnLockLayer.h"

namespace {
// May be null: the callers hand it to LevelSelectRules as it is and check it before reading from
// it themselves. It is looked up at each use and not kept.
User* profile() {
    return GameGlobal::getInstance()->user;
}
}  // namespace

eng::Scene* GKMainLayer::createScene() {
    eng::Scene* scene = eng::Scene::create();
    GKMainLayer* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

GKMainLayer* GKMainLayer::create() {
    return eng::createWith<GKMainLayer>();
}

GKMainLayer::~GKMainLayer() = default;

bool GKMainLayer::init() {
    setScreenName(ScreenNames::kLevelSelect);
    if (!eng::Layer::init()) return false;
    using namespace LevelRoleAssets;
    const eng::Size w = eng::Director::getInstance()->getWinSize();

    // unlockGK() uses this layer without a null check, which holds because init() fails when it
    // cannot be made. The same goes for unlockLayer below.
    prizeLayer = GKPrizeLayer::create();
    if (!prizeLayer) return false;
    addChild(prizeLayer, kPrizeZ);
    ScreenWidgets::loadAtlas(kGkAtlas);
    ScreenWidgets::loadAtlas(kPublicAtlas);

    eng::Sprite* bg = ScreenWidgets::image(kBackground);
    bg->setPosition(w.width / 2, w.height / 2);
    addChild(bg, kBackgroundZ);
    eng::Sprite* frame = ScreenWidgets::image(kFrame);
    frame->setPosition(w.width / 2, w.height / 2);
    addChild(frame, kFrameZ);

    buildCards();

    title = ScreenWidgets::image(kTitleCards);
    title->setPosition(w.width / 2, w.height - title->getContentSize().height / 2);
    addChild(title, kTitleZ, kTitleTag);
    buildIndicators();
    buildDecorations();

    auto* touches = eng::EventListenerTouchOneByOne::create();
    if (!touches) return false;
    touches->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return onTouchBegan(t); };
    touches->onTouchMoved = [this](eng::Touch* t, eng::Event*) { onTouchMoved(t); };
    touches->onTouchEnded = [this](eng::Touch* t, eng::Event*) { onTouchEnded(t); };
    listener.reset(touches);

    eng::MenuItemSprite* back = ScreenWidgets::button(kBack, kBackPressed, kBackPressed,
                                                      [this](eng::Ref* s) { GKMain_menu(s); });
    back->setTag(kBackTag);
    const eng::Size b = back->getContentSize();
    back->setPosition(b.width / 2 + 5, w.height - b.height / 2 - 10);
    // The stage buttons get a menu of their own, so select_GK() and showCardView() can throw that
    // one away and keep the back button.
    menu = eng::Menu::create(back, nullptr);
    menu->setPosition(0, 0);
    addChild(menu, kMenuZ, kMenuTag);

    unlockLayer = UnLockLayer::create();
    if (!unlockLayer) return false;
    addChild(unlockLayer, kUnlockZ);

    observers.add(NetNotify::kUnlockDGK, [this](eng::Ref* o) { unlockGK(o); });
    observers.add(ScreenNotifications::kCloseTouch, [this](eng::Ref* o) { c_Touch(o); });
    observers.add(ScreenNotifications::kStartTouch, [this](eng::Ref* o) { s_Touch(o); });

    // Comes last because select_GK() needs the title, the cards and the indicators. A chapter from
    // 0 to 2 opens its grid at once; another value, such as -1, leaves the cards showing.
    if (GkInfo::currentDGk >= 0 && GkInfo::currentDGk <= 2) select_GK(GkInfo::currentDGk);
    return true;
}

void GKMainLayer::buildCards() {
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    // One card in the middle, its neighbours 30 from the edges and the fourth off screen to the
    // right: a width of 800 gives 30, 400, 770 and 1140.
    const float xs[LevelSelectRules::kCards] = {30.f, w.width / 2, w.width - 30.f,
                                                1.5f * w.width - 60.f};
    User* u = profile();
    for (int t = 0; t < LevelSelectRules::kCards; ++t) {
        SelectGKSprite* card =
            SelectGKSprite::create(ScreenWidgets::format(LevelRoleAssets::kCard, t + 1));
        cards[t] = card;
        addChild(card, kCardZ, t);
        card->setMGk(t);
        card->setPosition(xs[t], w.height / 2);
        // Card 1 stands in the middle slot, so it starts checked and at full size; the turn at the
        // end brings card 0 there.
        if (t == 1) {
            card->setCheck(true);
        } else {
            card->setScale(kSideScale);
        }
        // Both points are copied from the position, so the position has to be set first.
        card->setStartPoint(card->getPosition());
        card->setCurrentPoint(card->getPosition());
        if (t == LevelSelectRules::kComingSoonCard) {
            card->setQidai(true);
        } else {
            card->setLock(!LevelSelectRules::isChapterUnlocked(u, t));
        }
    }
    for (int t = 0; t < LevelSelectRules::kCards; ++t) {
        // Closes the ring, which has to be done before the first turn. Adding kCards - 1 steps
        // back without going negative: with four cards, card 0 gets (0 + 3) % 4 = 3 as its
        // predecessor.
        cards[t]->setNextSprite(cards[(t + 1) % LevelSelectRules::kCards]);
        cards[t]->setpreSprite(
            cards[(t + LevelSelectRules::kCards - 1) % LevelSelectRules::kCards]);
    }
    // Chapter one in the middle, the coming-soon card on its left.
    cards[1]->right_crile(LevelSelectRules::kCards, true);
}

// Returns the picture and hands the digits back through `label`, so the caller can add to the one
// and rewrite the other. Both indicators stand in the same place, so only one may be visible;
// select_GK() and showCardView() swap them.
eng::Sprite* GKMainLayer::buildIndicator(int tag, eng::Node*& label) {
    using namespace LevelRoleAssets;
    eng::Sprite* indicator = ScreenWidgets::image(kIndicator);
    const eng::Size s = indicator->getContentSize();
    indicator->setPosition(eng::Director::getInstance()->getWinSize().width / 2, s.height / 1.5f);
    addChild(indicator, kTitleZ, tag);
    label = ScreenWidgets::digits(LevelSelectRules::pageText(0), kIndicatorFont, kIndicatorFontW,
                                  kIndicatorFontH);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(s.width / 2, s.height / 2 + 5);
    indicator->addChild(label, 11);
    // The character map has no slash: a picture of one covers the label's centre.
    eng::Sprite* slash = ScreenWidgets::image(kSlash);
    // Worked out once, from the size of the text for page 0; later texts of the same length keep
    // the slash in the middle.
    const eng::Size l = label->getContentSize();
    slash->setPosition(l.width / 2 + 1, l.height / 2 - 1);
    label->addChild(slash);
    return indicator;
}

void GKMainLayer::buildIndicators() {
    buildIndicator(kIndicatorTag, pageLabel);
    eng::Sprite* second = buildIndicator(kStarIndicatorTag, starPageLabel);
    eng::Sprite* star = ScreenWidgets::image(LevelRoleAssets::kStar);
    const eng::Size s = second->getContentSize();
    star->setPosition(s.width - 5, s.height / 2 + 5);
    second->addChild(star);
    second->setVisible(false);
}

// None of these pictures is tagged or kept in a field, as no other method here needs them. They
// are layered by z: stars 1, moon 2, tree 3, corners 7.
void GKMainLayer::buildDecorations() {
    using namespace LevelRoleAssets;
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    eng::Sprite* right = ScreenWidgets::image(kCorner);
    const eng::Size c = right->getContentSize();
    right->setPosition(w.width - c.width / 2, c.height / 2);
    addChild(right, 7);
    eng::Sprite* left = ScreenWidgets::image(kCorner);
    left->setFlippedX(true);
    left->setPosition(c.width / 2, c.height / 2);
    addChild(left, 7);
    const eng::Vec2 stars[] = {{w.width * 0.12f, w.height * 0.85f},
                               {w.width * 0.3f, w.height * 0.93f},
                               {w.width * 0.72f, w.height * 0.9f},
                               {w.width * 0.9f, w.height * 0.8f}};
    for (const eng::Vec2& p : stars) {
        eng::Sprite* star = ScreenWidgets::image(kSmallStar);
        star->setPosition(p);
        addChild(star, 1);
    }
    eng::Sprite* moon = ScreenWidgets::image(kMoon);
    moon->setPosition(w.width - moon->getContentSize().width,
                      w.height - moon->getContentSize().height);
    addChild(moon, 2);
    eng::Sprite* tree = ScreenWidgets::image(kTree);
    // The tree's foot is half a corner's height up, where the left corner picture is drawn over
    // it.
    tree->setPosition(tree->getContentSize().width / 2,
                      tree->getContentSize().height / 2 + c.height / 2);
    addChild(tree, 3);
}

SelectGKSprite* GKMainLayer::getCard(int tag) const {
    return tag >= 0 && tag < LevelSelectRules::kCards ? cards[tag] : nullptr;
}

// The check flag marks the middle card and moves with a turn. Null when no card has it, which the
// callers test for.
SelectGKSprite* GKMainLayer::getMiddleCard() const {
    for (SelectGKSprite* c : cards)
        if (c && c->getCheck()) return c;
    return nullptr;
}

eng::Menu* GKMainLayer::getStageMenu() const {
    return getChildByTag<eng::Menu*>(kStageMenuTag);
}

// Null in the card view, where there is no stage menu. A button hidden for lying past the
// chapter's stage count is still returned.
SelectXGKSprite* GKMainLayer::getStageButton(int i) const {
    eng::Menu* stages = getStageMenu();
    return stages ? stages->getChildByTag<SelectXGKSprite*>(kFirstStageTag + i) : nullptr;
}

bool GKMainLayer::isInputOpen() const {
    return listener.isEnabled() && menu->isEnabled();
}

void GKMainLayer::changeGKNum(int index) {
    ScreenWidgets::setText(pageLabel, LevelSelectRules::pageText(index));
}

// --- touches ---------------------------------------------------------------------------

bool GKMainLayer::onTouchBegan(eng::Touch* touch) {
    // startPoint stays put and gives the whole drag's length at the end, while lastPoint follows
    // the finger. Returning true claims the touch; without that its moves and its end would not
    // arrive.
    startPoint = touch->getLocation();
    lastPoint = startPoint;
    return true;
}

void GKMainLayer::onTouchMoved(eng::Touch* touch) {
    const eng::Vec2 at = touch->getLocation();
    // The step since the last move, not since the start: a finger going from 100 to 104 to 110
    // moves the cards by 4, then by 6.
    const float dx = at.x - lastPoint.x;
    for (SelectGKSprite* card : cards) {
        if (!card->isVisible()) return;  // the stage view: dragging does nothing
        card->setPositionX(card->getPositionX() + dx);
    }
    lastPoint = at;
}

void GKMainLayer::onTouchEnded(eng::Touch* touch) {
    const eng::Vec2 at = touch->getLocation();
    const float d = at.x - startPoint.x;
    const bool swipe =
        d <= -LevelSelectRules::kSwipeDistance || d >= LevelSelectRules::kSwipeDistance;
    for (int t = 0; t < LevelSelectRules::kCards; ++t) {
        SelectGKSprite* card = cards[t];
        if (!card->isVisible()) return;
        if (swipe) {
            if (!card->getCheck()) continue;
            if (d > 0) {
                card->right_crile(LevelSelectRules::kCards, false);
            } else {
                card->left_crile(LevelSelectRules::kCards, false);
            }
            if (SelectGKSprite* middle = getMiddleCard()) changeGKNum(middle->getMGk());
            // The turn gives the check to another card; without this return the loop could reach
            // that card and turn the ring again.
            return;
        }
        // The bounding box is in this layer's space and the touch in world space, hence the
        // conversion.
        if (card->getCheck() && card->getBoundingBox().containsPoint(convertToNodeSpace(at))) {
            if (card->getQidai()) return;
            if (!card->isLock()) {
                GkInfo::currentDGk = card->getMGk();
                select_GK(card->getMGk());
                // select_GK() has hidden the cards, so the next pass ends at the visibility test
                // and no card is nudged.
                continue;
            }
            offerUnlock(card);
            card->left_reg(d / 4, LevelSelectRules::kCards);
            return;
        }
        // Each tag that gets here nudges all four cards back by a quarter of
        // the drag, so a tap on nothing leaves them where they were.
        card->left_reg(d / 4, LevelSelectRules::kCards);
    }
}

// Chapters count from 0 here. With card 2 tapped while card 1 is locked, the pop-up opens for
// chapter 1; once card 1 is open, it opens for 2. unlockGK() reads the number back from
// unlockLayer, so what is stored here decides which card gets unlocked. It is set before
// init_coin() and before the pop-up shows.
void GKMainLayer::offerUnlock(SelectGKSprite* card) {
    int chapter = card->getMGk();
    if (chapter == 2 && cards[1]->isLock()) {
        // Chapter three needs chapter two first: bring it into the middle.
        card->right_crile(LevelSelectRules::kCards, false);
        if (SelectGKSprite* middle = getMiddleCard()) changeGKNum(middle->getMGk());
        chapter = 1;
    }
    unlockLayer->setCurrentGK(chapter);
    unlockLayer->init_coin();
    unlockLayer->setVisible(true);
}

// --- stage view -------------------------------------------------------------------------

void GKMainLayer::select_GK(int index) {
    using namespace LevelRoleAssets;
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    ScreenWidgets::show(title, kTitleStages);
    if (eng::Node* n = getChildByTag(kIndicatorTag)) n->setVisible(false);
    if (eng::Node* n = getChildByTag(kStarIndicatorTag)) n->setVisible(true);
    mode = 0;
    for (SelectGKSprite* card : cards) card->setVisible(false);

    // Drops the grid of an earlier call, so that the tag stands for one menu.
    removeChildByTag(kStageMenuTag);
    eng::Menu* stages = eng::Menu::create();
    stages->setPosition(0, 0);
    addChild(stages, kMenuZ, kStageMenuTag);
    User* u = profile();
    for (int i = 0; i < LevelSelectRules::kStageButtons; ++i) {
        // Three to a row: button 4 is row 1, column 1. Buttons 100 wide on a width of 800 put the
        // columns at 270, 400 and 530, even about the middle.
        const int j = i / 3;
        const int k = i % 3;
        SelectXGKSprite* button = SelectXGKSprite::create([this](eng::Ref* s) { GKMain_menu(s); });
        const eng::Size s = button->getContentSize();
        button->setPosition(w.width / 2 - s.width - 30 + k * (s.width + 30),
                            w.height / 2 + s.height / 2 - j * s.height);
        button->setTag(kFirstStageTag + i);
        button->setGKName(i + 1);
        stages->addChild(button);
        const GkInfo* r =
            LevelSelectRules::record(u, index, LevelSelectRules::stageRecordIndex(index, i));
        // A missing record counts as locked, just like one that is not on; stars are shown only
        // for an open stage.
        if (r && r->getIsOn() != 0) {
            button->setLock(false);
            button->showXing(r->getLevel());
        } else {
            button->setLock(true);
        }
        if (i >= LevelSelectRules::stageCount(index)) button->setVisible(false);

        for (int n = 0; n < SelectXGKSprite::kStars; ++n) {
            eng::Sprite* star = button->getStar(n);
            const eng::Size st = star->getContentSize();
            // For a button 100 wide and stars 24 wide, x comes to 32, 50 and 72: the step is 24 /
            // 1.2 = 20, and the middle star is shifted 2 to the left and 2 down.
            const float x = s.width / 2 - st.width + (n == 1 ? 4.f : 6.f) + n * st.width / 1.2f;
            star->setPosition(x, n == 1 ? st.height - 3 : st.height - 1);
        }
    }
}

// Undoes select_GK(). The cards come back where they stood, since only their visibility was
// changed. The back button that leads here belongs to the other menu, so removing the stage menu
// does not destroy the button whose handler is running.
void GKMainLayer::showCardView() {
    removeChildByTag(kStageMenuTag);
    mode = 1;
    for (SelectGKSprite* card : cards) card->setVisible(true);
    if (eng::Node* n = getChildByTag(kIndicatorTag)) n->setVisible(true);
    if (eng::Node* n = getChildByTag(kStarIndicatorTag)) n->setVisible(false);
    ScreenWidgets::show(title, LevelRoleAssets::kTitleCards);
}

void GKMainLayer::GKMain_menu(eng::Ref* sender) {
    ScreenSound::press();
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    eng::logDebug("GKMainLayer::GKMain_menu item->tag=%d", item->getTag());
    if (item->getTag() == kBackTag) {
        if (mode == 1) {
            LoadTargets::goToMainLoading();
        } else {
            showCardView();
        }
        return;
    }
    auto* stage = dynamic_cast<SelectXGKSprite*>(item);
    if (!stage || stage->isLock()) return;
    // Stored before the next scene is created, so that it is already there to be read. The chapter
    // in currentDGk was set before the grid was opened.
    GkInfo::currentXGK = stage->getNumber();
    LoadTargets::replaceWith(LoadReadyLayer::createScene(), "the ready loading screen");
}

// --- notifications ----------------------------------------------------------------------

void GKMainLayer::unlockGK(eng::Ref* /*sender*/) {
    SelectGKSprite* card = getCard(unlockLayer->getCurrentGK());
    if (!card) return;
    card->setLock(false);
    User* u = profile();
    // A negative kind means there is no prize to show. The card is unlocked above in either case,
    // even without a profile.
    const int kind = LevelSelectRules::unlockPrizeKind(u, card->getMGk());
    if (kind >= 0 && u) prizeLayer->toast(kind, u->getPrizeGkCoin());
}

// Switches card dragging and the back button off together; s_Touch() switches the same pair on,
// and isInputOpen() asks for both.
void GKMainLayer::c_Touch(eng::Ref* /*sender*/) {
    listener.setEnabled(false);
    menu->setEnabled(false);
}

void GKMainLayer::s_Touch(eng::Ref* /*sender*/) {
    listener.setEnabled(true);
    menu->setEnabled(true);
}

void GKMainLayer::onEnter() {
    eng::Layer::onEnter();
    listener.attach(this);
    observers.attach(this);
    // This screen's own pictures are in use by now and stay; textures that nothing holds any more
    // are let go.
    eng::TextureCache::getInstance()->removeUnusedTextures();
}

// Takes things down in the reverse order of onEnter(), so neither touches nor notifications arrive
// once the layer has left the stage.
void GKMainLayer::onExit() {
    observers.detach(this);
    listener.detach();
    eng::Layer::onExit();
}
