/*
 * Shows the heroes as cells of a horizontal table and turns taps on them into a new current role
 * or a request to upgrade one. init builds the panel, the table and the notification handlers; the
 * table then calls back for its cells, and fillCell draws them from the profile's role records.
 * List indexes count from 0 and role ids from 1, so the code adds or subtracts one where the two
 * meet. startTouch and closeTouch without an argument open and close the pop-up, while the
 * overloads taking a Ref suspend and resume it under the upgrade panel. Cells are not updated in
 * place: a changed level or selection shows after reloadData.
 */
#include "game/screens/RoleSelectLayer.h"

#include <cstdio>

#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/actors/ActorArmature.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/RoleInfo.h"
#include "game/data/User.h"
#include "game/screens/LevelRoleAssets.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"

namespace {
// The fixed, profile-independent part of a hero: shown name, armature with its data file, and the
// two lines printed on the lock.
struct RoleLook {
    const char* shown;
    const char* armature;
    const char* file;
    const char* skillHint;
    const char* howToGet;
};
// Row order is the list index, so row 1 belongs to role id 2. The bounds checks and the cell count
// use kRoles, which must therefore equal the number of rows here.
constexpr RoleLook kRoleLooks[] = {
    {"黏黏", LevelRoleAssets::kNian, LevelRoleAssets::kNianFile, "", ""},
    {"叉子魔", LevelRoleAssets::kChaZiMo, LevelRoleAssets::kChaZiMoFile, "技能:把追逐者变成一只羊",
     "开启条件:第二章节满星获得"},
    {"逗比", LevelRoleAssets::kDouBi, LevelRoleAssets::kDouBiFile, "技能:把自己变大",
     "开启条件:第三章节满星获得"},
};

User* profile() {
    return GameGlobal::getInstance()->user;
}

/// The role record at list index `idx`, or null.
RoleInfo* roleAt(int idx) {
    // The profile's list may be shorter than kRoles; fillCell then treats the missing hero as
    // level 0 and draws it locked. The pointer leads into the profile's own list, not to a copy.
    User* u = profile();
    if (!u || idx < 0 || static_cast<size_t>(idx) >= u->roleList.size()) return nullptr;
    return &u->roleList[static_cast<size_t>(idx)];
}
}  // namespace

RoleSelectLayer* RoleSelectLayer::create() {
    return eng::createWith<RoleSelectLayer>();
}

bool RoleSelectLayer::init() {
    if (!eng::Layer::init()) return false;
    using namespace LevelRoleAssets;
    ScreenWidgets::loadAtlas(kRoleAtlas);
    ScreenWidgets::loadAtlas(kRoleUpgradeAtlas);
    ScreenWidgets::loadAtlas(kPublicAtlas);
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    // The stored role id counts from 1, the selection from 0: role 2 selects cell 1.
    selected = RoleInfo::getCurrentRole() - 1;

    panel = ScreenWidgets::image(kListPanel);
    panel->setPosition(w.width / 2, w.height / 2);
    addChild(panel, kPanelZ, kListPanelTag);
    // The list is the panel: while the upgrade panel is up this layer stays
    // visible with its panel hidden, and the player sees the upgrade.
    panel->setScreenName(ScreenNames::kRoles);
    const eng::Size p = panel->getContentSize();
    eng::Sprite* title = ScreenWidgets::image(kListTitle);
    title->setPosition(p.width / 2, p.height - title->getContentSize().height + 3);
    panel->addChild(title);

    eng::MenuItemSprite* close = ScreenWidgets::button(kClose, kClosePressed, kClosePressed,
                                                       [this](eng::Ref* s) { RoleSelect_menu(s); });
    close->setTag(kCloseTag);
    const eng::Size b = close->getContentSize();
    close->setPosition(p.width - b.width / 2, p.height - b.height / 2 - 5);
    eng::Menu* menu = eng::Menu::create(close, nullptr);
    menu->setPosition(0, 0);
    panel->addChild(menu, kMenuZ, kListMenuTag);

    // Wide enough for the whole row, 310 * 3 = 930, so the three heroes fit without scrolling.
    const eng::Size tableSize(kCellWidth * kRoles, kCellHeight);
    table = eng::TableView::create(this, tableSize);
    if (!table) return false;
    table->setDirection(eng::TableView::Direction::Horizontal);
    table->setVerticalFillOrder(eng::TableView::VerticalFillOrder::TopDown);
    table->setDelegate(this);
    table->setPosition((p.width - tableSize.width) / 2 + 10, 20);
    panel->addChild(table, kTableZ);

    // The notices carry a sender and so go to the overloads that suspend and resume the list, not
    // to those that open and close the pop-up. onEnter attaches these handlers and onExit detaches
    // them.
    observers.add(ScreenNotifications::kStartTouchRole, [this](eng::Ref* o) { startTouch(o); });
    observers.add(ScreenNotifications::kCloseTouchRole, [this](eng::Ref* o) { closeTouch(o); });

    if (!initPopup()) return false;
    // The pop-up starts closed, so the new table must not take touches until it is opened.
    onInputChanged(false);
    return true;
}

