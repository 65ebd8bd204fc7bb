#pragma once
// The gift pack: one bundle for real money. The panel lists what it grants
// (each item's picture and count, from the login reply's "giftpack", see
// LiBaoInfo) and its price in yuan (contents node, tag 4). Buttons (press
// sound first): close (tag 2) closes; buy (tag 3) starts the platform
// purchase GameGlobal::buy(99, 0, price in fen) and the pop-up stays open —
// what a completed purchase credits is the platform bridge's business. A tap
// outside the panel closes it. Built hidden; observes nothing.
//
// Owners: the main menu (created on the first press of the gift button, or on
// entry, or after the daily reward), the endless results (built with the
// screen) and the stage results (created when offered).

#include <string>

#include "game/screens/PopupLayer.h"

namespace eng {
class Ref;
}

class DaLiBaoLayer : public PopupLayer {
public:
    static constexpr int kPanelTag = 0;
    static constexpr int kPanelZ = -10;
    static constexpr int kMenuTag = 1;
    static constexpr int kMenuZ = 10;
    static constexpr int kCloseTag = 2;
    static constexpr int kBuyTag = 3;
    static constexpr int kContentsTag = 4;
    /// The product passed to GameGlobal::buy: payment id, count, amount (fen).
    static constexpr int kPayId = 99;
    static constexpr int kPayCount = 0;
    static constexpr int kPayAmount = 2800;
    /// Name under which an owner keeps it as a child.
    static constexpr const char* kName = "DaLiBaoLayer";

    static DaLiBaoLayer* create();
    bool init() override;

    /// The buttons' handler, by the sender's tag.
    void dalibao_menu(eng::Ref* sender);
    /// The main menu's way of opening it: scale 0.5, then to 1 over 0.15 s,
    /// to 0.9 over 0.2 s, to 1 over 0.15 s; startTouch().
    void bounceOpen();

    /// The texts the panel shows: one "picture xN" per item, then the price.
    static std::string priceText();
    static std::string itemText(int number);

    DaLiBaoLayer() = default;
};
