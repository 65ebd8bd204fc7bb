/*
 * Builds a pop-up that sells one bundle for money and passes the purchase on. init() lays out the
 * panel, two buttons and a contents node filled from LiBaoInfo, then ends in initPopup(). Both
 * buttons share dalibao_menu(), which tells them apart by tag: one leads to closeTouch(), the
 * other to GameGlobal::buy(). The price label reads LiBaoInfo::price in init(), while the amount
 * to pay is worked out at the press.
 */
#include "game/screens/DaLiBaoLayer.h"

#include <algorithm>
#include <iterator>

#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTransform.h"
#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/DayShopInfo.h"
#include "game/data/LiBaoInfo.h"
#include "game/screens/PopupAssets.h"
#include "game/screens/ScreenAssets.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"

DaLiBaoLayer* DaLiBaoLayer::create() {
    return eng::createWith<DaLiBaoLayer>();
}

bool DaLiBaoLayer::init() {
    setScreenName(ScreenNames::kGiftPack);
    if (!eng::Layer::init()) return false;
    // Both atlases are loaded before the first picture is asked for; keep them ahead of the
    // image() and button() calls.
    ScreenWidgets::loadAtlas(PopupAssets::kGiftAtlas);
    ScreenWidgets::loadAtlas(ScreenAssets::kPublicAtlas);
    setName(kName);
    const eng::Size w = eng::Director::getInstance()->getWinSize();

    panel = ScreenWidgets::image(PopupAssets::kGiftPanel);
    panel->setPosition(w.width / 2, w.height / 2);
    addChild(panel, kPanelZ, kPanelTag);
    const eng::Size p = panel->getContentSize();

    auto handler = [this](eng::Ref* sender) { dalibao_menu(sender); };
    eng::MenuItemSprite* close = ScreenWidgets::button(
        ScreenAssets::kClose, ScreenAssets::kClosePressed, ScreenAssets::kClosePressed, handler);
    const eng::Size cs = close->getContentSize();
    close->setPosition(p.width - cs.width / 2 - 4, p.height - cs.height / 2);
    close->setTag(kCloseTag);
    eng::MenuItemSprite* buy = ScreenWidgets::button(
        PopupAssets::kGiftBuy, PopupAssets::kGiftBuyPressed, PopupAssets::kGiftBuyPressed, handler);
    buy->setPosition(p.width / 2, buy->getContentSize().height / 2 + 20);
    buy->setTag(kBuyTag);
    eng::Menu* menu = eng::Menu::create(close, buy, nullptr);
    setFocusBackNode(close);
    if (!menu) return false;
    // At the origin the menu shares the panel's coordinates, in which the button positions above
    // are worked out.
    menu->setPosition(0, 0);
    panel->addChild(menu, kMenuZ, kMenuTag);

    // What the pack grants, one item to a tile of the panel, and its price in the band.
    eng::Node* contents = eng::Node::create();
    contents->setPosition(0, 0);
    panel->addChild(contents, kMenuZ, kContentsTag);
    const std::vector<LiBaoInfo> items = LiBaoInfo::getLiBaos();
    // Stops at whichever runs out first: with five tiles a sixth item is not drawn, and with three
    // items the last two tiles get nothing.
    for (size_t i = 0; i < items.size() && i < std::size(kTiles); ++i) {
        const Tile& t = kTiles[i];
        // The tiles are given from the picture's top left; nodes count from its bottom left.
        const float x = t.x + t.w / 2, top = p.height - t.y;
        const std::string picture =
            DayShopInfo::getGoodIdforImagePath(pictureIndexFor(items[i].getGood_id()));
        if (!picture.empty()) {
            eng::Sprite* icon = ScreenWidgets::image(picture);
            const eng::Size is = icon->getContentSize();
            const float room = t.h * 0.6f;
            // Fitted by height alone; the check keeps a zero height out of the division. The first
            // tile is 130 high, so room is 78: an icon 100 high is drawn at 0.78, while one 40
            // high would need 1.95 and is held at 1.6.
            if (is.height > 0) icon->setScale(std::min(room / is.height, kMaxIconScale));
            icon->setPosition(x, top - 8 - room / 2);
            contents->addChild(icon);
        }
        eng::Node* count = ScreenWidgets::systemLabel(itemText(items[i].getNumber()), t.h * 0.2f);
        count->setColor(kCountColour);
        count->setPosition(x, top - t.h * 0.82f);
        contents->addChild(count);
    }
    eng::Node* price = ScreenWidgets::systemLabel(priceText(), 30);
    price->setColor(kPriceColour);
    price->setPosition(p.width / 2, p.height - kPriceBandCentreY);
    contents->addChild(price);
    return initPopup();
}

int DaLiBaoLayer::pictureIndexFor(int good_id) {
    // Goods 1 to 11 are the shop's pictures 0 to 10; gold and diamonds keep their ids.
    return good_id >= 1 && good_id <= 11 ? good_id - 1 : good_id;
}

std::string DaLiBaoLayer::priceText() {
    return "只需 " + std::to_string(LiBaoInfo::price) + " 元";
}

std::string DaLiBaoLayer::itemText(int number) {
    return "×" + std::to_string(number);
}

void DaLiBaoLayer::dalibao_menu(eng::Ref* sender) {
    ScreenSound::press();
    auto* item = dynamic_cast<eng::Node*>(sender);
    // A sender that is not a node has no tag to go by: it gets the press sound and nothing else.
    if (!item) return;
    switch (item->getTag()) {
        case kCloseTag:
            closeTouch();
            break;
        case kBuyTag:
            // A payment is delivered by the server: none is started without it.
            if (ScreenDialogs::refusedOffline()) break;
            // The label shows whole yuan but the amount is in fen, so a price of 28 goes out as
            // 2800. A price of zero or less falls back to kPayAmount.
            GameGlobal::getInstance()->buy(
                kPayId, kPayCount, LiBaoInfo::price > 0 ? LiBaoInfo::price * 100 : kPayAmount);
            break;
        default:
            break;
    }
}

// The half scale is set first to give the sequence something to grow from. startTouch() is called
// at once and does not wait for the 0.5 s of bouncing.
void DaLiBaoLayer::bounceOpen() {
    setScale(0.5f);
    runAction(eng::Sequence::create(eng::ScaleTo::create(0.15f, 1.f),
                                    eng::ScaleTo::create(0.2f, 0.9f),
                                    eng::ScaleTo::create(0.15f, 1.f), nullptr));
    startTouch();
}
