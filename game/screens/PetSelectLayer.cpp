/*
 * Builds the pet list as a table over the profile's pets and sells level-ups from it. The table
 * asks tableCellAtIndex for its cells, which hands cell 0 to fillBuyCard and the rest to fillPet.
 * A tap on a cell ends in tableCellTouched and changes the selected pet; a tap on a button ends in
 * PetSelect_tableView_Menu, whose tag leads either to the pet shop or to upgrade. User::petList
 * and selectedIndex tie these together: a cell index minus one is a position in the list, so the
 * index must be worked out again before the table is reloaded.
 */
#include "game/screens/PetSelectLayer.h"

#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/ControlSlider.h"
#include "engine/ui/Menu.h"
#include "game/actors/BasePet.h"
#include "game/actors/PetFactory.h"
#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/PetInfo.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/RequestWorker.h"
#include "game/platform/PlatformNames.h"
#include "game/screens/PetAssets.h"
#include "game/screens/ScreenAssets.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/ToastLayer.h"

namespace {
// The user can be null, so callers test the result before they read a pet or a balance.
User* profile() {
    return GameGlobal::getInstance()->user;
}

constexpr float kNameFontSize = 24.f;
constexpr float kSkillFontSize = 16.f;
const eng::Color3B kSkillColour{255, 255, 0};
constexpr int kGoldPerLevel = 500;
constexpr int kDiamondsPerGrade = 5;
constexpr int kDiamondBase = 15;
// Card layout (card 240 x 340): rows from the bottom up.
constexpr float kButtonY = 38.f;
constexpr float kSkillBoxY = 92.f;
constexpr float kDescBoxY = 134.f;
constexpr float kLevelRowY = 176.f;
constexpr float kFigureRise = 50.f;
constexpr float kNameGap = 13.f;

// The figure hangs on the card, not on the cell, so the search goes down two levels by tag. The
// egg card has no child with the figure tag and gives null, as does a cell without a card.
BasePet* figureOf(eng::TableViewCell* cell) {
    if (!cell) return nullptr;
    eng::Node* card = cell->getChildByTag(PetSelectLayer::kCardTag);
    return card ? dynamic_cast<BasePet*>(card->getChildByTag(PetSelectLayer::kFigureTag)) : nullptr;
}

// A cell without a figure, or a figure without an animation, is left alone, so callers need no
// test of their own.
void setFigurePlaying(eng::TableViewCell* cell, bool playing) {
    BasePet* figure = figureOf(cell);
    if (!figure || !figure->getAnimation()) return;
    if (playing)
        figure->getAnimation()->resume();
    else
        figure->getAnimation()->pause();
}

// Null is accepted so that the result of cellAtIndex can be passed straight in. The egg card has
// no highlight child, so a selected index of 0 does nothing here.
void setHighlight(eng::TableViewCell* cell, bool on) {
    if (!cell) return;
    if (eng::Node* h = cell->getChildByTag(PetSelectLayer::kHighlightTag)) h->setVisible(on);
}
}  // namespace

// A grade 2 pet at level 3 shows 3 x 500 x 2 = 3000 gold; at level 6 the same pet shows 2 x 5 + 15
// = 25 diamonds, and the level no longer counts.
PetSelectLayer::Price PetSelectLayer::shownPrice(int level, int grade) {
    if (level < kFirstDiamondLevel) return {false, level * kGoldPerLevel * grade};
    return {true, grade * kDiamondsPerGrade + kDiamondBase};
}

// The gold branch counts the level being bought: grade 2 at level 3 pays 4 x 500 x 2 = 4000, the
// sum shownPrice gives for level 4. The currency still follows the current level, so the step from
// 5 to 6 is paid in gold, 6 x 500 x 2 = 6000.
PetSelectLayer::Price PetSelectLayer::chargedPrice(int level, int grade) {
    if (level >= kFirstDiamondLevel) return {true, grade * kDiamondsPerGrade + kDiamondBase};
    return {false, (level + 1) * kGoldPerLevel * grade};
}

// Grades count from 1 and the array from 0, so grade 2 reads entry 1. Zero, negative numbers and
// anything above 3 take the last entry, which keeps the index inside the array.
const char* PetSelectLayer::getXinji(int grade) {
    if (grade >= 1 && grade <= 3) return PetAssets::kGradeBadges[grade - 1];
    return PetAssets::kGradeBadges[3];
}

