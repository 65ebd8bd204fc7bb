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

#include "engine/base/Types.h"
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
    /// The panel picture's tiles, in its pixels from the top left: the items go
    /// into them in order (the content generator draws the same rectangles).
    struct Tile {
        float x, y, w, h;
    };
    static constexpr Tile kTiles[] = {{40, 78, 210, 130},
                                      {270, 78, 210, 130},
                                      {40, 223, 140, 120},
                                      {190, 223, 140, 120},
                                      {340, 223, 140, 120}};
    /// The price band's centre, from the picture's top.
    static constexpr float kPriceBandCentreY = 78 + 300;
    /// Small icons grow to fill their tile, up to this.
    static constexpr float kMaxIconScale = 1.6f;
    /// Dark brown on the cream tiles; light yellow on the dark band.
    static constexpr eng::Color3B kCountColour{0x5a, 0x2a, 0x10};
    static constexpr eng::Color3B kPriceColour{0xff, 0xe0, 0x60};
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
    /// The picture index (DayShopInfo::getGoodIdforImagePath) of a good the pack holds.
    static int pictureIndexFor(int good_id);

    DaLiBaoLayer() = default;
};
