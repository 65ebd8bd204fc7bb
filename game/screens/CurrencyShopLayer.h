#pragma once
// What the gold, meat and diamond shops share: the shop panel of the pop-up
// convention ("ui/bgkang.png" centred, z-order -2, tag 12345; the title; the
// close button), a horizontal table of four cells of 247 x 431 (988 x 431) on
// the panel at ((panel width - 988) / 2 + 5, 20), z-order 11, and the offers
// of one of GameGlobal's shop lists: cell i shows record i.
//
// Every cell has the card "kang.png" anchored at its lower-left corner (cell
// child tag 3, z-order -1), the times sign "xxx.png" (rotated 45 degrees,
// scale 0.5) at (card width / 2 - sign width, card height - sign height), the
// amount ("fonts/number.fnt", scale 0.9, "%d" of `number`) just right of the
// sign, and a menu (cell child tag kCellMenuTag) with the shop's button tagged
// with the cell index at (card width / 2, button height). The subclass adds
// its own pictures (decorateCell). A cell whose record is missing (a list of
// fewer than four) shows the bare card and no button.
//
// A shop starts closed. Opening switches its table's touch on, closing off;
// with the busy flag set, closing does not post "startTouch" (a prompt whose
// owner's pop-up stays open underneath sets it on its shops).

#include <string>

#include "engine/ui/TableView.h"
#include "game/data/ShopInfo.h"
#include "game/screens/PopupLayer.h"

namespace eng {
class Menu;
class MenuItemSprite;
class Node;
class Ref;
class Sprite;
}  // namespace eng

class CurrencyShopLayer : public PopupLayer,
                          public eng::TableViewDataSource,
                          public eng::TableViewDelegate {
public:
    static constexpr int kCellCount = 4;
    static constexpr float kCellWidth = 247.f;
    static constexpr float kCellHeight = 431.f;
    static constexpr int kTableZ = 11;
    static constexpr int kCardTag = 3;
    static constexpr int kCardZ = -1;
    static constexpr int kCellMenuTag = 1;
    static constexpr int kCellMenuZ = 5;
    static constexpr int kAmountTag = 4;
    static constexpr int kOfferTag = 5;
    static constexpr int kAmountIconTag = 6;
    /// On the button: the price label and the price icon (or "ui/yuan.png").
    static constexpr int kPriceTag = 7;
    static constexpr int kPriceIconTag = 8;
    static constexpr float kAmountScale = 0.9f;
    static constexpr float kSignScale = 0.5f;
    static constexpr float kSignRotation = 45.f;
    static constexpr float kPriceScale = 0.8f;
    /// ShopInfo currency of a price in diamonds.
    static constexpr int kDiamondCurrency = 2;

    /// The shop's list in GameGlobal::shopInfos.
    const char* getListName() const { return listName; }
    /// Record `index` of the list, or false when there is none.
    bool offer(int index, ShopInfo& out) const;

    eng::TableView* getTable() const { return table; }
    eng::Menu* getMenu() const { return menu; }

    bool getIsBusy() const { return isBusy; }
    void setIsBusy(bool busy) { isBusy = busy; }

    // TableView data source and delegate.
    eng::Size cellSizeForTable(eng::TableView* table) override;
    int numberOfCellsInTableView(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, int idx) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

protected:
    /// Builds the panel, title, close button and table; the pop-up starts closed.
    bool initShop(const char* list, const char* title);
    /// The press of a cell's button (sender's tag = cell index).
    virtual void onOffer(eng::Ref* sender) = 0;
    /// The close button.
    virtual void onClose() = 0;
    /// Pictures of the shop's kind on a filled cell: the amount icon, the
    /// offer picture, the price icon and label on the button.
    struct CellParts {
        eng::TableViewCell* cell;
        eng::Sprite* card;
        eng::Sprite* sign;  ///< the times sign
        eng::MenuItemSprite* button;
    };
    virtual void decorateCell(const CellParts& parts, int idx, const ShopInfo& record) = 0;
    virtual const char* buttonPicture() const = 0;
    virtual const char* buttonPressedPicture() const = 0;

    void onInputChanged(bool open) override;
    bool postsStartTouch() const override { return !isBusy; }

    /// The gold and meat shops' exchange of offer `tag` for diamonds: press
    /// sound and log first; currency other than 2 does nothing; too few
    /// diamonds close the shop and post "openzs"; otherwise the price is
    /// taken from the profile and a worker sends ExchangeGoods.
    void exchange(eng::Ref* sender);
    /// Sends ExchangeGoods for `good_id` (worker thread).
    static void sendExchange(int good_id);
    /// The offer's price icon (scaled) and price label centred on `button`
    /// at (button width / 2 + icon width / 4, button height / 2 + 5), the
    /// label right after the icon.
    static void addPrice(eng::MenuItemSprite* button, const char* icon, float iconScale, int price);

    /// The amount icon `icon` at `scale` just left of the times sign.
    static void addAmountIcon(const CellParts& parts, const char* icon, float scale);
    /// `picture` on the card at its centre raised by `rise`.
    static void addOffer(const CellParts& parts, const std::string& picture, float rise);

    /// A number label (".fnt") with `value`.
    static eng::Node* numberLabel(int value, float scale);

    const char* listName = "";
    eng::Menu* menu = nullptr;
    eng::TableView* table = nullptr;
    bool isBusy = false;
};