PetSelectLayer* PetSelectLayer::create() {
    return eng::createWith<PetSelectLayer>();
}

PetSelectLayer::~PetSelectLayer() = default;

bool PetSelectLayer::init() {
    setScreenName(ScreenNames::kPets);
    if (!eng::Layer::init()) return false;
    // The atlases are loaded before the first picture is built, because plain picture names are
    // looked up as sprite frames.
    for (const char* plist : {ScreenAssets::kPublicAtlas, PetAssets::kUpgradeAtlas,
                              PetAssets::kRoleAtlas, ScreenAssets::kToastAtlas})
        ScreenWidgets::loadAtlas(plist);

    eng::Menu* menu = buildPanel(PetAssets::kPanel, PetAssets::kListTitle,
                                 [this](eng::Ref* sender) { PetSelect_menu(sender); });
    // The close button is taken to be the first entry of the menu that buildPanel returns; an
    // empty menu is left untagged.
    if (eng::Node* close = menu->getChildren().empty() ? nullptr : menu->getChildren().front())
        close->setTag(kCloseTag);

    const eng::Size p = panel->getContentSize();
    // Only the visible cells count for the width: 310 x 3 = 930. The other cells are reached by
    // scrolling.
    const float tableWidth = kCellWidth * kVisibleCells;
    table = eng::TableView::create(this, {tableWidth, kCellHeight});
    if (!table) return false;
    table->setDirection(eng::TableView::Direction::Horizontal);
    table->setVerticalFillOrder(eng::TableView::VerticalFillOrder::TopDown);
    table->setDelegate(this);
    table->setPosition((p.width - tableWidth) / 2 + 5, 20);
    panel->addChild(table, kTableZ);
    // This must come before reloadData, because fillPet compares each cell index with
    // selectedIndex to decide which card is lit and which figure runs.
    selectedIndex = selectedCell();
    table->reloadData();

    toast = ToastLayer::create();
    if (!toast) return false;
    toast->setIsBusy(true);
    toast->setPosition(0, 0);
    addChild(toast, kToastZ);

    observers.add(NetNotify::kPetUpgradeErr, [this](eng::Ref* o) { pet_upgrade_err(o); });
    observers.add(NetNotify::kReloadPet, [this](eng::Ref* o) { reloadPet(o); });
    // Nothing on this screen ever waits for a purchase to resend it.
    observers.add(PlatformNotify::kCallbackAddMoney, [](eng::Ref*) {});
    observers.add(ScreenNotifications::kCallbackAddShop, [](eng::Ref*) {});

    if (!initPopup()) return false;
    // The list starts hidden, so its table must not take touches until the pop-up is opened.
    onInputChanged(false);
    return true;
}

// Pet ids count from 1 while the profile is asked with id - 1. Pet 4 is looked up as 3; if it
// stands at sorted position 0, the answer is cell 1. Without a user or such a pet the answer is 0,
// the egg card, which shows no highlight.
int PetSelectLayer::selectedCell() {
    User* u = profile();
    const int id = PetInfo::getSelectPet();
    if (!u || !u->hasPetInfo(id - 1)) return 0;
    return u->getIndex(id - 1) + 1;
}

void PetSelectLayer::closeTouch() {
    PopupLayer::closeTouch();
    eng::NotificationCenter::getInstance()->postNotification(ScreenNotifications::kChangeRole);
}

// Scrolling and cell taps follow the open state of the pop-up. The null test allows a call before
// init has made the table.
void PetSelectLayer::onInputChanged(bool open) {
    if (table) table->setTouchEnabled(open);
}

void PetSelectLayer::PetSelect_menu(eng::Ref* /*sender*/) {
    ScreenSound::press();
    closeTouch();
}

// One handler serves both kinds of button. Pets are looked up by id - 1, so ids start at 1 and tag
// 0 is free for the egg card.
void PetSelectLayer::PetSelect_tableView_Menu(eng::Ref* sender) {
    Music::getInstance()->playYxMusic(SoundNames::kUp);
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const int tag = item->getTag();
    GameGlobal::getInstance()->MyLog("====%d=", tag);
    if (tag == kBuyTag) {
        eng::NotificationCenter::getInstance()->postNotification(
            ScreenNotifications::kGouMaiPetLayer);
        // The pet shop takes over: the list goes quiet without "startTouch".
        inputOpen = false;
        // closeTouch would also post kChangeRole, so the list is shut by hand instead: the flag,
        // the listener, the table and the visibility each have to be switched off here.
        setListenerEnabled(false);
        onInputChanged(false);
        setVisible(false);
        return;
    }
    upgrade(tag, dynamic_cast<eng::MenuItemSprite*>(sender));
}