std::string RoleSelectLayer::getRoleName(int index) {
    if (index < 0 || index >= kRoles) return LevelRoleAssets::kNian;
    // The data file has to be loaded before an armature can be created by name, so a caller can
    // pass the result straight to ActorArmature::create.
    ActorArmature::addFile(kRoleLooks[index].file);
    return kRoleLooks[index].armature;
}

const char* RoleSelectLayer::getShownName(int index) {
    return index >= 0 && index < kRoles ? kRoleLooks[index].shown : "";
}

// --- opening and closing ----------------------------------------------------------------

void RoleSelectLayer::startTouch() {
    // Redraws the cells before input opens, so that levels changed since the last showing are up
    // to date.
    table->reloadData();
    PopupLayer::startTouch();
}

void RoleSelectLayer::closeTouch() {
    PopupLayer::closeTouch();
    eng::NotificationCenter::getInstance()->postNotification(ScreenNotifications::kChangeRole);
}

void RoleSelectLayer::onInputChanged(bool open) {
    if (table) table->setTouchEnabled(open);
}

bool RoleSelectLayer::onTouchOutside(eng::Touch* touch) {
    if (!isVisible()) return false;
    if (panel && panel->isVisible()) {
        // The panel's bounding box is in the coordinates of its parent, this layer, so the touch
        // is converted to the layer's space before the test.
        const eng::Vec2 local = convertToNodeSpace(touch->getLocation());
        if (panel->getBoundingBox().containsPoint(local)) return false;
    }
    RoleSelect_menu(nullptr);
    return true;
}

// Suspends the list while the upgrade panel covers it. The pop-up itself is not closed:
// PopupLayer::closeTouch is not called and no role change is posted.
void RoleSelectLayer::closeTouch(eng::Ref* /*sender*/) {
    table->setTouchEnabled(false);
    setListenerEnabled(false);
    panel->setVisible(false);
}

void RoleSelectLayer::startTouch(eng::Ref* /*sender*/) {
    // The upgrade panel may just have raised a level, and the level text and upgrade button are
    // drawn from it only when a cell is filled.
    table->reloadData();
    table->setTouchEnabled(true);
    setListenerEnabled(true);
    panel->setVisible(true);
}

void RoleSelectLayer::RoleSelect_menu(eng::Ref* /*sender*/) {
    ScreenSound::press();
    closeTouch();
}

void RoleSelectLayer::RoleSelect_tableView_Menu(eng::Ref* sender) {
    ScreenSound::press();
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    eng::logDebug("====%d=", item->getTag());
    // The tag is the list index, so tag 1 stores role 2. It must be stored before the notice goes
    // out, because the upgrade panel picks its role record by this value.
    if (User* u = profile()) u->setNow_use_role(item->getTag() + 1);
    eng::NotificationCenter::getInstance()->postNotification(ScreenNotifications::kOpenShengJI,
                                                             sender);
}

// --- the table --------------------------------------------------------------------------

int RoleSelectLayer::numberOfCellsInTableView(eng::TableView* /*table*/) {
    return kRoles;
}

eng::Size RoleSelectLayer::cellSizeForTable(eng::TableView* /*table*/) {
    return {kCellWidth, kCellHeight};
}

eng::TableViewCell* RoleSelectLayer::tableCellAtIndex(eng::TableView* t, int idx) {
    eng::TableViewCell* cell = t->dequeueCell();
    if (!cell) cell = eng::TableViewCell::create();
    if (!cell) return nullptr;
    // A reused cell still holds the card of its former index; without this the new card would be
    // added on top of the old one.
    cell->removeAllChildren();
    fillCell(cell, idx);
    return cell;
}

