/*
 * Supplies the gold variant of the currency shop, whose table and exchange are inherited. init()
 * opens the "money" list and registers an observer, which is attached in onEnter() and detached in
 * onExit(). A press on an offer reaches tableView_Menu(), which hands the sender to exchange();
 * the static sendRequest() passes a good_id to sendExchange() without needing a live shop.
 */
#include "game/screens/ShopMoneyLayer.h"

#include "game/core/ScreenNames.h"
#include "game/platform/PlatformNames.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/ShopAssets.h"

ShopMoneyLayer* ShopMoneyLayer::create() {
    return eng::createWith<ShopMoneyLayer>();
}

ShopMoneyLayer::~ShopMoneyLayer() = default;

bool ShopMoneyLayer::init() {
    setScreenName(ScreenNames::kGoldShop);
    if (!initShop(ShopAssets::kMoneyList, ShopAssets::kGoldTitle)) return false;
    observers.add(PlatformNotify::kCallbackAddMoney, [this](eng::Ref* o) { callback_addMoney(o); });
    return true;
}

const char* ShopMoneyLayer::buttonPicture() const {
    return ShopAssets::kExchange;
}

const char* ShopMoneyLayer::buttonPressedPicture() const {
    return ShopAssets::kExchangePressed;
}

void ShopMoneyLayer::decorateCell(const CellParts& parts, int idx, const ShopInfo& record) {
    addAmountIcon(parts, ShopAssets::kGoldIcon, 1.f);
    // The cell index picks the picture: idx 2 asks for "sglodand2.png", so the frames have to be
    // numbered like the cells.
    addOffer(parts, ScreenWidgets::format(ShopAssets::kGoldOffer, idx), 0.f);
    addPrice(parts.button, ShopAssets::kDiamondIcon, kPriceIconScale, record.getPrice());
}

void ShopMoneyLayer::tableView_Menu(eng::Ref* sender) {
    exchange(sender);
}

void ShopMoneyLayer::sendRequest(int good_id) {
    sendExchange(good_id);
}

void ShopMoneyLayer::menn(eng::Ref* /*sender*/) {
    ScreenSound::press();
    closeTouch();
}

void ShopMoneyLayer::callback_addMoney(eng::Ref* /*sender*/) {
    // No exchange ever waits for diamonds: nothing to resend.
}

void ShopMoneyLayer::onEnter() {
    CurrencyShopLayer::onEnter();
    observers.attach(this);
}

void ShopMoneyLayer::onExit() {
    observers.detach(this);
    CurrencyShopLayer::onExit();
}
