#include "game/screens/DaLiBaoLayer.h"

#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTransform.h"
#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "game/app/GameGlobal.h"
#include "game/app/ScreenNames.h"
#include "game/data/DayShopInfo.h"
#include "game/data/LiBaoInfo.h"
#include "game/screens/DayShopLayer.h"
#include "game/screens/PopupAssets.h"
#include "game/screens/ScreenAssets.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"

DaLiBaoLayer* DaLiBaoLayer::create() {
    return eng::createWith<DaLiBaoLayer>();
}

bool DaLiBaoLayer::init() {
    setScreenName(ScreenNames::kGiftPack);
    if (!eng::Layer::init()) return false;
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
    if (!menu) return false;
    menu->setPosition(0, 0);
    panel->addChild(menu, kMenuZ, kMenuTag);

    // What the pack grants, in a row above the buy button, and its price.
    eng::Node* contents = eng::Node::create();
    contents->setPosition(0, 0);
    panel->addChild(contents, kMenuZ, kContentsTag);
    const std::vector<LiBaoInfo> items = LiBaoInfo::getLiBaos();
    const float step = p.width / static_cast<float>(items.size() + 1);
    const float rowY = p.height / 2;
    for (size_t i = 0; i < items.size(); ++i) {
        const float x = step * static_cast<float>(i + 1);
        const int id = items[i].getGood_id();
        const std::string picture =
            DayShopInfo::getGoodIdforImagePath(DayShopLayer::imageIndexFor(id));
        if (!picture.empty()) {
            eng::Sprite* icon = ScreenWidgets::image(picture);
            icon->setPosition(x, rowY + 20);
            contents->addChild(icon);
        }
        eng::Node* count = ScreenWidgets::systemLabel(itemText(items[i].getNumber()), 22);
        count->setPosition(x, rowY - 30);
        contents->addChild(count);
    }
    eng::Node* price = ScreenWidgets::systemLabel(priceText(), 26);
    price->setPosition(p.width / 2, buy->getPositionY() + buy->getContentSize().height / 2 + 24);
    contents->addChild(price);
    return initPopup();
}

std::string DaLiBaoLayer::priceText() {
    return std::to_string(LiBaoInfo::price) + "元";
}

std::string DaLiBaoLayer::itemText(int number) {
    return "x" + std::to_string(number);
}

void DaLiBaoLayer::dalibao_menu(eng::Ref* sender) {
    ScreenSound::press();
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    switch (item->getTag()) {
        case kCloseTag:
            closeTouch();
            break;
        case kBuyTag:
            GameGlobal::getInstance()->buy(
                kPayId, kPayCount, LiBaoInfo::price > 0 ? LiBaoInfo::price * 100 : kPayAmount);
            break;
        default:
            break;
    }
}

void DaLiBaoLayer::bounceOpen() {
    setScale(0.5f);
    runAction(eng::Sequence::create(eng::ScaleTo::create(0.15f, 1.f),
                                    eng::ScaleTo::create(0.2f, 0.9f),
                                    eng::ScaleTo::create(0.15f, 1.f), nullptr));
    startTouch();
}
