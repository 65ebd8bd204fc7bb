/*
 * Sells pet eggs for diamonds, one table cell for each entry of kTiers. A buy button carries its
 * tier index as tag; petShop_tableView_Menu turns that into a price and buyAge takes the diamonds
 * and sends the request from a worker. The answer comes back as the kReloadPet notification, on
 * which toast either shows a refusal or starts the reveal with the pet stored in the profile. The
 * price is charged before the answer is known, and the pet is not chosen on this screen.
 */
#include "game/screens/PetShopLayer.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/RequestWorker.h"
#include "game/platform/PlatformNames.h"
#include "game/screens/GetPetLayer.h"
#include "game/screens/PetAssets.h"
#include "game/screens/ScreenAssets.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/ToastLayer.h"

namespace {
User* profile() {
    return GameGlobal::getInstance()->user;
}
}  // namespace

PetShopLayer* PetShopLayer::create() {
    return eng::createWith<PetShopLayer>();
}

PetShopLayer::~PetShopLayer() = default;

bool PetShopLayer::init() {
    setScreenName(ScreenNames::kPetShop);
    if (!eng::Layer::init()) return false;
    for (const char* plist : {ScreenAssets::kPublicAtlas, PetAssets::kUpgradeAtlas})
        ScreenWidgets::loadAtlas(plist);

    eng::Menu* menu = buildPanel(PetAssets::kPanel, PetAssets::kShopTitle,
                                 [this](eng::Ref* sender) { petShop_menu(sender); });
    if (!menu->getChildren().empty()) menu->getChildren().front()->setTag(kCloseTag);

    const eng::Size p = panel->getContentSize();
    // The view is as wide as all its cells together, so every egg is in sight without scrolling.
    const float tableWidth = kCellWidth * kCellCount;
    table = eng::TableView::create(this, {tableWidth, kCellHeight});
    if (!table) return false;
    table->setDirection(eng::TableView::Direction::Horizontal);
    table->setVerticalFillOrder(eng::TableView::VerticalFillOrder::TopDown);
    table->setDelegate(this);
    table->setPosition((p.width - tableWidth) / 2 + 5, 20);
    panel->addChild(table, kTableZ);
    table->reloadData();

    reveal = GetPetLayer::create();
    prompt = ToastLayer::create();
    // Both children are needed later, so a shop without its reveal or its prompt is not built at
    // all.
    if (!reveal || !prompt) return false;
    reveal->setPosition(0, 0);
    addChild(reveal, kRevealZ);
    prompt->setIsBusy(true);
    prompt->setPosition(0, 0);
    addChild(prompt, kToastZ);

    // The pet list observes the same notification to rebuild its cells; here it serves as the sign
    // that a purchase may have been answered.
    observers.add(NetNotify::kReloadPet, [this](eng::Ref* o) { toast(o); });
    observers.add(PlatformNotify::kCallbackAddRou, [this](eng::Ref* o) { callback_addRou(o); });

    if (!initPopup()) return false;
    onInputChanged(false);
    return true;
}

void PetShopLayer::closeTouch() {
    PopupLayer::closeTouch();
    // Posted after the base class has closed the pop-up, so observers find the shop already shut.
    eng::NotificationCenter::getInstance()->postNotification(ScreenNotifications::kGouMaiPet);
}

void PetShopLayer::onInputChanged(bool open) {
    if (table) table->setTouchEnabled(open);
}

void PetShopLayer::petShop_menu(eng::Ref* /*sender*/) {
    ScreenSound::press();
    closeTouch();
}

void PetShopLayer::petShop_tableView_Menu(eng::Ref* sender) {
    ScreenSound::press();
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const int tag = item->getTag();
    GameGlobal::getInstance()->MyLog("====%d=", tag);
    // The tag is used as an index into kTiers, so a tag outside the table has to stop here.
    if (tag < 0 || tag >= kCellCount) return;
    buyAge(kTiers[tag].price);
}

// With 100 diamonds and a price of 40, the balance drops to 60 at once and the request follows. A
// balance equal to the price is enough; a smaller one opens the prompt and changes nothing.
void PetShopLayer::buyAge(int price) {
    User* u = profile();
    if (!u || ScreenDialogs::refusedOffline()) return;
    if (u->getCoin() < price) {
        if (prompt) {
            prompt->setStyle(ToastLayer::kDiamonds);
            prompt->startTouch();
        }
        return;
    }
    u->setCoin(u->getCoin() - price);
    eng::NotificationCenter::getInstance()->postNotification(NetNotify::kChangeToPlayer);
    // Only the price is captured, by value, so the worker does not need this layer to be alive.
    RequestWorker::start([price] { sendRequest(price); });
}

