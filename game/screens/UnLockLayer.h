#pragma once
// The chapter unlock offer of the level select: the price of the offered
// chapter in diamonds (record 0's Unlock_coin of chapter key index + 1) with
// close (1001), cancel (1002) and unlock (1003). Built hidden; the level
// select sets the chapter, fills the price (init_coin) and shows it.
//
// It has no touch listener and posts no touch gating. Close and cancel
// forget the chapter (-1) and hide. Unlock hides and sends UnlockCheckpoint
// from a worker thread ("one", "two", "three" for chapters 0 to 2, nothing
// for any other); there is no local diamond check, the server decides. The
// chapter stays set so the level select's "unlockDGK" handler can read it.

#include "engine/scene/Scene.h"
#include "game/screens/ScreenObservers.h"

namespace eng {
class Menu;
class Ref;
class Sprite;
}  // namespace eng

class UnLockLayer : public eng::Layer {
public:
    static constexpr int kCloseTag = 1001;
    static constexpr int kCancelTag = 1002;
    static constexpr int kUnlockTag = 1003;
    static constexpr int kPanelZ = 1;
    static constexpr int kMenuZ = 10;
    static constexpr int kBoxZ = 9;
    static constexpr int kPriceZ = 11;

    static UnLockLayer* create();
    bool init() override;

    int getCurrentGK() const { return currentGK; }
    void setCurrentGK(int chapter) { currentGK = chapter; }

    /// Shows the offered chapter's price.
    void init_coin();
    /// Formats and hands UnlockCheckpoint for `chapter` to the server client
    /// (worker thread; reads only the thread-safe profile fields).
    static void sendRequest(int chapter);
    /// The buttons' handler, by tag.
    void unLock_menu(eng::Ref* sender);
    /// "UnLockLayer_err_message": a refused unlock shows nothing.
    void err_message(eng::Ref* sender);

    eng::Menu* getMenu() const { return menu; }
    eng::Node* getPriceLabel() const { return priceLabel; }
    eng::Sprite* getPanel() const { return panel; }

    void onEnter() override;
    void onExit() override;

    UnLockLayer() = default;

private:
    int currentGK = -1;
    eng::Sprite* panel = nullptr;
    eng::Sprite* icon = nullptr;
    eng::Node* priceLabel = nullptr;
    eng::Menu* menu = nullptr;
    ScreenObservers observers;
};
