/*
 * Shows the offers of one named shop list in a horizontal table and carries out purchases paid in
 * diamonds. initShop() stores the list name and creates the table, which calls back into
 * tableCellAtIndex(); that reads the record through offer(), builds the shared parts and lets the
 * subclass add its own in decorateCell(). The cell index travels as the button's tag, through
 * onOffer(), to exchange(), which looks the record up again, takes the price from the profile and
 * leaves the request to a worker thread.
 */
#include "game/screens/CurrencyShopLayer.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/RequestWorker.h"
#include "game/screens/ScreenAssets.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/ShopAssets.h"

namespace {
constexpr float kAmountGap = 5.f;
}  // namespace

bool CurrencyShopLayer::initShop(const char* list, const char* title) {
    if (!eng::Layer::init()) return false;
    // Only the pointer is kept, so the string must outlive the shop. It has to be set before the
    // table loads, because offer() searches by it.
    listName = list;
    ScreenWidgets::loadAtlas(ScreenAssets::kPublicAtlas);
    ScreenWidgets::loadAtlas(ShopAssets::kShopAtlas);
    ScreenWidgets::loadAtlas(ShopAssets::kSignAtlas);
    // The price buttons: a shop opened before any menu loaded them (from a run's results) has them
    // too.
    ScreenWidgets::loadAtlas(ShopAssets::kButtonAtlas);
    menu = buildPanel(ShopAssets::kPanel, title, [this](eng::Ref*) { onClose(); });

    const eng::Size p = panel->getContentSize();
    // Four cells of 247 make 988, so the view is exactly as wide as its content.
    const float tableWidth = kCellWidth * kCellCount;
    table = eng::TableView::create(this, {tableWidth, kCellHeight});
    if (!table) return false;
    table->setDirection(eng::TableView::Direction::Horizontal);
    table->setVerticalFillOrder(eng::TableView::VerticalFillOrder::TopDown);
    table->setDelegate(this);
    table->setPosition((p.width - tableWidth) / 2 + 5, 20);
    panel->addChild(table, kTableZ);
    // Building the cells calls the subclass's buttonPicture(), buttonPressedPicture() and
    // decorateCell(), so whatever these use must be ready before initShop() is called.
    table->reloadData();

    // Built closed without posting anything (initPopup hides it).
    if (!initPopup()) return false;
    // The table has a touch switch of its own, which must match the closed state.
    onInputChanged(false);
    return true;
}

// The list is searched on each call, so a list filled later is found the next time. On false, out
// is left untouched.
bool CurrencyShopLayer::offer(int index, ShopInfo& out) const {
    const auto& lists = GameGlobal::getInstance()->shopInfos;
    auto it = lists.find(listName);
    if (it == lists.end() || index < 0 || index >= static_cast<int>(it->second.size()))
        return false;
    out = it->second[static_cast<size_t>(index)];
    return true;
}

void CurrencyShopLayer::onInputChanged(bool open) {
    // Does nothing while there is no table yet.
    if (table) table->setTouchEnabled(open);
}

eng::Size CurrencyShopLayer::cellSizeForTable(eng::TableView* /*table*/) {
    return {kCellWidth, kCellHeight};
}

int CurrencyShopLayer::numberOfCellsInTableView(eng::TableView* /*table*/) {
    return kCellCount;
}

eng::Node* CurrencyShopLayer::numberLabel(int value, float scale) {
    // Scaling does not change the label's content size; callers that need the visible width
    // multiply by the scale themselves.
    eng::Node* label = ScreenWidgets::fontLabel(std::to_string(value), ScreenAssets::kNumberFont);
    label->setScale(scale);
    return label;
}

eng::TableViewCell* CurrencyShopLayer::tableCellAtIndex(eng::TableView* t, int idx) {
    eng::TableViewCell* cell = t->dequeueCell();
    if (!cell) cell = eng::TableViewCell::create();
    if (!cell) return nullptr;
    // A reused cell may still hold the pictures and button of another index.
    cell->removeAllChildren();

    eng::Sprite* card = ScreenWidgets::image(ShopAssets::kCard);
    card->setAnchorPoint({0, 0});
    card->setPosition(0, 0);
    cell->addChild(card, kCardZ, kCardTag);

    ShopInfo record;
    if (!offer(idx, record)) {
        return cell;
    }
    const eng::Size c = card->getContentSize();

    eng::Sprite* sign = ScreenWidgets::image(ShopAssets::kTimesSign);
    const eng::Size s = sign->getContentSize();
    sign->setRotation(kSignRotation);
    sign->setScale(kSignScale);
    sign->setPosition(c.width / 2 - s.width, c.height - s.height);
    cell->addChild(sign, 1);

    eng::Node* amount = numberLabel(record.getNumber(), kAmountScale);
    // Centres the amount so that its left edge lies kAmountGap beyond the sign, using scaled
    // widths and ignoring the sign's rotation. A sign 40 wide shows as 20 and an amount 100 wide
    // as 90, so the amount's centre is 10 + 5 + 45 = 60 to the right of the sign's.
    const float amountW = amount->getContentSize().width * kAmountScale;
    amount->setPosition(sign->getPositionX() + s.width * kSignScale / 2 + kAmountGap + amountW / 2,
                        sign->getPositionY());
    cell->addChild(amount, 1, kAmountTag);

    eng::MenuItemSprite* button =
        ScreenWidgets::button(buttonPicture(), buttonPressedPicture(), buttonPressedPicture(),
                              [this](eng::Ref* sender) { onOffer(sender); });
    // This tag is the only link from a press back to the record.
    button->setTag(idx);
    button->setPosition(c.width / 2, button->getContentSize().height);
    eng::Menu* cellMenu = eng::Menu::create(button, nullptr);
    // With the menu at the cell's corner, the button's position counts from the card's lower left.
    cellMenu->setPosition(0, 0);
    cell->addChild(cellMenu, kCellMenuZ, kCellMenuTag);

    // Comes last because addAmountIcon() reads the sign's final position and addPrice() needs the
    // finished button.
    decorateCell({cell, card, sign, button}, idx, record);
    return cell;
}

