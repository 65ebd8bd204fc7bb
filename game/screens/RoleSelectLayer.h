#pragma once
// The role list: a pop-up with the three heroes side by side in a
// horizontal table (3 cells of 310 x 431). Tapping an owned hero makes it
// the current role (RoleInfo::setCurrentRole) and posts "changerole"; a hero
// of level 0 shows the lock with how to get it and cannot be chosen. An
// owned hero's upgrade button (tag = list index) sets the profile's
// now_use_role and posts "openShengJI" (the top bar opens the upgrade
// panel).
//
// Opening reloads the table, then follows the pop-up convention; closing
// posts "startTouch" and then "changerole". A tap outside the panel closes
// it as the close button does. While the upgrade panel is over it
// ("closeTouchrole" / "startTouchrole") its panel is hidden and its table
// and listener are off.

#include <string>

#include "engine/ui/TableView.h"
#include "game/screens/PopupLayer.h"
#include "game/screens/ScreenObservers.h"

class RoleSelectLayer : public PopupLayer,
                        public eng::TableViewDataSource,
                        public eng::TableViewDelegate {
public:
    static constexpr int kListPanelTag = 0;
    static constexpr int kListMenuTag = 2;
    static constexpr int kCloseTag = 2;
    static constexpr int kTableZ = 11;
    static constexpr float kCellWidth = 310.f;
    static constexpr float kCellHeight = 431.f;
    static constexpr int kRoles = 3;
    // Cell children.
    static constexpr int kCardTag = 4;
    static constexpr int kHighlightTag = 3;
    static constexpr int kCellMenuTag = 2;
    static constexpr float kNameSize = 30.f;
    static constexpr float kSmallSize = 20.f;

    static RoleSelectLayer* create();
    bool init() override;

    void startTouch() override;
    void closeTouch() override;
    /// "startTouchrole" / "closeTouchrole".
    void startTouch(eng::Ref* sender);
    void closeTouch(eng::Ref* sender);

    /// The close button (and a tap outside).
    void RoleSelect_menu(eng::Ref* sender);
    /// A role's upgrade button (tag = list index).
    void RoleSelect_tableView_Menu(eng::Ref* sender);

    /// The armature name of list index `index` (loading its data file first).
    static std::string getRoleName(int index);
    /// The name shown for list index `index`.
    static const char* getShownName(int index);

    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, int idx) override;
    int numberOfCellsInTableView(eng::TableView* table) override;
    eng::Size cellSizeForTable(eng::TableView* table) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

    int getSelected() const { return selected; }
    eng::TableView* getTable() const { return table; }

    void onEnter() override;
    void onExit() override;

    RoleSelectLayer() = default;

protected:
    void onInputChanged(bool open) override;
    bool onTouchOutside(eng::Touch* touch) override;

private:
    void fillCell(eng::TableViewCell* cell, int idx);

    int selected = 0;
    eng::TableView* table = nullptr;
    ScreenObservers observers;
};
