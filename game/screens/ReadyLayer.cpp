/*
 * Prepares a run: shows the hero and pet, sells goods, fills the loadout and starts the run.
 * GkInfo::currentDGk sets the mode, a negative value meaning endless, and with it the hero, the
 * title and the meat cost. The loadout is GameGlobal's shopList (slot to good index, -1 for empty)
 * and balances live on the profile, so both outlast the layer. A start can span two calls:
 * ReadyMenu requests a ticket and sets startingRun, then onRunStart opens the run or undoes the
 * charge. closeTouch and startTouch shut and reopen input.
 */
#include "game/screens/ReadyLayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTransform.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "game/actors/ActorArmature.h"
#include "game/actors/BasePet.h"
#include "game/actors/PetFactory.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/GkInfo.h"
#include "game/data/PetInfo.h"
#include "game/data/RoleInfo.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/LastProfile.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/RequestWorker.h"
#include "game/net/RunTicket.h"
#include "game/platform/PlatformNames.h"
#include "game/screens/OfflineBanner.h"
#include "game/screens/PendingScreens.h"
#include "game/screens/PetPopups.h"
#include "game/screens/ReadyLoadout.h"
#include "game/screens/ReadyLottery.h"
#include "game/screens/ScreenAssets.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenExits.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/ToastLayer.h"
#include "game/screens/TopLayer.h"

namespace {
GameGlobal* G() {
    return GameGlobal::getInstance();
}
User* profile() {
    return G()->user;
}

constexpr const char* kIdleKey = "ReadyLayer::idle";
constexpr const char* kBackButtonKey = "ReadyLayer::back";
constexpr const char* kPropShop = "prop";
constexpr int kSlotImageTag = 1;
constexpr int kCellMenuTag = 20;
constexpr int kCellCountTag = 21;
constexpr float kBackDelay = 0.1f;
constexpr float kIdleRise = 150.f;
constexpr float kIdleMove = 1.f;
constexpr float kIdleHover = 3.f;
constexpr float kRankScale = 0.9f;
constexpr float kNoPlaceSize = 30.f;
constexpr float kNoPlaceRaise = 6.f;  ///< a dash sits low in its line; centred on the pill
constexpr float kLotteryFontSize = 20.f;
/// The prop panel's title band ("道具"), which its list stays under.
constexpr float kPanelTitleBand = 64.f;
constexpr const char* kEndlessTitle = "无尽模式";
constexpr const char* kStageTitleFormat = "第%d章 第%d关";
constexpr float kTitleFontSize = 30.f;
const eng::Color3B kTitleColour{0x5a, 0x26, 0x0a};  ///< dark brown on the warm background
// A purchase goes through the platform only when the good's id and its currency both match these
// two values; see menuGouMai.
constexpr int kBucketGood = 3;
constexpr int kRealMoney = 3;
/// What the platform is asked for one bucket (fen).
constexpr int kBucketPrice = 10;
const eng::Rect kMoneyNameRect(0, 0, 120, 19);

/// The pet animations by pet id - 1.
constexpr const char* kPetAnimations[] = {
    "adai",         "tanlangui",  "bingbing", "zhenshizhiyan", "zhandouji", "fengyan", "jinlaoban",
    "fengzhongyun", "zhuanzhuan", "sishen",   "xunmengdie",    "siyechong", "youhun",  "feiji"};

/// The armature of the run's hero: by chapter in a stage run, by role in endless.
std::string roleArmature() {
    // The main-menu loading screen loads "nian1"; adding it again is free and
    // keeps the screen whole when it is reached another way.
    ActorArmature::addFile(ScreenAssets::kNianFile);
    // The chapter outranks the chosen role. With role 3, chapter 5 still gives the kNian armature,
    // and only a negative chapter reaches the role switch and gives kDouBi.
    const int chapter = GkInfo::currentDGk;
    if (chapter == 0 || chapter == 1) return ScreenAssets::kNianArmature;
    if (chapter == 2) {
        // The file is added before the name is returned, because changeRole1 creates the armature
        // from that name straight away.
        ActorArmature::addFile(ScreenAssets::kChaZiMoFile);
        return ScreenAssets::kChaZiMoArmature;
    }
    if (chapter >= 0) return ScreenAssets::kNianArmature;
    switch (RoleInfo::getCurrentRole()) {
        case 2:
            ActorArmature::addFile(ScreenAssets::kChaZiMoFile);
            return ScreenAssets::kChaZiMoArmature;
        case 3:
            ActorArmature::addFile(ScreenAssets::kDouBiFile);
            return ScreenAssets::kDouBiArmature;
        default:
            return ScreenAssets::kNianArmature;
    }
}
}  // namespace