// Draws one hero's whole card into an empty cell. `idx` must be within 0 to kRoles - 1, since the
// lock texts are read from kRoleLooks without a check; numberOfCellsInTableView keeps the table to
// that range.
void RoleSelectLayer::fillCell(eng::TableViewCell* cell, int idx) {
    using namespace LevelRoleAssets;
    const RoleInfo* role = roleAt(idx);
    const int level = role ? role->getCurrentLevl() : 0;

    eng::Sprite* card = ScreenWidgets::image(kRoleCard);
    card->setAnchorPoint({0, 0});
    card->setPosition(0, 0);
    cell->addChild(card, -1, kCardTag);
    const eng::Size c = card->getContentSize();

    // Every hero stands still but the selected one.
    if (eng::Node* hero = ActorArmature::create(getRoleName(idx))) {
        hero->setPosition(c.width / 2, c.height / 2);
        card->addChild(hero, 10);
        auto* armature = dynamic_cast<eng::Armature*>(hero);
        if (armature) {
            // Playing and at once stopping puts the hero into the run animation's pose and holds
            // it there; the selected hero is started again below.
            armature->getAnimation()->play(kRun);
            armature->getAnimation()->stop();
        }
        if (idx == selected) {
            eng::Sprite* highlight = ScreenWidgets::image(kRoleHighlight);
            highlight->setAnchorPoint({0, 0});
            highlight->setPosition(0, 0);
            card->addChild(highlight, 2, kHighlightTag);
            if (armature) armature->getAnimation()->play(kRun);
        }
    } else if (idx == selected) {
        eng::Sprite* highlight = ScreenWidgets::image(kRoleHighlight);
        highlight->setAnchorPoint({0, 0});
        card->addChild(highlight, 2, kHighlightTag);
    }

    eng::Node* name = ScreenWidgets::systemLabel("Quillfen", kNameSize);
    ScreenWidgets::setText(name, getShownName(idx));
    name->setPosition(c.width / 2, c.height - name->getContentSize().height - 6);
    card->addChild(name, 11);

    // A missing record and a level of 0 both end here. At order 100 the lock covers the hero (10)
    // and the name (11).
    if (level < 1) {
        eng::Sprite* lock = ScreenWidgets::image(kRoleLock);
        lock->setPosition(c.width / 2, c.height / 2);
        card->addChild(lock, 100);
        const eng::Size l = lock->getContentSize();
        eng::Node* hint = ScreenWidgets::systemLabel(kRoleLooks[idx].skillHint, kSmallSize);
        const float h = hint->getContentSize().height;
        // Both lines are spaced by the hint's height: at a height of 20 the hint is centred at 50
        // and the way to get the hero at 30, directly beneath it.
        hint->setPosition(l.width / 2, h * 2.5f);
        lock->addChild(hint);
        eng::Node* how = ScreenWidgets::systemLabel(kRoleLooks[idx].howToGet, kSmallSize);
        how->setPosition(l.width / 2, h * 1.5f);
        lock->addChild(how);
    }

    eng::Node* levelLabel = ScreenWidgets::systemLabel("LV 25 Quillfen:Happy", kSmallSize);
    char text[64];
    // The buffer has room to spare: in UTF-8 the fixed part takes 16 bytes, the longest int 11 and
    // the terminator 1, 28 of 64 in all.
    std::snprintf(text, sizeof text, "当前等级 LV %d", level);
    ScreenWidgets::setText(levelLabel, text);
    levelLabel->setPosition(c.width / 2, c.height * 0.25f + 10);
    card->addChild(levelLabel, 11);

    if (level > 0) {
        eng::MenuItemSprite* upgrade =
            ScreenWidgets::button(kUpgradeButton, kUpgradeButtonPressed, kUpgradeButtonPressed,
                                  [this](eng::Ref* s) { RoleSelect_tableView_Menu(s); });
        // RoleSelect_tableView_Menu reads the hero back from this tag.
        upgrade->setTag(idx);
        upgrade->setPosition(c.width / 2, upgrade->getContentSize().height);
        eng::Menu* menu = eng::Menu::create(upgrade, nullptr);
        menu->setPosition(0, 0);
        card->addChild(menu, 10, kCellMenuTag);
    }
}

void RoleSelectLayer::tableCellTouched(eng::TableView* t, eng::TableViewCell* cell) {
    // No cell gives index -1, for which roleAt returns null, so the tap is dropped by the same
    // test that refuses heroes not yet owned.
    const int idx = cell ? cell->getIdx() : -1;
    const RoleInfo* role = roleAt(idx);
    if (!role || role->getCurrentLevl() <= 0) return;
    // Must be set before reloadData, because fillCell compares each index with it to place the
    // highlight and start the run animation.
    selected = idx;
    RoleInfo::setCurrentRole(idx + 1);
    t->reloadData();
    eng::NotificationCenter::getInstance()->postNotification(ScreenNotifications::kChangeRole);
}

void RoleSelectLayer::onEnter() {
    PopupLayer::onEnter();
    observers.attach(this);
}

void RoleSelectLayer::onExit() {
    observers.detach(this);
    PopupLayer::onExit();
}
