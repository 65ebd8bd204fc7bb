#pragma once
// The gold shop: four gold offers of the "money" list, each bought with
// diamonds through the server (ExchangeGoods).
//
// An exchange (tableView_Menu, press sound first): an offer whose currency is
// not 2 (diamonds) does nothing. With fewer diamonds than its price the shop
// closes and posts "openzs" (the top bar opens its diamond shop); nothing is
// deducted or sent. Otherwise the price is taken from the profile's diamonds
// at once and a worker sends ExchangeGoods with the offer's good_id; the
// reply sets gold and diamonds and posts "changetoplayer".
//
// Cells: the gold icon left of the times sign, "sglodand%d.png" of the cell
// index at the card's centre, the button "duihuan1.png" with the diamond
// icon (scale 0.4) and the price.
//
// Observes "callback_addMoney" while on the stage: no exchange ever waits for
// diamonds, so it changes nothing.

#include "game/core/LiveInstance.h"
#include "game/screens/CurrencyShopLayer.h"
#include "game/screens/ScreenObservers.h"

class ShopMoneyLayer : public CurrencyShopLayer, public LiveInstance<ShopMoneyLayer> {
public:
    static constexpr float kPriceIconScale = 0.4f;

    /// The shops spell MyThis this way: the live one, or null.
    static constexpr Pointer Mythis{};

    static ShopMoneyLayer* create();
    bool init() override;
    ~ShopMoneyLayer() override;

    /// The exchange of the offer with the sender's tag.
    void tableView_Menu(eng::Ref* sender);
    /// Sends ExchangeGoods for `good_id` (worker thread).
    static void sendRequest(int good_id);
    /// The close button: press sound, then close.
    void menn(eng::Ref* sender);
    /// "callback_addMoney": nothing waits, nothing to resend.
    void callback_addMoney(eng::Ref* sender);

    void onEnter() override;
    void onExit() override;

    ShopMoneyLayer() = default;

protected:
    void onOffer(eng::Ref* sender) override { tableView_Menu(sender); }
    void onClose() override { menn(nullptr); }
    void decorateCell(const CellParts& parts, int idx, const ShopInfo& record) override;
    const char* buttonPicture() const override;
    const char* buttonPressedPicture() const override;

private:
    ScreenObservers observers;
};