eng::Scene* ReadyLayer::createScene() {
    eng::Scene* scene = eng::Scene::create();
    ReadyLayer* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

ReadyLayer* ReadyLayer::create() {
    return eng::createWith<ReadyLayer>();
}

ReadyLayer::~ReadyLayer() = default;

bool ReadyLayer::init() {
    setScreenName(ScreenNames::kReady);
    if (!eng::Layer::init()) return false;
    ScreenExits::loadReadyAtlases();
    const eng::Size w = eng::Director::getInstance()->getWinSize();

    // The draw's result is kept on the profile, which outlives this screen. Without the reset, a
    // prize from an earlier visit would still be set although nothing was drawn on this one.
    if (User* u = profile()) {
        u->setChouJiangType(ReadyLottery::kNone);
        u->setchoujiangDaoju(0);
    }
    G()->initShopList();

    eng::Sprite* bg = ScreenWidgets::image(ScreenAssets::kReadyBackground);
    bg->setPosition(w.width / 2, w.height / 2);
    addChild(bg, kBackgroundZ);
    // This has to come first: it creates the stand, whose position the hero, the pet and the rank
    // badge are placed by, and the menu that buildPanel adds the start button to.
    buildMenu();
    changeRole1();
    changePet(nullptr);
    topLayer = TopLayer::create();
    if (topLayer) addChild(topLayer, kTopZ);
    buildPanel();

    // Rank badge: the player's own row of the day's ranking, when there is one.
    eng::Sprite* rankBadge = ScreenWidgets::image(ScreenAssets::kRankBadge);
    rankBadge->setPosition(stand->getPositionX(), stand->getPositionY() + 210);
    addChild(rankBadge, kMenuZ);
    // Without a place of the day (no row yet, or place 0: no score) the badge shows a dash.
    const int place = G()->rankInfos.empty() ? 0 : G()->rankInfos.front().getDayly_rank();
    if (place > 0) {
        rankLabel = ScreenWidgets::digits(std::to_string(place), ScreenAssets::kRankFont,
                                          ScreenAssets::kRankFontW, ScreenAssets::kRankFontH);
        rankLabel->setScale(kRankScale);
    } else {
        rankLabel = ScreenWidgets::systemLabel(kNoPlace, kNoPlaceSize);
    }
    rankLabel->setAnchorPoint({0.5f, 0.5f});
    rankLabel->setPosition(
        rankBadge->getContentSize().width * 0.75f,
        rankBadge->getContentSize().height / 2 + (place > 0 ? 0.f : kNoPlaceRaise));
    rankBadge->addChild(rankLabel);

    schedule([this](float dt) { actionQieHuan(dt); }, kIdleInterval, kIdleKey);
    toast = ToastLayer::create();
    if (toast) addChild(toast, kToastZ);
    PetPopups::addTo(this, kPetPanelZ, kPetPanelZ);

    // The loadout the screen starts with.
    if (User* u = profile()) {
        // initial() names the slots to show. Slots without a button may be among them, as beibao
        // returns early for those.
        for (int slot : ReadyLoadout::initial(G()->shopList, u->goodsList)) beibao(slot);
    }
    backKey.reset(ScreenDialogs::createBackKeyListener());

    // The handlers are registered once here, but onEnter attaches them and onExit detaches them,
    // so they follow the layer's time on the stage.
    observers.add(ScreenNotifications::kCloseTouch, [this](eng::Ref* o) { closeTouch(o); });
    observers.add(ScreenNotifications::kStartTouch, [this](eng::Ref* o) { startTouch(o); });
    observers.add(ScreenNotifications::kChangeRole, [this](eng::Ref*) {
        // In a stage run the chapter picks the hero, so a changed role must leave both the figure
        // and the level shown as they are.
        if (GkInfo::currentDGk >= 0) return;
        changeRole1();
        refreshLevel();
    });
    observers.add(ScreenNotifications::kGouMaiPet,
                  [](eng::Ref*) { PendingScreens::openPetSelect(); });
    observers.add(ScreenNotifications::kGouMaiPetLayer,
                  [](eng::Ref*) { PendingScreens::openPetShop(); });
    observers.add(ScreenNotifications::kUpgradeN, [this](eng::Ref*) { refreshLevel(); });
    observers.add(NetNotify::kUpdateShopList, [this](eng::Ref*) {
        if (table) table->reloadData();
    });
    observers.add(ScreenNotifications::kChangePet, [this](eng::Ref* o) { changePet(o); });
    observers.add(NetNotify::kRunStart, [this](eng::Ref*) { onRunStart(); });
    // No purchase ever waits on this screen for currency or goods.
    observers.add(PlatformNotify::kCallbackAddMoney, [](eng::Ref*) {});
    observers.add(ScreenNotifications::kCallbackAddShop, [](eng::Ref*) {});
    // Under the shop panel, right of the loadout slots.
    OfflineBanner::attach(this, eng::Vec2(970, 30), 1000);
    return true;
}

// Builds the left half of the screen around the stand: slots, side buttons, badge and hero all
// take their place from it, so moving the stand moves them too. The buttons share one handler that
// tells them apart by tag, so each tag in this menu must be unique.
void ReadyLayer::buildMenu() {
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    auto handler = [this](eng::Ref* sender) { ReadyMenu(sender); };
    menu = eng::Menu::create();
    menu->setPosition(0, 0);
    addChild(menu, kMenuZ, kMenuTag);

    stand = ScreenWidgets::button(ScreenAssets::kRoleStand, ScreenAssets::kRoleStand,
                                  ScreenAssets::kRoleStand, handler);
    stand->setPosition(w.width / 4 + 20, w.height / 2 - 20);
    menu->addChild(stand, 0, kStandTag);

    for (int i = 0; i < 3; ++i) {
        slots[i] = ScreenWidgets::button(ScreenAssets::kSlot, ScreenAssets::kSlotPressed,
                                         ScreenAssets::kSlot, handler);
        // The slots sit at -120, 0 and +120 from the stand's centre.
        slots[i]->setPosition(stand->getPositionX() + (i - 1) * 120.f, 90);
        // The picture is created empty and hidden. beibao finds it again by its tag, gives it an
        // image and shows it; unZhuangBei hides it.
        eng::Sprite* image = eng::Sprite::create();
        image->setPosition(slots[i]->getContentSize().width / 2,
                           slots[i]->getContentSize().height / 2);
        image->setVisible(false);
        slots[i]->addChild(image, 1, kSlotImageTag);
        // The slot tags must stay consecutive, since ReadyMenu gets the slot number back by
        // subtracting kSlot0Tag.
        menu->addChild(slots[i], 0, kSlot0Tag + i);
    }

    const float sideX = stand->getPositionX() + stand->getContentSize().width / 2 + 80;
    eng::MenuItemSprite* petButton =
        ScreenWidgets::button(ScreenAssets::kPetButton, ScreenAssets::kPetButtonPressed,
                              ScreenAssets::kPetButton, handler);
    petButton->setPosition(sideX, stand->getPositionY() + 60);
    menu->addChild(petButton, 0, kPetTag);
    eng::MenuItemSprite* roleButton =
        ScreenWidgets::button(ScreenAssets::kRoleButton, ScreenAssets::kRoleButtonPressed,
                              ScreenAssets::kRoleButton, handler);
    roleButton->setPosition(sideX, stand->getPositionY() - 20);
    menu->addChild(roleButton, 0, kRoleTag);

    levelBadge = ScreenWidgets::image(ScreenAssets::kLevelBadge);
    levelBadge->setPosition(stand->getPositionX() - 100, stand->getPositionY() + 150);
    addChild(levelBadge, kMenuZ);
    levelLabel = ScreenWidgets::fontLabel("1", ScreenAssets::kNumberFont);
    addChild(levelLabel, kMenuZ);
    // Called after the badge and the label exist, because the label is placed by the badge's edge.
    refreshLevel();

    eng::MenuItemSprite* back =
        ScreenWidgets::button(ScreenAssets::kBackButton, ScreenAssets::kBackButtonPressed,
                              ScreenAssets::kBackButtonPressed, handler);
    back->setPosition(back->getContentSize().width / 2 + 10,
                      back->getContentSize().height / 2 + 10);
    menu->addChild(back, 0, kBackTag);
    // Kept apart from the other items because closeTouch hides this button as well as disabling
    // the menu.
    backButton = back;
}

// Relies on buildMenu for the menu, and sets panel before creating the table, since
// cellSizeForTable takes the row width from the panel and answers 0 without one.
void ReadyLayer::buildPanel() {
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    panel = ScreenWidgets::image(ScreenAssets::kPropPanel);
    const eng::Size p = panel->getContentSize();
    panel->setPosition(w.width / 2 + p.width / 2 + 50, w.height / 2 - 50);
    addChild(panel, kMenuZ - 1, kPanelTag);

    // The list scrolls inside the panel, under its title band: at its full
    // height (eleven rows' worth of 396 px) it would rise out over the top.
    const float tableY = p.height / 4 + 10;
    // The smaller height wins. A panel 500 high gives tableY 135 and leaves 500 - 135 - 64 = 301,
    // less than the full 396, so the table is 301 high and scrolls.
    const float tableHeight = std::min(kTableHeight, p.height - tableY - kPanelTitleBand);
    table = eng::TableView::create(this, {p.width - 15, tableHeight});
    if (table) {
        table->setDirection(eng::TableView::Direction::Vertical);
        table->setVerticalFillOrder(eng::TableView::VerticalFillOrder::TopDown);
        table->setDelegate(this);
        table->setPosition(20, tableY);
        panel->addChild(table);
    }

    // What is about to start, over the panel: the mode or the stage.
    std::string what = kEndlessTitle;
    if (GkInfo::currentDGk >= 0) {
        char text[64];
        // currentDGk counts chapters from 0 and is shown from 1, while currentXGK is printed as it
        // stands: 0 and 3 give chapter 1, stage 3. The text needs at most 35 bytes (four
        // characters of 3 bytes, a space, two ints of up to 11), so the buffer holds it.
        std::snprintf(text, sizeof text, kStageTitleFormat, GkInfo::currentDGk + 1,
                      GkInfo::currentXGK);
        what = text;
    }
    if (eng::LabelTTF* label = eng::LabelTTF::create(what, {}, kTitleFontSize)) {
        label->setColor(kTitleColour);
        label->setPosition(panel->getPositionX(),
                           panel->getPositionY() + p.height / 2 + kTitleFontSize);
        addChild(label, kMenuZ);
        titleLabel = label;
    }

    eng::MenuItemSprite* start = ScreenWidgets::button(
        ScreenAssets::kStartButton, ScreenAssets::kStartButton, ScreenAssets::kStartButton,
        [this](eng::Ref* sender) { ReadyMenu(sender); });
    // Sits 10 above the panel's lower edge. It belongs to the shared menu, which is drawn one
    // level above the panel and is disabled by closeTouch.
    start->setPosition(panel->getPositionX(), panel->getPositionY() - p.height / 2 +
                                                  start->getContentSize().height / 2 + 10);
    menu->addChild(start, 0, kStartTag);
}

// Shows the current role's level, or 0 when there is no profile or the role has no entry in
// roleList. Roles count from 1 and the list from 0, so role 2 reads entry 1.
void ReadyLayer::refreshLevel() {
    User* u = profile();
    const int index = RoleInfo::getCurrentRole() - 1;
    int level = 0;
    if (u && index >= 0 && index < static_cast<int>(u->roleList.size()))
        level = u->roleList[static_cast<size_t>(index)].getCurrentLevl();
    // The text is set before the label is moved, because the position depends on its new width.
    // With a badge 60 wide at x 100 and a label 20 wide, the centre goes to 100 + 30 + 10 + 5 =
    // 145, which keeps a gap of 5.
    ScreenWidgets::setText(levelLabel, std::to_string(level));
    if (levelBadge && levelLabel)
        levelLabel->setPosition(levelBadge->getPositionX() +
                                    levelBadge->getContentSize().width / 2 +
                                    levelLabel->getContentSize().width / 2 + 5,
                                levelBadge->getPositionY());
}

// Replaces the hero figure. The old node is removed before its pointer is overwritten, otherwise
// it would stay on screen behind the new one.
void ReadyLayer::changeRole1() {
    if (role) {
        role->removeFromParent();
        role = nullptr;
    }
    role = ActorArmature::create(roleArmature());
    // A bare node stands in when the armature cannot be created, so the placing below and the idle
    // moves still have something to act on.
    if (!role) role = eng::Node::create();
    // The resting point is stored because actionQieHuan returns the hero to it after each rise.
    roleHome = {stand->getPositionX(), stand->getPositionY() - 80};
    role->setPosition(roleHome);
    addChild(role, kRoleZ);
    ActorArmature::play(role, ScreenAssets::kRun);
}

// Creates the pet on the first call and afterwards keeps the same node, switching its animation.
// If the factory gives nothing, pet stays null and the next change tries again.
void ReadyLayer::changePet(eng::Ref* /*sender*/) {
    const int kind = PetInfo::getSelectPet() - 1;
    if (!pet) {
        pet = PetFactory::newBasePetInstance(kind);
        if (!pet) return;
        addChild(pet, kPetZ);
    } else if (kind >= 0 && kind < BasePet::kKindCount) {
        // Pet ids count from 1, so id 3 plays entry 2, "bingbing". The table needs an entry for
        // each kind below kKindCount; a kind outside that range leaves the previous animation
        // running.
        ActorArmature::play(pet, kPetAnimations[kind]);
    }
    // Placed again after each change, as the offset uses the pet's own width.
    pet->setPosition(stand->getPositionX() - stand->getContentSize().width / 2 +
                         pet->getContentSize().width + 10,
                     stand->getPositionY());
}

// Alternates two idle steps, driven by the timer and by taps on the stand. The even step flies up
// 150 in 1 s, hovers 3 s and comes down in 1 s, 5 s together; the odd one runs and goes home.
void ReadyLayer::actionQieHuan(float /*dt*/) {
    if (!role) return;
    // Ends a move still under way, so that a tap in mid-flight does not leave two moves pulling at
    // the hero. MoveTo with roleHome then removes whatever offset the interruption left.
    role->stopAllActions();
    if (idleStep % 2 == 0) {
        ActorArmature::play(role, ScreenAssets::kFly);
        role->runAction(eng::Sequence::create(eng::MoveBy::create(kIdleMove, {0, kIdleRise}),
                                              eng::DelayTime::create(kIdleHover),
                                              eng::MoveTo::create(kIdleMove, roleHome), nullptr));
    } else {
        ActorArmature::play(role, ScreenAssets::kRun);
        role->runAction(eng::MoveTo::create(kIdleMove, roleHome));
    }
    idleStep = (idleStep + 1) % 2;
}

eng::Sprite* ReadyLayer::getSlotImage(int slot) const {
    if (slot < 0 || slot >= 3 || !slots[slot]) return nullptr;
    return dynamic_cast<eng::Sprite*>(slots[slot]->getChildByTag(kSlotImageTag));
}

eng::MenuItemSprite* ReadyLayer::getSlotButton(int slot) const {
    return slot >= 0 && slot < 3 ? slots[slot] : nullptr;
}

// Draws what shopList already holds for the slot, so the slot has to be filled before this is
// called.
void ReadyLayer::beibao(int slot) {
    eng::Sprite* image = getSlotImage(slot);
    if (!image) return;  // slots 3 and 4 have no button
    const int index = G()->shopList[slot];
    ScreenWidgets::show(image, ShopInfo::getValue(index));
    image->setVisible(true);
}

// Empties a loadout slot without touching the owned count. The range check uses kSlotCount, not
// the three buttons, so a slot without a picture can be cleared too. Clearing an empty slot
// changes nothing.
void ReadyLayer::unZhuangBei(eng::Ref* /*item*/, int slot) {
    if (slot < 0 || slot >= ReadyLoadout::kSlotCount) return;
    if (eng::Sprite* image = getSlotImage(slot)) image->setVisible(false);
    G()->shopList[slot] = -1;
}

// Puts a good into the loadout by ReadyLoadout's rules and redraws the slot it landed in. Returns
// that slot, or kNoSlot when none was taken.
int ReadyLayer::equipGood(int index) {
    const int slot = ReadyLoadout::equip(G()->shopList, index);
    if (slot != ReadyLoadout::kNoSlot) beibao(slot);
    return slot;
}

ShopInfo ReadyLayer::shopEntry(int index) const {
    // Uses find rather than operator[], which would insert an empty list under "prop" as a side
    // effect of looking. A missing list or an index out of range yields a default ShopInfo.
    auto it = G()->shopInfos.find(kPropShop);
    if (it == G()->shopInfos.end() || index < 0 || index >= static_cast<int>(it->second.size()))
        return ShopInfo();
    return it->second[static_cast<size_t>(index)];
}

int ReadyLayer::getJiaGe(int index) const {
    return shopEntry(index).getPrice();
}

void ReadyLayer::openToast(int style) {
    if (!toast) return;
    toast->setStyle(style);
    toast->startTouch();
}

void ReadyLayer::ReadyMenu(eng::Ref* sender) {
    ScreenSound::press();
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const int tag = item->getTag();
    switch (tag) {
        case kSlot0Tag:
        case kSlot0Tag + 1:
        case kSlot0Tag + 2:
            unZhuangBei(sender, tag - kSlot0Tag);
            break;
        case kStartTag: {
            // A second press while the ticket is awaited is ignored; otherwise the endless run's
            // meat would be taken twice.
            if (startingRun) return;
            User* u = profile();
            // Only an endless run costs meat here. It is taken from the local profile before the
            // server has answered, and onRunStart gives it back if the run is refused for another
            // reason than missing meat.
            if (GkInfo::currentDGk < 0) {
                if (!u || u->getMeat() < kEndlessMeat) {
                    openToast(ToastLayer::kMeat);
                    return;
                }
                u->setMeat(u->getMeat() - kEndlessMeat);
            }
            eng::NotificationCenter::getInstance()->postNotification(NetNotify::kChangeToPlayer);
            // With a session the server hands out the run's id (and charges
            // the endless run's meat) before the run loads.
            RunTicket& ticket = RunTicket::current();
            ticket.request(GkInfo::currentDGk, GkInfo::currentXGK);
            if (ticket.pending()) {
                // The rest of the start now waits for the kRunStart notice. The flag tells
                // onRunStart that this screen asked for the run.
                startingRun = true;
                return;
            }
            LastProfile::keepWhileOffline();  // offline: the meat stays taken after a restart
            ScreenExits::openRunLoading();
            break;
        }
        case kBackTag:
            ScreenExits::openMainLoading();
            break;
        case kStandTag:
            // Plays the next idle step at once, then schedules the switch again under the key init
            // used.
            actionQieHuan(0.f);
            schedule([this](float dt) { actionQieHuan(dt); }, kIdleInterval, kIdleKey);
            break;
        case kPetTag:
            PendingScreens::openPetSelect();
            break;
        case kRoleTag:
            PendingScreens::openRoleSelect();
            break;
        default:
            break;
    }
}

// Buys one good in a fixed order: check, take the payment, grant the good locally, then report the
// exchange from a worker. The screen therefore updates at once, before any reply.
void ReadyLayer::menuGouMai(eng::Ref* sender) {
    ScreenSound::press();
    auto* item = dynamic_cast<eng::Node*>(sender);
    User* u = profile();
    // closeTouch disables the table and the main menu but not the buy menus inside existing rows,
    // so inputClosed is what stops a purchase there.
    if (!item || !u || inputClosed) return;
    const int index = item->getTag();
    if (index < 0 || index >= kGoodsCount) return;
    // Checked before anything is taken, so a refusal leaves balances, tickets and loadout
    // unchanged.
    if (ScreenDialogs::refusedOffline()) return;
    const ShopInfo entry = shopEntry(index);
    if (entry.getGood_id() == kBucketGood && entry.getCurrency() == kRealMoney) {
        // The platform handles this purchase. Returning here means no balance is reduced, no good
        // is granted and no exchange request is sent.
        G()->buy(kBucketGood, 1, kBucketPrice);
        return;
    }
    const int price = entry.getPrice();
    // Row 0 is the lottery, and its owned count is the number of tickets. A ticket is used before
    // any currency: with 2 tickets, one draw leaves 1 and the balance as it was.
    const bool ticket = index == 0 && !u->goodsList.empty() && u->goodsList[0].getNumber() > 0;
    if (ticket) {
        // An owned lottery ticket (from the gift pack) pays for the draw.
        ShopInfo& tickets = u->goodsList[0];
        tickets.setNumber(tickets.getNumber() - 1);
        if (table) table->updateCellAtIndex(0);
    } else if (entry.getCurrency() == 1) {
        // A balance equal to the price is enough: 100 against a price of 100 passes and leaves 0.
        if (u->getMoney() < price) {
            openToast(ToastLayer::kGold);
            return;
        }
        u->setMoney(u->getMoney() - price);
    } else if (entry.getCurrency() == 2) {
        // Currency 2 is taken from getCoin(), which the screen presents as diamonds, in the toast
        // as in the row's price icon.
        if (u->getCoin() < price) {
            openToast(ToastLayer::kDiamonds);
            return;
        }
        u->setCoin(u->getCoin() - price);
    }
    // The lottery row grants a drawn prize instead of raising an owned count. Any other good is
    // counted and put straight into the loadout.
    if (index == 0) {
        choujiang();
    } else if (index < static_cast<int>(u->goodsList.size())) {
        ShopInfo& owned = u->goodsList[static_cast<size_t>(index)];
        owned.setNumber(owned.getNumber() + 1);
        if (table) table->updateCellAtIndex(index);
        equipGood(index);
    } else {
        eng::logWarning("ReadyLayer::menuGouMai(): the profile has no goods entry %d", index);
    }
    eng::NotificationCenter::getInstance()->postNotification(NetNotify::kChangeToPlayer);
    // An entry without a positive id falls back to the row number counted from 1, so row 4 is
    // reported as good 5.
    const int goodId = entry.getGood_id() > 0 ? entry.getGood_id() : index + 1;
    // The id is captured by value and buyPorps is static, so the worker does not depend on this
    // layer still existing.
    RequestWorker::start([goodId] { buyPorps(goodId); });
}

// Finishes a start that ReadyMenu left waiting. The ranking's daily challenge listens to the same
// notice, so without startingRun this screen could open a run it did not ask for.
void ReadyLayer::onRunStart() {
    if (!startingRun) return;
    startingRun = false;
    HttpNet* net = G()->net;
    const HttpNet::Outcome o = net ? net->outcome(Endpoint::kStartRun) : HttpNet::Outcome{};
    if (o.code == 0 || o.code == HttpNet::kLost) {
        // Lost: the server cannot be reached; the run is played offline (its
        // meat, taken locally, is paid when its report is credited).
        LastProfile::keepWhileOffline();
        ScreenExits::openRunLoading();
        return;
    }
    User* u = profile();
    // This branch returns before the refund below: the meat taken in ReadyMenu is not given back,
    // and the local amount is set to 0 to agree with the server's refusal.
    if (o.code == kNoMeatCode) {
        // The server's meat does not cover the run: the screen's own prompt.
        if (u) u->setMeat(0);
        eng::NotificationCenter::getInstance()->postNotification(NetNotify::kChangeToPlayer);
        openToast(ToastLayer::kMeat);
        return;
    }
    // Nothing was charged: the meat taken locally comes back.
    if (u && GkInfo::currentDGk < 0) u->setMeat(u->getMeat() + kEndlessMeat);
    // Posted after the refund, so that listeners read the restored amount.
    eng::NotificationCenter::getInstance()->postNotification(NetNotify::kChangeToPlayer);
    ScreenDialogs::requestFailed(Endpoint::kStartRun);
}

// Runs on a worker thread after menuGouMai has already changed the local profile. Without a net
// object or a profile it returns and sends nothing.
void ReadyLayer::buyPorps(int good_id) {
    GameGlobal* g = G();
    if (!g->net || !g->user) return;
    g->net->request(NetRequests::exchangeGoods(g->user->getUid(), g->user->getSkey(), good_id),
                    Endpoint::kExchangeGoods);
}

// Draws the prize locally, stores its type and amount on the profile, and keeps its text for row
// 0. Another draw overwrites the earlier prize, so the latest one counts. The reload makes
// fillCell add the highlight and the text, which it does only once lotteryDrawn is set.
void ReadyLayer::choujiang() {
    lotteryDrawn = true;
    const ReadyLottery::Prize prize = ReadyLottery::draw();
    lotteryText = prize.text;
    if (User* u = profile()) {
        u->setChouJiangType(prize.type);
        u->setchoujiangDaoju(prize.amount);
    }
    if (table) table->reloadData();
}

void ReadyLayer::closeTouch(eng::Ref* /*sender*/) {
    if (table) table->setTouchEnabled(false);
    inputClosed = true;
    if (menu) menu->setEnabled(false);
    // Cancels the delayed return of the back button. Without this, closing within 0.1 s of
    // startTouch would let the button reappear while input is shut.
    unschedule(kBackButtonKey);
    if (backButton) backButton->setVisible(false);
}

void ReadyLayer::startTouch(eng::Ref* /*sender*/) {
    if (table) table->setTouchEnabled(true);
    if (menu) menu->setEnabled(true);
    inputClosed = false;
    // The back button returns 0.1 s after the rest of the input. closeTouch can still cancel it
    // under the same key.
    scheduleOnce(
        [this](float) {
            if (backButton) backButton->setVisible(true);
        },
        kBackDelay, kBackButtonKey);
}

eng::Size ReadyLayer::cellSizeForTable(eng::TableView* /*table*/) {
    // The same 15 is taken off the panel's width as for the table in buildPanel, so a row is
    // exactly as wide as the view; the two have to change together.
    const float width = panel ? panel->getContentSize().width - 15 : 0.f;
    return {width, kCellHeight};
}

int ReadyLayer::numberOfCellsInTableView(eng::TableView* /*table*/) {
    return kGoodsCount;
}

eng::TableViewCell* ReadyLayer::tableCellAtIndex(eng::TableView* t, int idx) {
    eng::TableViewCell* cell = t->dequeueCell();
    if (!cell) cell = eng::TableViewCell::create();
    if (!cell) return nullptr;
    // A dequeued cell still carries the row it showed before, and fillCell only adds children, so
    // without this the old row would show through the new one.
    cell->removeAllChildren();
    fillCell(cell, idx);
    return cell;
}

// Builds one row from the shop entry and the profile, from left to right: icon with owned count,
// name above price, buy button. The values are read at build time, so a changed count or price
// shows after the cell is updated or the table reloaded.
void ReadyLayer::fillCell(eng::TableViewCell* cell, int idx) {
    const eng::Size c = cellSizeForTable(table);
    eng::Sprite* bg = ScreenWidgets::image(ScreenAssets::kCellBackground);
    bg->setPosition(c.width / 2, c.height / 2);
    cell->addChild(bg, 0);
    eng::Sprite* iconBg = ScreenWidgets::image(ScreenAssets::kCellIconBackground);
    iconBg->setPosition(iconBg->getContentSize().width / 2 + 10, c.height / 2);
    cell->addChild(iconBg, 1);
    eng::Sprite* good = ScreenWidgets::image(ShopInfo::getValue(idx));
    good->setPosition(iconBg->getPosition());
    cell->addChild(good, 2);

    const ShopInfo entry = shopEntry(idx);
    eng::Sprite* name =
        ScreenWidgets::image(ScreenWidgets::format(ScreenAssets::kGoodName, idx + 1));
    // Any currency other than 1 or 2 is drawn as real money, here and in the price below.
    if (entry.getCurrency() != 1 && entry.getCurrency() != 2) {
        // Goods for real money show the "one dime" name strip.
        name = ScreenWidgets::image(ScreenAssets::kMoneyName);
        if (name->getTexture()) name->setTextureRect(kMoneyNameRect);
    }
    // Read after the strip has been chosen and cut, since the cut changes its size. Adding half
    // the width keeps the left edge at 125: a strip 80 wide is centred at 165.
    const eng::Size n = name->getContentSize();
    name->setPosition(125 + n.width / 2, c.height * 2 / 3);
    cell->addChild(name, 2);

    if (idx == 0 && lotteryDrawn) {
        eng::Sprite* highlight = ScreenWidgets::image(ScreenAssets::kLotteryHighlight);
        highlight->setPosition(c.width / 2, c.height / 2);
        cell->addChild(highlight, 3);
        eng::Node* text = ScreenWidgets::systemLabel(lotteryText, kLotteryFontSize);
        text->setColor(ScreenWidgets::kInkOnLight);
        text->setPosition(c.width / 2 + 60, c.height / 3);
        cell->addChild(text, 4);
    }

    // The price.
    eng::Node* priceIcon = nullptr;
    eng::Node* priceLabel = nullptr;
    if (entry.getCurrency() == 1 || entry.getCurrency() == 2) {
        priceIcon = ScreenWidgets::image(entry.getCurrency() == 1 ? ScreenAssets::kGold
                                                                  : ScreenAssets::kDiamond);
        priceLabel =
            ScreenWidgets::fontLabel(std::to_string(entry.getPrice()), ScreenAssets::kNumberFont);
    } else {
        priceIcon = ScreenWidgets::image(ScreenAssets::kRmb);
        char text[32];
        // The price is in hundredths and is printed with one decimal and a fixed 0: 10 becomes 0.1
        // and shows as "0.10". The text is exact for multiples of ten.
        std::snprintf(text, sizeof text, "%.1f0", entry.getPrice() / 100.0);
        priceLabel = ScreenWidgets::fontLabel(text, ScreenAssets::kMyFont);
    }
    priceIcon->setPosition(135 + priceIcon->getContentSize().width / 2, c.height / 3);
    cell->addChild(priceIcon, 2);
    priceLabel->setPosition(priceIcon->getPositionX() + priceIcon->getContentSize().width / 2 +
                                priceLabel->getContentSize().width / 2 + 5,
                            c.height / 3);
    cell->addChild(priceLabel, 2);

    // Buy button, tagged with the good index.
    eng::MenuItemSprite* buy = ScreenWidgets::button(
        ScreenAssets::kBuyButton, ScreenAssets::kBuyButtonPressed, ScreenAssets::kBuyButtonPressed,
        [this](eng::Ref* sender) { menuGouMai(sender); });
    // menuGouMai reads the good's index back from this tag.
    buy->setTag(idx);
    buy->setPosition(c.width - buy->getContentSize().width / 2 - 15, c.height / 2);
    // Each row has a menu of its own inside the cell, so the button scrolls with the row.
    eng::Menu* buyMenu = eng::Menu::create(buy, nullptr);
    buyMenu->setPosition(0, 0);
    // A row built while input is shut starts with its button disabled.
    buyMenu->setEnabled(!inputClosed);
    cell->addChild(buyMenu, 5, kCellMenuTag);

    // Owned count on the icon's corner.
    eng::Sprite* badge = ScreenWidgets::image(ScreenAssets::kCountBadge);
    badge->setPosition(iconBg->getPositionX() + iconBg->getContentSize().width / 2 - 10,
                       iconBg->getPositionY() - iconBg->getContentSize().height / 2 + 10);
    cell->addChild(badge, 3);
    // Without a profile the badge shows 0.
    const int count = profile() ? ReadyLoadout::ownedCount(profile()->goodsList, idx) : 0;
    eng::Node* number = ScreenWidgets::digits(std::to_string(count), ScreenAssets::kCountFont,
                                              ScreenAssets::kCountFontW, ScreenAssets::kCountFontH);
    number->setAnchorPoint({0.5f, 0.5f});
    number->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
    badge->addChild(number, 1, kCellCountTag);
}

// Equips a good by a tap on its row and buys nothing. The owned count is passed along so that
// equipByTouch can take it into account, and kNoSlot leaves the slot pictures alone.
void ReadyLayer::tableCellTouched(eng::TableView* /*table*/, eng::TableViewCell* cell) {
    if (!cell) return;
    const int idx = cell->getIdx();
    eng::logDebug("ReadyLayer::tableCellTouched cell=%d", idx);
    ScreenSound::press();
    User* u = profile();
    if (!u) return;
    const int slot =
        ReadyLoadout::equipByTouch(G()->shopList, idx, ReadyLoadout::ownedCount(u->goodsList, idx));
    if (slot != ReadyLoadout::kNoSlot) beibao(slot);
}

// The base class enters first, and onExit undoes the steps in reverse, so key listener and
// observers are attached only while the layer is on the stage.
void ReadyLayer::onEnter() {
    eng::Layer::onEnter();
    backKey.attach(this);
    observers.attach(this);
}

void ReadyLayer::onExit() {
    observers.detach(this);
    backKey.detach();
    eng::Layer::onExit();
}
