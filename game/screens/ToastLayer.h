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
// (4) opens the shop of the style (sendMessageBox). A tap outside the panel
// closes it. With the busy flag set, closing does not post "startTouch" (for
// owners whose own pop-up stays open underneath).
//
// Until the shops exist "go" tells the player the shop is not available and
// closes the prompt (the screens underneath get their input back).

#include "game/screens/PopupLayer.h"

namespace eng {
class Ref;
}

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
    void setIsBusy(bool busy) { isBusy = busy; }

    void startTouch() override;
    void closeTouch() override;

    /// The buttons' handler, by tag.
    void Toast_menu(eng::Ref* sender);
    /// Opens the shop of the style.
    void sendMessageBox();
    /// "closeTouch" from any pop-up: the listener goes off while one of the
    /// prompt's own shops is open (no shop of its own is open yet).
    void notification_closeTouch(eng::Ref* sender);

    void onEnter() override;
    void onExit() override;

    ToastLayer() = default;

protected:
    bool postsStartTouch() const override { return !isBusy; }

private:
    void showStyle(const char* icon, const char* message);

    int style = kGold;
    bool isBusy = false;
};