void CurrencyShopLayer::tableCellTouched(eng::TableView* /*table*/, eng::TableViewCell* /*cell*/) {
    // Only the cells' buttons act.
}

void CurrencyShopLayer::exchange(eng::Ref* sender) {
    ScreenSound::press();
    // The tag belongs to Node, not Ref; a null sender or one of another type ends here, after the
    // sound.
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const int tag = item->getTag();
    GameGlobal* g = GameGlobal::getInstance();
    g->MyLog("====%d=", tag);
    ShopInfo record;
    User* u = g->user;
    // The record is read afresh, so the price charged is the one in the list at the time of the
    // press.
    if (!u || !offer(tag, record)) {
        eng::logWarning("CurrencyShopLayer: no offer %d in the \"%s\" list", tag, listName);
        return;
    }
    // Currency, connection and balance are all checked before the profile changes.
    if (record.getCurrency() != kDiamondCurrency) return;
    if (ScreenDialogs::refusedOffline()) return;
    // getCoin() is the diamond balance here. A balance equal to the price is enough: 50 against 50
    // buys and leaves 0, while 49 closes the shop.
    if (u->getCoin() < record.getPrice()) {
        // The shop closes first, so observers of the notification find it already shut.
        closeTouch();
        eng::NotificationCenter::getInstance()->postNotification(ScreenNotifications::kOpenZs);
        return;
    }
    u->setCoin(u->getCoin() - record.getPrice());
    // The worker gets only the id, not this layer or the record, so the shop may be destroyed
    // while the request runs.
    const int goodId = record.getGood_id();
    RequestWorker::start([goodId] { sendExchange(goodId); });
}

void CurrencyShopLayer::sendExchange(int good_id) {
    GameGlobal* g = GameGlobal::getInstance();
    // Without a server client or a user, nothing is sent.
    if (!g->net || !g->user) return;
    const std::string path =
        NetRequests::exchangeGoods(g->user->getUid(), g->user->getSkey(), good_id);
    // The path contains the user's skey, so the log receives the redacted text.
    g->MyLog("ReadyLayer::buyPorps %s", HttpNet::redact(path));
    g->net->request(path, Endpoint::kExchangeGoods);
}

// Icon and label are children of the button and move with it. Neither is positioned here;
// centreRow() places both.
void CurrencyShopLayer::addPrice(eng::MenuItemSprite* button, const char* icon, float iconScale,
                                 int price) {
    eng::Sprite* picture = ScreenWidgets::image(icon);
    picture->setScale(iconScale);
    button->addChild(picture, 1, kPriceIconTag);
    eng::Node* label = numberLabel(price, kPriceScale);
    button->addChild(label, 1, kPriceTag);
    // The button's picture carries no word: the price is its whole face.
    ScreenWidgets::centreRow(button, {picture, label}, 4.f);
}

void CurrencyShopLayer::addAmountIcon(const CellParts& parts, const char* icon, float scale) {
    eng::Sprite* picture = ScreenWidgets::image(icon);
    picture->setScale(scale);
    const float signW = parts.sign->getContentSize().width * kSignScale;
    // Mirrors the amount on the sign's other side. With a sign 40 wide and an icon 60 wide at
    // scale 0.5, the icon's centre is 10 + 5 + 15 = 30 to the left of the sign's.
    picture->setPosition(parts.sign->getPositionX() - signW / 2 - kAmountGap -
                             picture->getContentSize().width * scale / 2,
                         parts.sign->getPositionY());
    parts.cell->addChild(picture, 1, kAmountIconTag);
}

void CurrencyShopLayer::addOffer(const CellParts& parts, const std::string& picture, float rise) {
    eng::Sprite* offerPicture = ScreenWidgets::image(picture);
    const eng::Size c = parts.card->getContentSize();
    // The card sits at the cell's origin by its lower-left corner, so card coordinates also hold
    // in the cell; a positive rise moves the picture up.
    offerPicture->setPosition(c.width / 2, c.height / 2 + rise);
    parts.cell->addChild(offerPicture, 1, kOfferTag);
}
