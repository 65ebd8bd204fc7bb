#pragma once
// The level select: a scene of its own. The card view shows a carousel of
// four chapter cards (SelectGKSprite, tags 0 to 3; card 3 is coming soon)
// that the player swipes; tapping the middle card opens its stage view
// (select_GK) or, when the chapter is locked, the unlock offer. The stage
// view shows five (chapter 0) or six stage buttons (SelectXGKSprite, tags
// 8 to 13) with their stars; pressing an open one starts the run of that
// stage through the ready loading screen.
//
// What the level select hands to the run is GkInfo::currentDGk (chapter 0
// to 2) and GkInfo::currentXGK (stage number from 1). Entering with
// currentDGk 0 to 2 opens that chapter's stage view at once.
//
// Back (tag 6): in the stage view back to the cards, in the card view to the
// main-menu loading screen.
//
// Observed while on the stage: "unlockDGK" (the offered card's lock goes and
// its reward shows), "closeTouch" / "startTouch" (its touch listener and its
// back-button menu, tag 16, off and on).

#include <string>

#include "engine/scene/Scene.h"
#include "game/core/LiveInstance.h"
#include "game/screens/ScreenListener.h"
#include "game/screens/ScreenObservers.h"

namespace eng {
class Menu;
class Ref;
class Sprite;
class Touch;
}  // namespace eng

class GKPrizeLayer;
class SelectGKSprite;
class SelectXGKSprite;
class UnLockLayer;

class GKMainLayer : public eng::Layer, public LiveInstance<GKMainLayer> {
public:
    static constexpr int kBackgroundZ = -2;
    static constexpr int kFrameZ = 10;
    static constexpr int kCardZ = 8;
    static constexpr int kTitleTag = 5;
    static constexpr int kTitleZ = 12;
    static constexpr int kBackTag = 6;
    static constexpr int kStageMenuTag = 7;
    static constexpr int kFirstStageTag = 8;
    static constexpr int kIndicatorTag = 14;
    static constexpr int kStarIndicatorTag = 15;
    static constexpr int kMenuTag = 16;
    static constexpr int kMenuZ = 100;
    static constexpr int kUnlockZ = 300;
    static constexpr int kPrizeZ = 1000;
    static constexpr float kSideScale = 0.9f;

    /// A new scene holding a new level select.
    static eng::Scene* createScene();
    static GKMainLayer* create();
    bool init() override;
    ~GKMainLayer() override;

    /// Switches to the stage view of chapter `index` (0 to 2).
    void select_GK(int index);
    /// The page label shows "%d/4" with index + 1.
    void changeGKNum(int index);
    /// Back button (tag 6) and stage buttons (tags 8 to 13).
    void GKMain_menu(eng::Ref* sender);
    /// "unlockDGK".
    void unlockGK(eng::Ref* sender);
    /// "closeTouch" / "startTouch".
    void c_Touch(eng::Ref* sender);
    void s_Touch(eng::Ref* sender);

    /// 1 card view, 0 stage view.
    int getMode() const { return mode; }
    SelectGKSprite* getCard(int tag) const;
    /// The card with Check set, or null.
    SelectGKSprite* getMiddleCard() const;
    /// The stage view's menu (tag 7), or null in the card view.
    eng::Menu* getStageMenu() const;
    SelectXGKSprite* getStageButton(int i) const;
    eng::Menu* getMenu() const { return menu; }
    eng::Node* getPageLabel() const { return pageLabel; }
    eng::Node* getStarPageLabel() const { return starPageLabel; }
    eng::Sprite* getTitle() const { return title; }
    UnLockLayer* getUnlockLayer() const { return unlockLayer; }
    GKPrizeLayer* getPrizeLayer() const { return prizeLayer; }
    bool isInputOpen() const;

    void onEnter() override;
    void onExit() override;

    GKMainLayer() = default;

private:
    void buildCards();
    void buildIndicators();
    void buildDecorations();
    eng::Sprite* buildIndicator(int tag, eng::Node*& label);
    void showCardView();

    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    /// The tap on locked card `card`: the chapter to offer, rotating first
    /// when chapter 2 is tapped while chapter 1 is locked too.
    void offerUnlock(SelectGKSprite* card);

    int mode = 1;
    eng::Vec2 startPoint;
    eng::Vec2 lastPoint;
    SelectGKSprite* cards[4] = {nullptr, nullptr, nullptr, nullptr};
    eng::Sprite* title = nullptr;
    eng::Node* pageLabel = nullptr;
    eng::Node* starPageLabel = nullptr;
    eng::Menu* menu = nullptr;
    GKPrizeLayer* prizeLayer = nullptr;
    UnLockLayer* unlockLayer = nullptr;
    ScreenListener listener;
    ScreenObservers observers;
};
