#pragma once
// The diamond shop: four diamond packs of the "coin" list, sold for real
// money through the platform's payment service.
//
// A purchase (ShopZs_tableView_Menu, press sound first) calls
// GameGlobal::buy(good_id, number, amount) with the amount of payAmount(); it
// changes nothing locally. The platform's purchase callback credits the
// diamonds and posts "callback_addMoney" / "callback_addRou" and
// "gameover_buy_zs"; a failed payment is the payment service's to tell.
//
// Cells: the diamond icon (scale 0.5) left of the times sign, "zhuanshi.png"
// at the card's centre, the button "bani.png" with the price followed by
// "ui/yuan.png" (closer for a one-digit price).
//
// Owned by the top bar, by every not-enough-currency prompt and by the
// revive panel.

#include "game/core/LiveInstance.h"
#include "game/screens/CurrencyShopLayer.h"

class ShopZSLayer : public CurrencyShopLayer, public LiveInstance<ShopZSLayer> {
public:
    static constexpr float kAmountIconScale = 0.5f;

    /// The shops spell MyThis this way: the live one, or null.
    static constexpr Pointer Mythis{};

    static ShopZSLayer* create();
    bool init() override;
    ~ShopZSLayer() override;

    /// The amount passed to the payment service for a pack: 20 -> 600,
    /// 21 -> 1800, 22 -> 2800, any other -> 3000 (whatever its price field).
    static int payAmount(int good_id);

    /// The purchase of the pack with the sender's tag.
    void ShopZs_tableView_Menu(eng::Ref* sender);
    /// The close button: close, then the press sound.
    void ShopZs_menu(eng::Ref* sender);

    ShopZSLayer() = default;

protected:
    void onOffer(eng::Ref* sender) override { ShopZs_tableView_Menu(sender); }
    void onClose() override { ShopZs_menu(nullptr); }
    void decorateCell(const CellParts& parts, int idx, const ShopInfo& record) override;
    const char* buttonPicture() const override;
    const char* buttonPressedPicture() const override;
};
