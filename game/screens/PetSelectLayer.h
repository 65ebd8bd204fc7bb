#pragma once
// The pet list: a pop-up with the egg card (cell 0, its button opens the pet
// shop) and the fourteen pets of the profile in their sorted order (cell i
// shows the pet at sorted position i - 1). The player picks the pet taken into
// runs (tap on an owned pet's cell) and raises pet levels.
//
// Layout: the shared panel ("ui/bgkang.png", title "cww.png", close button
// tag 1) with a horizontal table of 15 cells of 310 x 431 (930 x 431, three
// visible). A tap outside the panel closes the list. Built closed, with its
// own not-enough-currency prompt (busy flag set: closing it leaves the list
// active).
//
// Prices: below level 6 a level costs gold, from level 6 diamonds. The cell
// shows level x 500 x grade gold (below 6) or grade x 5 + 15 diamonds; an
// upgrade from level 1 to 5 charges (level + 1) x 500 x grade gold, one level
// ahead of what the cell shows; 6 to 9 charge grade x 5 + 15 diamonds; 10 is
// the top.
//
// An upgrade takes the price and raises the level in the local profile at
// once ("changetoplayer" posted), redraws the cell, and sends PetUpgrade from
// a worker; the reply sets the currencies.
//
// Observes while on the stage: "reloadpet" (re-select the chosen pet's cell
// and reload), "petupgradeErr", "callback_addMoney", "callback_addShop" (the
// last three change nothing). Closing posts "startTouch" then "changerole".

#include "engine/ui/TableView.h"
#include "game/core/LiveInstance.h"
#include "game/screens/PopupLayer.h"
#include "game/screens/ScreenObservers.h"

namespace eng {
class MenuItemSprite;
class Node;
class Ref;
}  // namespace eng
class PetInfo;
class ToastLayer;

class PetSelectLayer : public PopupLayer,
                       public eng::TableViewDataSource,
                       public eng::TableViewDelegate,
                       public LiveInstance<PetSelectLayer> {
public:
    static constexpr int kCellCount = 15;
    static constexpr float kCellWidth = 310.f;
    static constexpr float kCellHeight = 431.f;
    static constexpr int kVisibleCells = 3;
    static constexpr int kTableZ = 11;
    static constexpr int kCloseTag = 1;
    // Cell children.
    static constexpr int kHighlightTag = 2;
    static constexpr int kHighlightZ = 2;
    static constexpr int kCardTag = 3;
    static constexpr int kCardZ = -1;
    // Card children.
    static constexpr int kCardMenuTag = 0;
    static constexpr int kBarTag = 4;
    static constexpr int kLevelTag = 5;
    static constexpr int kFigureTag = 7;
    static constexpr int kFigureZ = 10;
    static constexpr int kNameZ = 11;
    static constexpr int kLockZ = 100;
    static constexpr int kDescBoxTag = 10;
    static constexpr int kSkillBoxTag = 11;
    /// Inside the description box.
    static constexpr int kDescTag = 10;
    // Upgrade button children.
    static constexpr int kPriceIconTag = 8;
    static constexpr int kPriceTag = 9;
    static constexpr int kBuyTag = 0;  ///< the egg card's button
    static constexpr int kTopLevel = 10;
    static constexpr int kFirstDiamondLevel = 6;
    static constexpr float kDiamondIconScale = 0.5f;
    static constexpr float kButtonScale = 0.9f;
    static constexpr float kLevelBadgeScale = 0.84f;
    static constexpr int kToastZ = 100;

    /// What a pet level costs or shows: an amount of gold or of diamonds.
    struct Price {
        bool diamonds;
        int amount;
        bool operator==(const Price&) const = default;
    };
    /// The price a cell shows for a pet at `level`.
    static Price shownPrice(int level, int grade);
    /// The price an upgrade from `level` charges (levels 1 to 9).
    static Price chargedPrice(int level, int grade);
    /// The grade badge picture of `grade`.
    static const char* getXinji(int grade);

    static PetSelectLayer* create();
    bool init() override;
    ~PetSelectLayer() override;

    /// Closes it: "startTouch", then "changerole".
    void closeTouch() override;

    /// The close button.
    void PetSelect_menu(eng::Ref* sender);
    /// The egg card's button (tag 0) and the upgrade buttons (tag = pet id).
    void PetSelect_tableView_Menu(eng::Ref* sender);
    /// Upgrades the owned pet `id`; `button` is its cell's upgrade button.
    void upgrade(int id, eng::MenuItemSprite* button);
    /// Sends PetUpgrade for `pet_id` (worker thread).
    static void sendRequest(int pet_id);
    /// "reloadpet".
    void reloadPet(eng::Ref* sender);
    /// "petupgradeErr": nothing on this screen.
    void pet_upgrade_err(eng::Ref* sender);

    // TableView data source and delegate.
    eng::Size cellSizeForTable(eng::TableView* table) override;
    int numberOfCellsInTableView(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, int idx) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

    /// The selected cell: the selected pet's sorted position + 1.
    int getSelectedIndex() const { return selectedIndex; }
    eng::TableView* getTable() const { return table; }
    ToastLayer* getToastLayer() const { return toast; }

    void onEnter() override;
    void onExit() override;

    PetSelectLayer() = default;

protected:
    void onInputChanged(bool open) override;

private:
    /// The selected pet's sorted position + 1 (0 when it is not in the list).
    static int selectedCell();
    void fillBuyCard(eng::TableViewCell* cell);
    void fillPet(eng::TableViewCell* cell, int idx);
    /// Shows `price` on an upgrade button (icon tag 8, label tag 9).
    static void showPrice(eng::MenuItemSprite* button, const Price& price);
    void openToast(int style);

    int selectedIndex = 0;
    eng::TableView* table = nullptr;
    ToastLayer* toast = nullptr;  ///< child
    ScreenObservers observers;
};
