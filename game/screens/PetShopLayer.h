#pragma once
// The pet shop: three eggs for diamonds; the server decides which pet
// hatches, the reveal (GetPetLayer) shows it.
//
// Tiers (cell / egg / price / the server's code when the tier is sold out):
// 0 "age.png" 20 (504 "低级宠物已经买满"), 1 "age1.png" 50 (505
// "中级宠物已经买满"), 2 "age2.png" 100 (506 "高级宠物已经买满").
//
// A purchase (buyAge): with fewer diamonds than the price the shop's own
// not-enough-currency prompt opens in the diamond style, nothing else
// happens. Otherwise the price is taken from the local profile at once
// ("changetoplayer" posted) and a worker sends BuyPet with the price.
//
// "reloadpet" (the BuyPet reply, `toast`): the code the reply handling stored
// decides: 200 (no reply) "您已经断网,购买失败"; 504 to 506 the tier's message
// (both under "温馨提示"); any other error the server's text under "提示"; in
// these cases the code is reset to 0. No error: the reveal of the profile's
// buy_pet. The code is cleared before each purchase is sent, so an older
// error of another request does not stand for this one.
//
// Layout: the shared panel ("ui/bgkang.png", title "xyd.png", close tag 1)
// with a horizontal table of 3 cells of 310 x 431. A tap outside closes it.
// Built closed. Closing posts "startTouch" then "goumaipet" (the owner brings
// the pet list back). Observes "reloadpet" and "callback_addRou" (nothing
// waits for a purchase, no effect) while on the stage.

#include "engine/ui/TableView.h"
#include "game/core/LiveInstance.h"
#include "game/screens/PopupLayer.h"
#include "game/screens/ScreenObservers.h"

namespace eng {
class Ref;
}
class GetPetLayer;
class ToastLayer;

class PetShopLayer : public PopupLayer,
                     public eng::TableViewDataSource,
                     public eng::TableViewDelegate,
                     public LiveInstance<PetShopLayer> {
public:
    static constexpr int kCellCount = 3;
    static constexpr float kCellWidth = 310.f;
    static constexpr float kCellHeight = 431.f;
    static constexpr int kTableZ = 11;
    static constexpr int kCloseTag = 1;
    static constexpr int kCardTag = 3;
    static constexpr int kCardZ = -1;
    static constexpr int kCellMenuTag = 1;
    static constexpr int kPriceTag = 9;
    static constexpr float kIconScale = 0.5f;
    static constexpr float kPriceScale = 0.9f;
    static constexpr int kRevealZ = 50;
    static constexpr int kToastZ = 100;
    /// BuyPet refused: every pet of the tier is owned.
    static constexpr int kLowSoldOut = 504;
    static constexpr int kMiddleSoldOut = 505;
    static constexpr int kHighSoldOut = 506;
    /// The stored code when the request itself failed.
    static constexpr int kOffline = 200;

    struct Tier {
        const char* egg;
        int price;  ///< diamonds
        int soldOutCode;
        const char* soldOutMessage;
    };
    static constexpr Tier kTiers[kCellCount] = {
        {"age.png", 20, kLowSoldOut, "低级宠物已经买满"},
        {"age1.png", 50, kMiddleSoldOut, "中级宠物已经买满"},
        {"age2.png", 100, kHighSoldOut, "高级宠物已经买满"}};

    static PetShopLayer* create();
    bool init() override;
    ~PetShopLayer() override;

    /// Closes it: "startTouch", then "goumaipet".
    void closeTouch() override;

    /// The close button.
    void petShop_menu(eng::Ref* sender);
    /// A buy button (tag = tier).
    void petShop_tableView_Menu(eng::Ref* sender);
    /// Buys an egg for `price` diamonds (see above).
    void buyAge(int price);
    /// Sends BuyPet with `coin` = `price` (worker thread).
    static void sendRequest(int price);
    /// "reloadpet".
    void toast(eng::Ref* sender);
    /// "callback_addRou": nothing waits, nothing to resend.
    void callback_addRou(eng::Ref* sender);

    // TableView data source and delegate.
    eng::Size cellSizeForTable(eng::TableView* table) override;
    int numberOfCellsInTableView(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, int idx) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

    eng::TableView* getTable() const { return table; }
    GetPetLayer* getGetPetLayer() const { return reveal; }
    ToastLayer* getToastLayer() const { return prompt; }

    void onEnter() override;
    void onExit() override;

    PetShopLayer() = default;

protected:
    void onInputChanged(bool open) override;

private:
    eng::TableView* table = nullptr;
    GetPetLayer* reveal = nullptr;  ///< children
    ToastLayer* prompt = nullptr;
    ScreenObservers observers;
};
