#pragma once
// The revive panel the run scene shows when the hero dies: give up (posts
// "jiesuan": the run ends and its results follow) or pay 20 diamonds for a
// revive (posts "heroreusme": the hero is back in the same run).
//
// The diamonds it may spend (`reviveDiamonds`) are copied from the profile
// when the panel is built, lowered by 20 per revive and raised by every
// completed diamond purchase ("gameover_buy_zs"); the profile's own count is
// never lowered here — the run report carries the revives (the profile's
// FH_Count) and the server's reply sets the diamonds.
//
// Built hidden by the run scene (order 300); shown by the run scene's death;
// hidden by either button once it acted (not by a refused revive). While a
// pop-up is open ("closeTouch") its menu (tag 10) is off; "startTouch" turns
// it on again. Observers live from onEnter to onExit.

#include "engine/scene/Scene.h"

namespace eng {
class Menu;
class Ref;
class Sprite;
}  // namespace eng
class ShopZSLayer;

class GameOver : public eng::Layer {
public:
    static constexpr int kReviveCost = 20;  ///< diamonds per revive, however many
    static constexpr int kMenu = 10;
    static constexpr int kGiveUp = 10;
    static constexpr int kRevive = 11;
    static constexpr int kZDimmer = -1;
    static constexpr int kZPanel = 1;
    static constexpr int kZShop = 100;

    static GameOver* create();
    /// A scene holding one revive layer (nothing uses it).
    static eng::Scene* createScene();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    ~GameOver() override;

    /// Builds the dimmer, the panel with the price and the two buttons.
    void initUI();
    /// The handler of both buttons (by the sender's tag; other tags: nothing).
    void GameOver_callback_menu(eng::Ref* sender);
    void GameOver_callback_menu(int tag);
    /// "gameover_buy_zs": the purchased diamonds become spendable at once.
    void buyZs(eng::Ref* sender);
    /// "startTouch" / "closeTouch": the menu on / off.
    void startTouch(eng::Ref* sender);
    void closeTouch(eng::Ref* sender);

    int getReviveDiamonds() const { return reviveDiamonds; }
    void setReviveDiamonds(int v) { reviveDiamonds = v; }
    eng::Menu* getMenu() const;
    ShopZSLayer* getDiamondShop() const { return diamondShop; }

    GameOver() = default;

private:
    /// Opens the diamond shop pop-up (shown over this panel at order 100).
    void openDiamondShop();

    int reviveDiamonds = 0;
    eng::Sprite* panel = nullptr;
    /// The diamond shop pop-up (child at kZShop, hidden until opened).
    ShopZSLayer* diamondShop = nullptr;
};