// The style is set before the prompt opens, so it appears with the text for the currency that is
// short.
void PetSelectLayer::openToast(int style) {
    if (!toast) return;
    toast->setStyle(style);
    toast->startTouch();
}

// The checks run from existence over ownership, top level and connection to the balance, and
// nothing changes until all have passed. A grade 2 pet at level 5 with 7000 gold pays 6000, keeps
// 1000, becomes level 6, and its button then shows 25 diamonds. The button may be null: the
// profile is still changed and the request sent, only the redraw is skipped.
void PetSelectLayer::upgrade(int id, eng::MenuItemSprite* button) {
    User* u = profile();
    if (!u || !u->hasPetInfo(id - 1)) {
        eng::logWarning("PetSelectLayer::upgrade(): no pet %d", id);
        return;
    }
    // This is a reference into the profile, so setLevel below changes the stored pet and not a
    // copy.
    PetInfo& pet = u->getPetInfo(id - 1);
    if (!pet.getOwned()) return;
    if (pet.getLevel() >= kTopLevel) {
        ScreenDialogs::notice(PetAssets::kTopLevel);
        return;
    }
    if (ScreenDialogs::refusedOffline()) return;
    const int grade = pet.getStars_level();
    const Price price = chargedPrice(pet.getLevel(), grade);
    if (price.diamonds) {
        // A balance equal to the price is enough. This test keeps the subtraction below from going
        // under zero, and the gold branch does the same.
        if (u->getCoin() < price.amount) {
            openToast(ToastLayer::kDiamonds);
            return;
        }
        u->setCoin(u->getCoin() - price.amount);
    } else {
        if (u->getMoney() < price.amount) {
            openToast(ToastLayer::kGold);
            return;
        }
        u->setMoney(u->getMoney() - price.amount);
    }
    // Posted after the price is taken, so that an observer reading the profile finds the new
    // balance.
    eng::NotificationCenter::getInstance()->postNotification(NetNotify::kChangeToPlayer);
    pet.setLevel(pet.getLevel() + 1);
    // Above level 5 the next level costs diamonds; otherwise the label keeps
    // the amount just charged (which is what the new level shows).
    const Price next = pet.getLevel() >= kFirstDiamondLevel ? shownPrice(pet.getLevel(), grade)
                                                            : Price{false, price.amount};

    // fillPet puts the button in a menu and the menu on the card, so the card is two parents up. A
    // change to that nesting must be matched here.
    eng::Node* card = button && button->getParent() ? button->getParent()->getParent() : nullptr;
    if (card) {
        int level = pet.getLevel();
        if (auto* bar = dynamic_cast<eng::ControlSlider*>(card->getChildByTag(kBarTag))) {
            bar->setValue(static_cast<float>(level));
            // The level is read back from the bar, so the digits show the same value the bar does.
            // Without a bar the digits take the pet's level directly.
            level = static_cast<int>(bar->getValue());
        }
        ScreenWidgets::setText(card->getChildByTag(kLevelTag), std::to_string(level));
        // The description is fetched again because the level has just changed. kDescTag and
        // kDescBoxTag are both 10, which works because one is looked up in the box and the other
        // on the card.
        if (eng::Node* box = card->getChildByTag(kDescBoxTag))
            ScreenWidgets::setText(box->getChildByTag(kDescTag), pet.getJNDesc());
    }
    if (button) showPrice(button, next);

    // Only the id is captured, by value, so the worker does not depend on this layer or the button
    // still being there.
    RequestWorker::start([id] { sendRequest(id); });
}

// Static because it runs on the worker and must not touch the layer. The user id and session key
// are read from the profile when the request is built, and nothing is sent without a user or a
// network object.
void PetSelectLayer::sendRequest(int pet_id) {
    GameGlobal* g = GameGlobal::getInstance();
    if (!g->net || !g->user) return;
    g->net->request(NetRequests::petUpgrade(g->user->getUid(), g->user->getSkey(), pet_id),
                    Endpoint::kPetUpgrade);
}

