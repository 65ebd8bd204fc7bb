#pragma once
// The ready screen, before every run (endless and stage): the chosen role and
// pet, the loadout (up to three props plus a start-sprint and a death-dash
// item in GameGlobal::shopList), the eleven goods with their prices and
// owned counts, the lottery, and start. An endless run costs one meat.
//
// Every visit builds a new layer: the loadout starts from the owned goods and
// the lottery from "none" (chouJiangType 3). Start hands both to the run
// (through the run loading screen); back discards them (main-menu loading).
//
// Input: "closeTouch" (a pop-up opened) turns the goods table and the menu
// off and hides the back button; "startTouch" turns them on and brings the
// back button back 0.1 s later. Observed while on the stage, too:
// "changerole", "changepet", "upgradeN", "update_shop_list", "goumaipet",
// "goumaipetlayer", "callback_addMoney", "callback_addShop".
//
// The pet list and the pet shop are built hidden with the screen (PetPopups);
// the role button opens the role list (PendingScreens, LevelRoleScreens).

#include <string>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TableView.h"
#include "game/core/LiveInstance.h"
#include "game/data/ShopInfo.h"
#include "game/screens/ScreenListener.h"
#include "game/screens/ScreenObservers.h"

namespace eng {
class Menu;
class MenuItemSprite;
class Ref;
class Sprite;
}  // namespace eng

class BasePet;
class ToastLayer;
class TopLayer;

class ReadyLayer : public eng::Layer,
                   public eng::TableViewDataSource,
                   public eng::TableViewDelegate,
                   public LiveInstance<ReadyLayer> {
public:
    // Menu tags.
    static constexpr int kMenuTag = 1000;
    static constexpr int kSlot0Tag = 1001;  ///< slots 0 to 2: 1001 to 1003
    static constexpr int kStartTag = 1004;
    static constexpr int kBackTag = 1005;
    static constexpr int kStandTag = 1006;
    static constexpr int kPetTag = 1007;
    static constexpr int kRoleTag = 1008;
    static constexpr int kPanelTag = 1009;
    // Z-orders.
    static constexpr int kBackgroundZ = -2;
    static constexpr int kMenuZ = 10;
    static constexpr int kPetZ = 10;
    static constexpr int kRoleZ = 11;
    static constexpr int kTopZ = 100;
    static constexpr int kToastZ = 10000;
    static constexpr int kPetPanelZ = 1000;  ///< the pet list and the pet shop
    // The goods table.
    static constexpr int kGoodsCount = 11;
    static constexpr float kCellHeight = 90.f;
    static constexpr float kTableHeight = 396.f;
    /// Seconds between two idle animation steps.
    static constexpr float kIdleInterval = 5.f;
    /// Meat an endless run costs.
    static constexpr int kEndlessMeat = 1;

    static eng::Scene* createScene();
    static ReadyLayer* create();
    bool init() override;
    ~ReadyLayer() override;

    /// The menu's handler, by the sender's tag.
    void ReadyMenu(eng::Ref* sender);
    /// A cell's buy button (tag = good index).
    void menuGouMai(eng::Ref* sender);
    /// Sends ExchangeGoods for one good; runs on a worker thread.
    static void buyPorps(int good_id);
    /// Draws the lottery (see ReadyLottery) and shows it on cell 0.
    void choujiang();
    /// The price of the good at `index` in the "prop" shop list (0 when missing).
    int getJiaGe(int index) const;
    /// Shows the good in `slot` on that slot's button.
    void beibao(int slot);
    /// Empties `slot` and hides its image.
    void unZhuangBei(eng::Ref* item, int slot);
    /// Equips good `index` as a cell touch does; returns the slot changed or -1.
    int equipGood(int index);

    /// The role armature for the mode and role; it becomes the role's home.
    void changeRole1();
    /// The pet of the selected pet id.
    void changePet(eng::Ref* sender);
    /// The idle animation step (every 5 s, and on the stand button).
    void actionQieHuan(float dt);

    /// "closeTouch" / "startTouch".
    void closeTouch(eng::Ref* sender);
    void startTouch(eng::Ref* sender);

    // TableView.
    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, int idx) override;
    int numberOfCellsInTableView(eng::TableView* table) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

    // For the tests.
    eng::Menu* getMenu() const { return menu; }
    eng::TableView* getTable() const { return table; }
    ToastLayer* getToastLayer() const { return toast; }
    TopLayer* getTopLayer() const { return topLayer; }
    eng::Node* getRole() const { return role; }
    BasePet* getPet() const { return pet; }
    eng::Node* getLevelLabel() const { return levelLabel; }
    /// The rank badge's text when the player has no place of the day.
    static constexpr const char* kNoPlace = "-";
    eng::Node* getRankLabel() const { return rankLabel; }
    /// The title over the prop panel: "无尽模式" or the stage, e.g. "第1章 第2关".
    eng::Node* getTitleLabel() const { return titleLabel; }
    eng::Sprite* getPropPanel() const { return panel; }
    /// The image shown on slot button 0 to 2 (null outside).
    eng::Sprite* getSlotImage(int slot) const;
    eng::MenuItemSprite* getSlotButton(int slot) const;
    bool isLotteryDrawn() const { return lotteryDrawn; }
    const std::string& getLotteryText() const { return lotteryText; }
    bool isInputClosed() const { return inputClosed; }

    void onEnter() override;
    void onExit() override;

    ReadyLayer() = default;

private:
    void buildMenu();
    void buildPanel();
    void refreshLevel();
    void fillCell(eng::TableViewCell* cell, int idx);
    /// The prop shop entry for `index` (a default entry when missing).
    ShopInfo shopEntry(int index) const;
    void openToast(int style);
    /// "runstart": the server answered the run's StartRun.
    void onRunStart();
    /// The server's refusal of an endless run for want of meat.
    static constexpr int kNoMeatCode = 5;

    eng::Menu* menu = nullptr;
    eng::MenuItemSprite* stand = nullptr;
    eng::MenuItemSprite* slots[3] = {nullptr, nullptr, nullptr};
    eng::MenuItemSprite* backButton = nullptr;
    eng::Node* levelBadge = nullptr;
    eng::Node* levelLabel = nullptr;
    eng::Node* rankLabel = nullptr;
    eng::Node* titleLabel = nullptr;
    eng::Sprite* panel = nullptr;
    eng::TableView* table = nullptr;
    eng::Node* role = nullptr;
    eng::Vec2 roleHome;
    BasePet* pet = nullptr;
    TopLayer* topLayer = nullptr;
    ToastLayer* toast = nullptr;
    std::string lotteryText;
    bool lotteryDrawn = false;
    bool inputClosed = false;
    bool startingRun = false;  ///< waiting for the run's id before leaving
    int idleStep = 0;
    ScreenListener backKey;
    ScreenObservers observers;
};
