/*
 * Shows a prompt about one currency and leads on to the matching shop. The layer holds the panel
 * and three shops as children; style picks both the pictures on the panel and the shop that
 * sendMessageBox() opens. startTouch() shows the panel, and Toast_menu() either closes the prompt
 * or hides the panel and opens the shop. Between onEnter() and onExit() the layer also observes
 * kCloseTouch, to turn its own touch listener off when one of its shops is visible.
 */
#include "game/screens/ToastLayer.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/core/ScreenNames.h"
#include "game/screens/ScreenAssets.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/ShopMoneyLayer.h"
#include "game/screens/ShopRouLayer.h"
#include "game/screens/ShopZSLayer.h"

ToastLayer* ToastLayer::create(ToastType type) {
    ToastLayer* t = eng::createWith<ToastLayer>();
    // The layer is built with its initial style, so the requested one replaces the pictures here.
    if (t) t->setStyle(type);
    return t;
}

ToastLayer* ToastLayer::create() {
    return eng::createWith<ToastLayer>();
}

ToastLayer::~ToastLayer() = default;

bool ToastLayer::init() {
    if (!eng::Layer::init()) return false;
    // Both atlases are loaded before the pictures below are asked for.
    ScreenWidgets::loadAtlas(ScreenAssets::kToastAtlas);
    ScreenWidgets::loadAtlas(ScreenAssets::kPublicAtlas);
    const eng::Size w = eng::Director::getInstance()->getWinSize();

    panel = ScreenWidgets::image(ScreenAssets::kToastPanel);
    panel->setPosition(w.width / 2, w.height / 2);
    addChild(panel, kPanelZ, kPanelTag);
    // The prompt is the panel: the layer also holds the shops it leads to and
    // stays visible while one of them is up with the panel hidden.
    panel->setScreenName(ScreenNames::kCurrencyPrompt);
    const eng::Size p = panel->getContentSize();

    eng::Sprite* title = ScreenWidgets::image(ScreenAssets::kToastTitle);
    title->setPosition(p.width / 2, p.height - title->getContentSize().height + 3);
    panel->addChild(title);

    // Message and icon start without a picture; showStyle() finds them by tag and fills them in.
    eng::Sprite* message = eng::Sprite::create();
    message->setPosition(p.width / 2 + 30, p.height / 2 + 50);
    panel->addChild(message, 1, kMessageTag);
    eng::Sprite* icon = eng::Sprite::create();
    icon->setPosition(p.width / 2 - 130, p.height / 2 + 50);
    panel->addChild(icon, 1, kIconTag);
    eng::Sprite* line = ScreenWidgets::image(ScreenAssets::kToastLine);
    line->setPosition(p.width / 2, p.height / 2 - 10);
    panel->addChild(line);

    auto handler = [this](eng::Ref* sender) { Toast_menu(sender); };
    eng::MenuItemSprite* close = ScreenWidgets::button(
        ScreenAssets::kClose, ScreenAssets::kClosePressed, ScreenAssets::kClosePressed, handler);
    const eng::Size cs = close->getContentSize();
    close->setPosition(p.width - cs.width / 2, p.height - cs.height / 2 - 5);
    close->setTag(kCloseTag);
    eng::MenuItemSprite* cancel =
        ScreenWidgets::button(ScreenAssets::kToastCancel, ScreenAssets::kToastCancelPressed,
                              ScreenAssets::kToastCancelPressed, handler);
    const eng::Size bs = cancel->getContentSize();
    // This button and the next keep the same distance from the middle: on a panel 400 wide they
    // stand at 110 and 290.
    cancel->setPosition(p.width / 4 + 10, bs.height / 2 + 30);
    cancel->setTag(kCancelTag);
    eng::MenuItemSprite* go =
        ScreenWidgets::button(ScreenAssets::kToastGo, ScreenAssets::kToastGoPressed,
                              ScreenAssets::kToastGoPressed, handler);
    go->setPosition(p.width * 3 / 4 - 10, bs.height / 2 + 30);
    go->setTag(kGoTag);
    eng::Menu* menu = eng::Menu::create(close, cancel, go, nullptr);
    menu->setPosition(0, 0);
    panel->addChild(menu, 10, kMenuTag);

    // Its own three shops, hidden.
    shopRou = ShopRouLayer::create();
    shopMoney = ShopMoneyLayer::create();
    shopZs = ShopZSLayer::create();
    if (!shopRou || !shopMoney || !shopZs) return false;
    for (CurrencyShopLayer* shop :
         {static_cast<CurrencyShopLayer*>(shopRou), static_cast<CurrencyShopLayer*>(shopMoney),
          static_cast<CurrencyShopLayer*>(shopZs)}) {
        shop->setPosition(0, 0);
        addChild(shop, kShopZ);
    }

    // Comes after the message and icon are added, because showStyle() looks them up in the panel.
    setStyle(style);
    if (!initPopup()) return false;
    // The panel stays hidden until startTouch() shows it.
    panel->setVisible(false);
    return true;
}

