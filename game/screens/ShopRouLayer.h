#pragma once
// The meat shop: four meat offers of the "meat" list, each bought with
// diamonds through the server (ExchangeGoods), by the same rule as the gold
// shop (ShopMoneyLayer): currency other than 2 does nothing; too few diamonds
// close the shop and post "openzs"; otherwise the price is taken locally and
// a worker sends ExchangeGoods with the offer's good_id. The reply also sets
// the meat when it carries it.
//
// Cells: "siwu.png" just above the card's centre; the button "duihuan1.png"
// with the diamond icon (scale 0.4) when the currency is 2, otherwise the
// picture "ui/rmb.png", and the price.
//
// Observes "callback_addRou" while on the stage: nothing waits, no effect.

#include "game/core/LiveInstance.h"
#include "game/screens/CurrencyShopLayer.h"
#include "game/screens/ScreenObservers.h"

class ShopRouLayer : public CurrencyShopLayer, public LiveInstance<ShopRouLayer> {
public:
    static constexpr float kPriceIconScale = 0.4f;
    /// How far above the card's centre the meat picture sits.
    static constexpr float kOfferRise = 20.f;

    /// The shops spell MyThis this way: the live one, or null.
    static constexpr Pointer Mythis{};

    static ShopRouLayer* create();
    bool init() override;
    ~ShopRouLayer() override;

    /// The exchange of the offer with the sender's tag.
    void ShopRou_tableView_Menu(eng::Ref* sender);
    /// Sends ExchangeGoods for `good_id` (worker thread).
    static void sendRequest(int good_id);
    /// The close button: press sound, then close.
    void ShopRou_menu(eng::Ref* sender);
    /// "callback_addRou": nothing waits, nothing to resend.
    void callback_addRou(eng::Ref* sender);

    void onEnter() override;
    void onExit() override;

    ShopRouLayer() = default;

protected:
    void onOffer(eng::Ref* sender) override { ShopRou_tableView_Menu(sender); }
    void onClose() override { ShopRou_menu(nullptr); }
    void decorateCell(const CellParts& parts, int idx, const ShopInfo& record) override;
    const char* buttonPicture() const override;
    const char* buttonPressedPicture() const override;

private:
    ScreenObservers observers;
};
