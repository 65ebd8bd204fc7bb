#pragma once
// The not-enough-currency prompt: a small panel saying that gold, diamonds or
// meat are missing, with "cancel" and "go" (open the matching shop). Any
// screen may own one; it is built hidden and opened with startTouch() after
// setStyle().
//
// Styles: 0 gold ("glod1.png", "jbbz.png"), 1 diamonds ("zs.png", "zsbz.png"),
// 2 meat ("siwu.png", "swbz.png") — icon (panel child tag 6) and message
// picture (panel child tag 5).
//
// Buttons (press sound first): close (2) and cancel (3) close the prompt; go
// (4) opens the prompt's own shop of the style (sendMessageBox) and hides the
// panel: the prompt layer stays up, panel hidden, until it is next opened. A
// tap outside the panel closes it. With the busy flag set, closing does not
// post "startTouch" (for owners whose own pop-up stays open underneath), and
// neither does closing one of the prompt's shops.
//
// The prompt owns its own gold, meat and diamond shops (z-order 100), built
// hidden with it. "closeTouch" from any pop-up switches the prompt's listener
// off while one of those shops is visible, so taps in the shop do not close
// the prompt.

#include "game/screens/PopupLayer.h"

namespace eng {
class Ref;
}
class ShopMoneyLayer;
class ShopRouLayer;
class ShopZSLayer;

class ToastLayer : public PopupLayer {
public:
    enum ToastType { kGold = 0, kDiamonds = 1, kMeat = 2 };
    static constexpr int kPanelTag = 0;
    static constexpr int kPanelZ = -10;
    static constexpr int kMenuTag = 1;
    static constexpr int kCloseTag = 2;
    static constexpr int kCancelTag = 3;
    static constexpr int kGoTag = 4;
    static constexpr int kMessageTag = 5;
    static constexpr int kIconTag = 6;
    static constexpr int kShopZ = 100;

    static ToastLayer* create(ToastType type);
    /// Style set later with setStyle.
    static ToastLayer* create();
    bool init() override;
    ~ToastLayer() override;

    /// 0 gold, 1 diamonds, 2 meat; other values are logged and ignored.
    void setStyle(int style);
    int getStyle() const { return style; }
    void initJinbi();
    void initZs();
    void initRou();

    bool getIsBusy() const { return isBusy; }
    /// Also sets the flag on the prompt's own shops.
    void setIsBusy(bool busy);

    void startTouch() override;
    void closeTouch() override;

    /// The buttons' handler, by tag.
    void Toast_menu(eng::Ref* sender);
    /// Opens the shop of the style.
    void sendMessageBox();
    /// "closeTouch" from any pop-up: the listener goes off while one of the
    /// prompt's own shops is visible.
    void notification_closeTouch(eng::Ref* sender);

    ShopMoneyLayer* getShopMoney() const { return shopMoney; }
    ShopRouLayer* getShopRou() const { return shopRou; }
    ShopZSLayer* getShopZs() const { return shopZs; }

    void onEnter() override;
    void onExit() override;

    ToastLayer() = default;

protected:
    bool postsStartTouch() const override { return !isBusy; }

private:
    void showStyle(const char* icon, const char* message);

    int style = kGold;
    bool isBusy = false;
    ShopMoneyLayer* shopMoney = nullptr;  ///< children
    ShopRouLayer* shopRou = nullptr;
    ShopZSLayer* shopZs = nullptr;
};