// Hands the flag on to the three shops too, so that prompt and shops agree; a shop that doesn't
// exist is skipped.
void ToastLayer::setIsBusy(bool busy) {
    isBusy = busy;
    if (shopMoney) shopMoney->setIsBusy(busy);
    if (shopRou) shopRou->setIsBusy(busy);
    if (shopZs) shopZs->setIsBusy(busy);
}

void ToastLayer::setStyle(int s) {
    switch (s) {
        case kGold:
            initJinbi();
            break;
        case kDiamonds:
            initZs();
            break;
        case kMeat:
            initRou();
            break;
        default:
            // An unknown value changes neither style nor pictures, so the prompt keeps its last
            // valid currency.
            eng::logWarning("ToastLayer::setStyle(): unknown style %d", s);
            break;
    }
}

void ToastLayer::initJinbi() {
    style = kGold;
    showStyle(ScreenAssets::kToastIcons[kGold], ScreenAssets::kToastMessages[kGold]);
}

void ToastLayer::initZs() {
    style = kDiamonds;
    showStyle(ScreenAssets::kToastIcons[kDiamonds], ScreenAssets::kToastMessages[kDiamonds]);
}

void ToastLayer::initRou() {
    style = kMeat;
    showStyle(ScreenAssets::kToastIcons[kMeat], ScreenAssets::kToastMessages[kMeat]);
}

void ToastLayer::showStyle(const char* icon, const char* message) {
    // Without a panel the pictures are skipped, but the caller has already stored the style, so
    // sendMessageBox() still goes by it.
    if (!panel) return;
    ScreenWidgets::show(dynamic_cast<eng::Sprite*>(panel->getChildByTag(kIconTag)), icon);
    ScreenWidgets::show(dynamic_cast<eng::Sprite*>(panel->getChildByTag(kMessageTag)), message);
}

void ToastLayer::startTouch() {
    // The panel has its own visibility, switched off by init(), closeTouch() and the go button, so
    // it has to be switched on again at each opening.
    if (panel) panel->setVisible(true);
    PopupLayer::startTouch();
}

void ToastLayer::closeTouch() {
    if (panel) panel->setVisible(false);
    PopupLayer::closeTouch();
}

void ToastLayer::Toast_menu(eng::Ref* sender) {
    ScreenSound::press();
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    switch (item->getTag()) {
        case kCloseTag:
        case kCancelTag:
            closeTouch();
            break;
        case kGoTag:
            // Only the panel is hidden: the shop is a child of this layer, so hiding the layer
            // would hide the shop as well.
            if (panel) panel->setVisible(false);
            sendMessageBox();
            break;
        default:
            break;
    }
}

void ToastLayer::sendMessageBox() {
    CurrencyShopLayer* shop = nullptr;
    switch (style) {
        case kGold:
            shop = shopMoney;
            break;
        case kDiamonds:
            shop = shopZs;
            break;
        // Meat has no case of its own and is covered here.
        default:
            shop = shopRou;
            break;
    }
    if (shop) shop->startTouch();
}

void ToastLayer::notification_closeTouch(eng::Ref* /*sender*/) {
    const bool shopOpen = (shopMoney && shopMoney->isVisible()) ||
                          (shopRou && shopRou->isVisible()) || (shopZs && shopZs->isVisible());
    // With no shop visible the notification changes nothing and the prompt keeps its listener.
    if (shopOpen) setListenerEnabled(false);
}

void ToastLayer::onEnter() {
    PopupLayer::onEnter();
    // The callback captures this, so onExit() has to remove the observer under the same name
    // before the layer goes away.
    eng::NotificationCenter::getInstance()->addObserver(
        this, [this](eng::Ref* o) { notification_closeTouch(o); },
        ScreenNotifications::kCloseTouch);
}

void ToastLayer::onExit() {
    eng::NotificationCenter::getInstance()->removeObserver(this, ScreenNotifications::kCloseTouch);
    PopupLayer::onExit();
}
