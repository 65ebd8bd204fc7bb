#pragma once
// The revive panel the run scene shows when the hero dies: give up (posts
// "jiesuan": the run ends and its results follow) or pay 20 diamonds for a
// revive (posts "heroreusme": the hero is back in the same run).
//
// A run with an id from the server (RunTicket) pays each revive when it
// happens: the panel asks the server (Revive) and revives on its answer, or
// shows the refusal then ("亲,您的钻石不足!" and the diamond shop for want of
// diamonds); the server's diamonds become the spendable amount.
//
// Without a session, the diamonds it may spend (`reviveDiamonds`) are copied
// from the profile when the panel is built, lowered by 20 per revive and
// raised by every completed diamond purchase ("gameover_buy_zs"); the
// profile's own count is not lowered — the run report carries the revives
// (the profile's FH_Count) and the server settles them.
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
    /// The server's refusal of a revive for want of diamonds.
    static constexpr int kNoDiamondsCode = 4;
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
    /// Puts the hero back into the run (the revive was paid). A run watched
    /// again has its revives played by its replay: the revive button does
    /// nothing there.
    void revived();

    GameOver() = default;

private:
    /// Opens the diamond shop pop-up (shown over this panel at order 100).
    void openDiamondShop();
    /// "revive": the server's answer to the revive the panel asked it to charge.
    void onReviveAnswer();

    /// Waiting for the server to charge a revive (the buttons do nothing).
    bool askingServer = false;
    int reviveDiamonds = 0;
    eng::Sprite* panel = nullptr;
    /// The diamond shop pop-up (child at kZShop, hidden until opened).
    ShopZSLayer* diamondShop = nullptr;
};
