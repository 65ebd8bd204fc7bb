#include "game/screens/ShopZSLayer.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/ShopAssets.h"

namespace {
/// Gap between the price and "ui/yuan.png": closer for a one-digit price.

struct PackAmount {
    int goodId;
    int amount;
};
constexpr PackAmount kPackAmounts[] = {{20, 600}, {21, 1800}, {22, 2800}};
constexpr int kOtherPackAmount = 3000;
}  // namespace

ShopZSLayer* ShopZSLayer::create() {
    return eng::createWith<ShopZSLayer>();
}

ShopZSLayer::~ShopZSLayer() = default;

bool ShopZSLayer::init() {
    setScreenName(ScreenNames::kDiamondShop);
    return initShop(ShopAssets::kCoinList, ShopAssets::kDiamondTitle);
}

int ShopZSLayer::payAmount(int good_id) {
    for (const PackAmount& p : kPackAmounts)
        if (p.goodId == good_id) return p.amount;
    return kOtherPackAmount;
}

const char* ShopZSLayer::buttonPicture() const {
    return ShopAssets::kBuy;
}

const char* ShopZSLayer::buttonPressedPicture() const {
    return ShopAssets::kBuyPressed;
}

void ShopZSLayer::decorateCell(const CellParts& parts, int /*idx*/, const ShopInfo& record) {
    addAmountIcon(parts, ShopAssets::kDiamondIcon, kAmountIconScale);
    addOffer(parts, ShopAssets::kDiamondOffer, 0.f);

    // The price followed by the yuan sign, the pair centred on the button.
    eng::Node* label = numberLabel(record.getPrice(), kPriceScale);
    eng::Sprite* yuan = ScreenWidgets::image(ShopAssets::kYuan);
    parts.button->addChild(label, 1, kPriceTag);
    parts.button->addChild(yuan, 1, kPriceIconTag);
    // The button's picture carries no word: the price is its whole face.
    ScreenWidgets::centreRow(parts.button, {label, yuan}, 4.f);
}

void ShopZSLayer::ShopZs_tableView_Menu(eng::Ref* sender) {
    ScreenSound::press();
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    const int tag = item->getTag();
    GameGlobal* g = GameGlobal::getInstance();
    g->MyLog("====%d=", tag);
    ShopInfo record;
    if (!offer(tag, record)) {
        eng::logWarning("ShopZSLayer: no pack %d in the \"%s\" list", tag, listName);
        return;
    }
    // A payment is delivered by the server: none is started without it.
    if (ScreenDialogs::refusedOffline()) return;
    g->buy(record.getGood_id(), record.getNumber(), payAmount(record.getGood_id()));
}

void ShopZSLayer::ShopZs_menu(eng::Ref* /*sender*/) {
    closeTouch();
    ScreenSound::press();
}