void PetSelectLayer::reloadPet(eng::Ref* /*sender*/) {
    // selectedIndex is a position and not a pet id, so a changed list can make it point at another
    // pet. It is derived from the selected id again before the cells are rebuilt.
    selectedIndex = selectedCell();
    if (table) table->reloadData();
}

void PetSelectLayer::pet_upgrade_err(eng::Ref* /*sender*/) {
    // The next reply that carries the currencies corrects them.
}

eng::Size PetSelectLayer::cellSizeForTable(eng::TableView* /*table*/) {
    return {kCellWidth, kCellHeight};
}

int PetSelectLayer::numberOfCellsInTableView(eng::TableView* /*table*/) {
    return kCellCount;
}

eng::TableViewCell* PetSelectLayer::tableCellAtIndex(eng::TableView* t, int idx) {
    eng::TableViewCell* cell = t->dequeueCell();
    if (!cell) cell = eng::TableViewCell::create();
    if (!cell) return nullptr;
    // A reused cell still carries the card of its former index. Without this the old and new
    // children would lie on each other and lookups by tag could find the old ones.
    cell->removeAllChildren();
    if (idx == 0)
        fillBuyCard(cell);
    else
        fillPet(cell, idx);
    return cell;
}

void PetSelectLayer::fillBuyCard(eng::TableViewCell* cell) {
    eng::Sprite* card = ScreenWidgets::image(PetAssets::kCard);
    // With the anchor in the lower left corner the card covers the cell from its origin, so
    // positions on the card count from that corner.
    card->setAnchorPoint({0, 0});
    card->setPosition(0, 0);
    cell->addChild(card, kCardZ, kCardTag);
    const eng::Size c = card->getContentSize();

    eng::Sprite* egg = ScreenWidgets::image(PetAssets::kEgg);
    egg->setPosition(c.width / 2, c.height / 2);
    card->addChild(egg, 1);
    eng::Node* label = ScreenWidgets::systemLabel(PetAssets::kEggLabel, kNameFontSize);
    label->setColor(ScreenWidgets::kInkOnLight);
    // The label is placed by its centre: one 30 high on a card 340 high sits at 340 - 30 - 13 =
    // 297.
    label->setPosition(c.width / 2, c.height - label->getContentSize().height - kNameGap);
    card->addChild(label, kNameZ);

    eng::MenuItemSprite* buy = ScreenWidgets::button(
        PetAssets::kBuyCardButton, PetAssets::kBuyCardButtonPressed,
        PetAssets::kBuyCardButtonPressed, [this](eng::Ref* s) { PetSelect_tableView_Menu(s); });
    buy->setTag(kBuyTag);
    // A centre one button height up leaves half a button height free below it.
    buy->setPosition(c.width / 2, buy->getContentSize().height);
    eng::Menu* menu = eng::Menu::create(buy, nullptr);
    menu->setPosition(0, 0);
    card->addChild(menu, kNameZ, kCardMenuTag);
}

