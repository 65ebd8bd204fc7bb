/*
 * Describes the meat shop to the inherited currency shop code: its list, title, button pictures
 * and cell contents. A press on an offer goes through ShopRou_tableView_Menu() to exchange(), and
 * the close button through ShopRou_menu() to closeTouch(). The observer registered in init() is
 * attached in onEnter() and detached in onExit().
 */
#include "game/screens/ShopRouLayer.h"

#include "game/core/ScreenNames.h"
#include "game/platform/PlatformNames.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ShopAssets.h"

ShopRouLayer* ShopRouLayer::create() {
    return eng::createWith<ShopRouLayer>();
}

ShopRouLayer::~ShopRouLayer() = default;

bool ShopRouLayer::init() {
    setScreenName(ScreenNames::kMeatShop);
    if (!initShop(ShopAssets::kMeatList, ShopAssets::kMeatTitle)) return false;
    observers.add(PlatformNotify::kCallbackAddRou, [this](eng::Ref* o) { callback_addRou(o); });
    return true;
}

const char* ShopRouLayer::buttonPicture() const {
    return ShopAssets::kExchange;
}

const char* ShopRouLayer::buttonPressedPicture() const {
    return ShopAssets::kExchangePressed;
}

void ShopRouLayer::decorateCell(const CellParts& parts, int /*idx*/, const ShopInfo& record) {
    addOffer(parts, ShopAssets::kMeatOffer, kOfferRise);
    // The icon follows the record's currency: kDiamondCurrency gets the diamond icon shrunk to
    // 0.4, any other value the kRmb picture at full size. The price is shown either way.
    if (record.getCurrency() == kDiamondCurrency)
        addPrice(parts.button, ShopAssets::kDiamondIcon, kPriceIconScale, record.getPrice());
    else
        addPrice(parts.button, ShopAssets::kRmb, 1.f, record.getPrice());
}

void ShopRouLayer::ShopRou_tableView_Menu(eng::Ref* sender) {
    exchange(sender);
}

void ShopRouLayer::sendRequest(int good_id) {
    sendExchange(good_id);
}

void ShopRouLayer::ShopRou_menu(eng::Ref* /*sender*/) {
    ScreenSound::press();
    closeTouch();
}

void ShopRouLayer::callback_addRou(eng::Ref* /*sender*/) {
    // No exchange ever waits for diamonds: nothing to resend.
}

void ShopRouLayer::onEnter() {
    CurrencyShopLayer::onEnter();
    observers.attach(this);
}

void ShopRouLayer::onExit() {
    observers.detach(this);
    CurrencyShopLayer::onExit();
}
