#pragma once
// The role upgrade panel: the hero of the profile's now_use_role in its
// frame with its level, the current-level box (score and gold bonus, four
// skill rows) and the next-level box (the same, with the row the next level
// improves stepped), and the upgrade button with its price (RoleUpgradeRules).
//
// Upgrade (tag 3): a role above level 79 is refused with "您已经满级了";
// a profile that lacks the price opens the panel's own not-enough-currency
// prompt (gold style 0, diamond style 1) and nothing changes; otherwise the
// price is deducted and the level raised locally first, the panel redrawn,
// "upgradeN" posted, and RoleUpgrade sent from a worker thread (its reply
// overwrites the currencies; an error reply's "upgradeErr" shows the
// server's text under "提示").
//
// Opening (startTouch) redraws (changeUI), turns the menu on, shows the
// panel and posts "closeTouchrole"; closing (tag 2) is the reverse and posts
// "startTouchrole". The panel never posts the main touch gating.

#include "engine/scene/Scene.h"
#include "game/screens/ScreenObservers.h"

namespace eng {
class Menu;
class Ref;
class Sprite;
}  // namespace eng

class RoleInfo;
class ToastLayer;

class RoleUpgradeLayer : public eng::Layer {
public:
    static constexpr int kMenuTag = 2;
    static constexpr int kCloseTag = 2;
    static constexpr int kUpgradeTag = 3;
    static constexpr int kCurrentValueTag = 4;
    static constexpr int kNextValueTag = 5;
    static constexpr int kFirstCurrentRowTag = 6;
    static constexpr int kFirstNextRowTag = 10;
    static constexpr int kToastZ = 10000000;
    static constexpr float kHeroScale = 1.5f;
    static constexpr float kPriceScale = 0.5f;
    static constexpr float kLevelScale = 0.98f;
    static constexpr float kBonusSize = 25.f;
    static constexpr float kRowSize = 20.f;
    /// Gap between a skill's name and its value on the row plate.
    static constexpr float kValueGap = 8.f;
    /// Centre of each box from the frame's edge: the 320 px row plates clear the frame.
    static constexpr float kBoxOffset = 200.f;
    static constexpr const char* kFullLevel = "您已经满级了";

    static RoleUpgradeLayer* create();
    bool init() override;

    void startTouch();
    void closeTouch();
    /// Rebuilds the hero for the profile's current role (the sender is unused).
    void changeRole(eng::Ref* sender);
    /// Redraws everything, plays "up" and posts "upgradeN".
    void changeUI();
    /// The price icon and label for the current role's level; also copies the
    /// role into GameGlobal's record of the current role.
    void shengji(eng::Sprite* icon);
    /// Close (2) and upgrade (3).
    void RoleUpgrade_menu(eng::Ref* sender);
    /// Formats and hands RoleUpgrade for `role_id` to the server client.
    static void sendRequest(int role_id);
    /// "upgradeErr": the server's text under "提示", the error cleared.
    void netErr(eng::Ref* sender);

    eng::Menu* getMenu() const { return menu; }
    ToastLayer* getToast() const { return toast; }
    eng::Node* getHero() const { return hero; }
    eng::Node* getLevelLabel() const { return levelLabel; }
    eng::Node* getPriceLabel() const { return priceLabel; }
    eng::Sprite* getPriceIcon() const { return priceIcon; }
    /// The bonus labels: score and gold, current (next = false) or next level.
    eng::Node* getScoreLabel(bool next) const { return next ? nextScore : score; }
    eng::Node* getGoldLabel(bool next) const { return next ? nextGold : gold; }
    /// The value label of skill row `row` (0 to 3) in either box.
    eng::Node* getRowValue(int row, bool next) const;

    void onEnter() override;
    void onExit() override;

    RoleUpgradeLayer() = default;

private:
    /// The current role's record (list index now_use_role − 1), or null.
    static RoleInfo* currentRole();
    void buildBox(float x, float top, bool next);
    void refreshLabels();
    void placeLevelLabel();
    /// Shrinks a row's value to the room left on its plate.
    void fitOnPlate(eng::Node* value);

    eng::Sprite* frame = nullptr;
    eng::Node* hero = nullptr;
    eng::Sprite* levelSprite = nullptr;
    eng::Node* levelLabel = nullptr;
    eng::Menu* menu = nullptr;
    eng::Sprite* priceIcon = nullptr;
    eng::Node* priceLabel = nullptr;
    eng::Node* score = nullptr;
    eng::Node* gold = nullptr;
    eng::Node* nextScore = nullptr;
    eng::Node* nextGold = nullptr;
    eng::Node* rows[2][4] = {};
    ToastLayer* toast = nullptr;
    ScreenObservers observers;
};