void PetSelectLayer::fillPet(eng::TableViewCell* cell, int idx) {
    User* u = profile();
    // The conversion turns a negative position into a very large number, so the one range test
    // below rejects both ends. Cell 1 reads petList[0]; a rejected index leaves the cell empty.
    const size_t position = static_cast<size_t>(idx - 1);
    if (!u || position >= u->petList.size()) {
        eng::logWarning("PetSelectLayer: no pet at sorted position %d", idx - 1);
        return;
    }
    PetInfo& pet = u->petList[position];

    eng::Sprite* card = ScreenWidgets::image(PetAssets::kCard);
    card->setAnchorPoint({0, 0});
    card->setPosition(0, 0);
    cell->addChild(card, kCardZ, kCardTag);
    const eng::Size c = card->getContentSize();

    // The pet's run figure, still until its cell is the selected one.
    if (BasePet* figure = PetFactory::newBasePetInstance(pet.getPet_id() - 1)) {
        // On a card 340 high the centre is 170, so the figure stands at 220, clear of the level
        // row at 176.
        figure->setPosition(c.width / 2, c.height / 2 + kFigureRise);
        card->addChild(figure, kFigureZ, kFigureTag);
        if (figure->getAnimation()) figure->getAnimation()->pause();
    }
    eng::Sprite* highlight = ScreenWidgets::image(PetAssets::kHighlight);
    highlight->setAnchorPoint({0, 0});
    highlight->setPosition(0, 0);
    // The highlight is added to every pet's card but hidden, so that tableCellTouched can later
    // switch it by tag without rebuilding the cell.
    highlight->setVisible(false);
    cell->addChild(highlight, kHighlightZ, kHighlightTag);
    // This has to follow the adding of the figure and the highlight, because setFigurePlaying
    // finds the figure through the card. A pet that is not owned stays dark and still even at the
    // selected index.
    if (idx == selectedIndex && pet.getOwned()) {
        highlight->setVisible(true);
        setFigurePlaying(cell, true);
    }
    if (!pet.getOwned()) {
        eng::Sprite* lock = ScreenWidgets::image(PetAssets::kLock);
        // The lock lies above the figure and the texts. The upgrade button is still built for a
        // locked pet, but upgrade returns early when the pet is not owned.
        lock->setPosition(c.width / 2, c.height / 2);
        card->addChild(lock, kLockZ);
    }

    // Name and grade badge.
    eng::Node* name = ScreenWidgets::systemLabel(pet.getName(), kNameFontSize);
    name->setColor(ScreenWidgets::kInkOnLight);
    name->setPosition(c.width / 2, c.height - name->getContentSize().height - kNameGap);
    card->addChild(name, kNameZ);
    eng::Sprite* badge = ScreenWidgets::image(getXinji(pet.getStars_level()));
    // The badge follows the end of the name with a gap of 4. With the name centred at 120 and 80
    // wide, a badge 30 wide goes to 120 + 40 + 15 + 4 = 179.
    badge->setPosition(name->getPositionX() + name->getContentSize().width / 2 +
                           badge->getContentSize().width / 2 + 4,
                       name->getPositionY());
    card->addChild(badge, kNameZ);

    // The skill description and the skill name, each in a box.
    struct Box {
        int tag;
        const char* badge;
        std::string text;
        float y;
    };
    const Box boxes[] = {{kDescBoxTag, PetAssets::kDescBadge, pet.getJNDesc(), kDescBoxY},
                         {kSkillBoxTag, PetAssets::kSkillBadge, pet.getJiNengName(), kSkillBoxY}};
    for (const Box& b : boxes) {
        eng::Sprite* box = ScreenWidgets::image(PetAssets::kBox);
        box->setPosition(c.width / 2, b.y);
        card->addChild(box, 1, b.tag);
        const eng::Size bs = box->getContentSize();
        eng::Sprite* mark = ScreenWidgets::image(b.badge);
        mark->setPosition(mark->getContentSize().width / 2 + 6, bs.height / 2);
        box->addChild(mark, 1);
        eng::Node* text = ScreenWidgets::systemLabel(b.text, kSkillFontSize);
        text->setColor(kSkillColour);
        // The mark starts 6 from the left edge of the box and the text starts at the mark's width
        // plus 12, which leaves 6 between them.
        text->setPosition(mark->getContentSize().width + 12 + text->getContentSize().width / 2,
                          bs.height / 2);
        // Only the description gets a tag of its own, because it is the text that upgrade
        // rewrites.
        box->addChild(text, 1, b.tag == kDescBoxTag ? kDescTag : 0);
    }

    // Level: badge, digits and the bar.
    eng::Sprite* lv = ScreenWidgets::image(PetAssets::kLevelBadge);
    lv->setScale(kLevelBadgeScale);
    // The content size ignores the scale, so the drawn width is worked out here. A badge 50 wide
    // is drawn 42 wide, its centre goes to 31 and the digits to 31 + 21 + 16 = 68.
    const float lvW = lv->getContentSize().width * kLevelBadgeScale;
    lv->setPosition(lvW / 2 + 10, kLevelRowY);
    card->addChild(lv, 1);
    eng::Node* level = ScreenWidgets::digits(std::to_string(pet.getLevel()), PetAssets::kLevelFont,
                                             PetAssets::kLevelFontW, PetAssets::kLevelFontH);
    level->setAnchorPoint({0.5f, 0.5f});
    level->setPosition(lv->getPositionX() + lvW / 2 + 16, kLevelRowY);
    card->addChild(level, 1, kLevelTag);
    if (eng::ControlSlider* bar = eng::ControlSlider::create(
            ScreenWidgets::image(PetAssets::kBarTrack), ScreenWidgets::image(PetAssets::kBarFill),
            ScreenWidgets::image(PetAssets::kBarThumb))) {
        // The range is set before the value, so that the level is measured against 0 to 10.
        bar->setMinimumValue(0);
        bar->setMaximumValue(static_cast<float>(kTopLevel));
        bar->setValue(static_cast<float>(pet.getLevel()));
        // The slider only displays the level; switched off, it cannot be dragged.
        bar->setEnabled(false);
        bar->setTouchEnabled(false);
        bar->setPosition(level->getPositionX() + 16 + bar->getContentSize().width / 2, kLevelRowY);
        card->addChild(bar, 1, kBarTag);
    }

    // The upgrade button with its price.
    eng::MenuItemSprite* up = ScreenWidgets::button(
        PetAssets::kUpgradeButton, PetAssets::kUpgradeButtonPressed,
        PetAssets::kUpgradeButtonPressed, [this](eng::Ref* s) { PetSelect_tableView_Menu(s); });
    up->setScale(kButtonScale);
    // The tag carries the pet id and not the cell index, so the handler finds the right pet
    // wherever it stands in the list.
    up->setTag(pet.getPet_id());
    up->setPosition(c.width / 2, kButtonY);
    showPrice(up, shownPrice(pet.getLevel(), pet.getStars_level()));
    eng::Menu* menu = eng::Menu::create(up, nullptr);
    menu->setPosition(0, 0);
    card->addChild(menu, kNameZ, kCardMenuTag);
}