// The request names the egg by its price alone, so the price must be the one from kTiers. Nothing
// is sent without a user or a network object.
void PetShopLayer::sendRequest(int price) {
    GameGlobal* g = GameGlobal::getInstance();
    if (!g->net || !g->user) return;
    g->net->request(NetRequests::buyPet(g->user->getUid(), g->user->getSkey(), price),
                    Endpoint::kBuyPet);
}

// The result code decides: offline first, then the sold-out code of each tier, then any other code
// that is not 0. Each of these shows a message, sets the shared serverCode back to 0 and returns,
// so only code 0 reaches the reveal.
void PetShopLayer::toast(eng::Ref* /*sender*/) {
    // The answer to this screen's own BuyPet, whatever other requests said.
    GameGlobal* g = GameGlobal::getInstance();
    const int code = g->net ? g->net->outcome(Endpoint::kBuyPet).code : 0;
    if (code == kOffline) {
        g->serverCode = 0;
        ScreenDialogs::notice(PetAssets::kOffline);
        return;
    }
    // Each tier brings its own sold-out code and message, so a new tier needs no new branch here.
    for (const Tier& tier : kTiers) {
        if (code == tier.soldOutCode) {
            g->serverCode = 0;
            ScreenDialogs::notice(tier.soldOutMessage);
            return;
        }
    }
    if (code != 0) {
        // Any other refusal: the server's own words, never a reveal.
        ScreenDialogs::requestFailed(Endpoint::kBuyPet);
        g->serverCode = 0;
        return;
    }
    User* u = profile();
    if (!u || !reveal) return;
    // The reveal shows the pet the profile names as bought, so that field must be filled before
    // the notification is posted.
    reveal->start(u->getBuy_pet());
}

void PetShopLayer::callback_addRou(eng::Ref* /*sender*/) {
    // No purchase ever waits here for diamonds: nothing to resend.
}

eng::Size PetShopLayer::cellSizeForTable(eng::TableView* /*table*/) {
    return {kCellWidth, kCellHeight};
}

int PetShopLayer::numberOfCellsInTableView(eng::TableView* /*table*/) {
    return kCellCount;
}

eng::TableViewCell* PetShopLayer::tableCellAtIndex(eng::TableView* t, int idx) {
    eng::TableViewCell* cell = t->dequeueCell();
    if (!cell) cell = eng::TableViewCell::create();
    if (!cell) return nullptr;
    // A reused cell still holds the egg and button of its former index, so it is emptied first. An
    // index outside the tiers returns the empty cell.
    cell->removeAllChildren();
    if (idx < 0 || idx >= kCellCount) return cell;
    const Tier& tier = kTiers[idx];

    eng::Sprite* card = ScreenWidgets::image(PetAssets::kShopCard);
    card->setAnchorPoint({0, 0});
    card->setPosition(0, 0);
    cell->addChild(card, kCardZ, kCardTag);
    const eng::Size c = card->getContentSize();

    eng::Sprite* egg = ScreenWidgets::image(tier.egg);
    // The egg is a child of the cell, yet it is placed by the card's size; this works because the
    // card's lower left corner lies on the cell's origin.
    egg->setPosition(c.width / 2, c.height / 2);
    cell->addChild(egg, 1);

    eng::MenuItemSprite* buy = ScreenWidgets::button(
        PetAssets::kShopButton, PetAssets::kShopButtonPressed, PetAssets::kShopButtonPressed,
        [this](eng::Ref* s) { petShop_tableView_Menu(s); });
    // The index comes back through the button's tag, which petShop_tableView_Menu uses to look up
    // the tier.
    buy->setTag(idx);
    const eng::Size b = buy->getContentSize();
    buy->setPosition(c.width / 2, b.height);
    eng::Sprite* icon = ScreenWidgets::image(PetAssets::kDiamondIcon);
    icon->setScale(kIconScale);
    buy->addChild(icon, 1);
    eng::Node* price =
        ScreenWidgets::fontLabel(std::to_string(tier.price), ScreenAssets::kNumberFont);
    price->setScale(kPriceScale);
    buy->addChild(price, 1, kPriceTag);
    // The button's picture carries no word: the price is its whole face.
    ScreenWidgets::centreRow(buy, {icon, price}, 4.f);
    eng::Menu* menu = eng::Menu::create(buy, nullptr);
    menu->setPosition(0, 0);
    cell->addChild(menu, 5, kCellMenuTag);
    return cell;
}

void PetShopLayer::tableCellTouched(eng::TableView* /*table*/, eng::TableViewCell* /*cell*/) {
    // Only the buy buttons act.
}

void PetShopLayer::onEnter() {
    PopupLayer::onEnter();
    // The handlers capture this layer, so they are attached only while it is on the stage; onExit
    // detaches them before the base class leaves.
    observers.attach(this);
}

void PetShopLayer::onExit() {
    observers.detach(this);
    PopupLayer::onExit();
}