// The first call, from fillPet, creates the icon and the label; later calls from upgrade find them
// by tag and change them in place, so a button never collects a second pair.
void PetSelectLayer::showPrice(eng::MenuItemSprite* button, const Price& price) {
    auto* icon = dynamic_cast<eng::Sprite*>(button->getChildByTag(kPriceIconTag));
    if (!icon) {
        icon = eng::Sprite::create();
        button->addChild(icon, 1, kPriceIconTag);
    }
    ScreenWidgets::show(icon, price.diamonds ? PetAssets::kDiamondIcon : PetAssets::kGoldIcon);
    // The scale is set on every call because the same icon can turn from gold to diamonds, as it
    // does when a pet reaches level 6.
    icon->setScale(price.diamonds ? kDiamondIconScale : 1.f);

    eng::Node* label = button->getChildByTag(kPriceTag);
    if (!label) {
        label = ScreenWidgets::fontLabel("", ScreenAssets::kNumberFont);
        button->addChild(label, 1, kPriceTag);
    }
    ScreenWidgets::setText(label, std::to_string(price.amount));
    label->setScale(1.f);
    // The button's picture carries no word: the price is its whole face.
    ScreenWidgets::centreRow(button, {icon, label}, 2.f);
}

void PetSelectLayer::tableCellTouched(eng::TableView* t, eng::TableViewCell* cell) {
    ScreenSound::press();
    // Cell 0 holds no pet; the shop is opened by its button, not by a tap on the card.
    if (!cell || cell->getIdx() == 0) return;
    User* u = profile();
    const size_t position = static_cast<size_t>(cell->getIdx() - 1);
    if (!u || position >= u->petList.size()) return;
    const PetInfo& pet = u->petList[position];
    if (!pet.getOwned()) return;
    // The old highlight goes out while selectedIndex still names it; after the next line that cell
    // could no longer be found. A tap on the cell already selected turns it off here and on again
    // below.
    setHighlight(t->cellAtIndex(selectedIndex), false);
    selectedIndex = cell->getIdx();
    PetInfo::setSelectPet(pet.getPet_id());
    setHighlight(cell, true);
    setFigurePlaying(cell, true);
    // Posted last, so that observers asking for the selected pet get the new one.
    eng::NotificationCenter::getInstance()->postNotification(ScreenNotifications::kChangePet);
}

void PetSelectLayer::onEnter() {
    PopupLayer::onEnter();
    // Paired with the detach in onExit, so the handlers, which capture this layer, are attached
    // only while it is on the stage.
    observers.attach(this);
}

void PetSelectLayer::onExit() {
    observers.detach(this);
    PopupLayer::onExit();
}
