/*
 * Offers a chapter for diamonds and turns the player's answer into a request. The owner must call
 * setCurrentGK() before init_coin(), because the price is looked up from currentGK, and then make
 * the layer visible. The unlock button copies the chapter into a job for the worker thread, where
 * the static sendRequest() builds the path and passes it to the server client. A refusal comes
 * back as a notification to err_message().
 */
#include "game/screens/UnLockLayer.h"

#include <string>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/RequestWorker.h"
#include "game/screens/LevelRoleAssets.h"
#include "game/screens/LevelSelectRules.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"

UnLockLayer* UnLockLayer::create() {
    return eng::createWith<UnLockLayer>();
}

bool UnLockLayer::init() {
    setScreenName(ScreenNames::kUnlock);
    setFocusScope(true);  // keys and pad stay in the pop-up while it shows
    if (!eng::Layer::init()) return false;
    using namespace LevelRoleAssets;
    ScreenWidgets::loadAtlas(kPublicAtlas);
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    auto handler = [this](eng::Ref* s) { unLock_menu(s); };

    panel = ScreenWidgets::image(kUnlockPanel);
    panel->setPosition(w.width / 2, w.height / 2);
    addChild(panel, kPanelZ);
    const eng::Size p = panel->getContentSize();

    eng::Sprite* prompt = ScreenWidgets::image(kUnlockPrompt);
    prompt->setPosition(p.width / 2, p.height * 0.72f);
    panel->addChild(prompt, kPanelZ);

    eng::MenuItemSprite* close =
        ScreenWidgets::button(kClose, kClosePressed, kClosePressed, handler);
    close->setTag(kCloseTag);
    const eng::Size c = close->getContentSize();
    // Tucks the button into the top right corner, 5 px lower: a 60 x 60 button on a 600 x 400
    // panel goes to (570, 365).
    close->setPosition(p.width - c.width / 2, p.height - c.height / 2 - 5);
    eng::MenuItemSprite* cancel =
        ScreenWidgets::button(kCancel, kCancelPressed, kCancelPressed, handler);
    cancel->setTag(kCancelTag);
    const eng::Size b = cancel->getContentSize();
    // Cancel and unlock stand on either side of the panel's middle. A width of 150 shifts each by
    // 100, which leaves 50 px between them; both take their height from the cancel button.
    cancel->setPosition(p.width / 2 - b.width / 1.5f, b.height);
    eng::MenuItemSprite* unlock =
        ScreenWidgets::button(kUnlock, kUnlockPressed, kUnlockPressed, handler);
    unlock->setTag(kUnlockTag);
    unlock->setPosition(p.width / 2 + unlock->getContentSize().width / 1.5f, b.height);
    // The null pointer ends the argument list and must stay last.
    menu = eng::Menu::create(close, cancel, unlock, nullptr);
    setFocusBackNode(close);
    menu->setPosition(0, 0);
    panel->addChild(menu, kMenuZ);

    // "Needs" caption with the price box: diamond icon, times sign, price.
    eng::Sprite* caption = ScreenWidgets::image(kNeedCaption);
    caption->setPosition(p.width / 2, p.height * 0.52f);
    panel->addChild(caption, kPriceZ);
    eng::Sprite* box = ScreenWidgets::image(kPriceBox);
    box->setPosition(p.width / 2, p.height * 0.52f - 60);
    panel->addChild(box, kBoxZ);
    const eng::Size x = box->getContentSize();
    icon = ScreenWidgets::image(kDiamond);
    icon->setPosition(x.width * 0.25f, x.height / 2);
    box->addChild(icon, kPriceZ);
    eng::Sprite* times = ScreenWidgets::image(kTimes);
    // Icon, times sign and price are spaced by one icon width: an icon at x 50 and 40 wide puts
    // them at 50, 90 and 130.
    times->setPosition(icon->getPositionX() + icon->getContentSize().width, x.height / 2);
    box->addChild(times, kPriceZ);
    // "60" is a placeholder until init_coin() puts in the real price.
    priceLabel = ScreenWidgets::digits("60", kPriceFont, kPriceFontW, kPriceFontH);
    // Anchored at its middle, so prices of different lengths stay centred on the same point.
    priceLabel->setAnchorPoint({0.5f, 0.5f});
    box->addChild(priceLabel, kPriceZ);
    priceLabel->setPosition(icon->getPositionX() + 2 * icon->getContentSize().width,
                            icon->getPositionY());

    observers.add(NetNotify::kUnlockErrMessage, [this](eng::Ref* o) { err_message(o); });
    // Starts hidden; making it visible is left to the owner, as init_coin() changes only the text.
    setVisible(false);
    return true;
}

// Call it after setCurrentGK() and a successful init(): it reads currentGK and uses the icon and
// the label unchecked. It has to run again for each newly offered chapter, since setCurrentGK()
// doesn't refresh the price.
void UnLockLayer::init_coin() {
    const int price = LevelSelectRules::unlockPrice(GameGlobal::getInstance()->user, currentGK);
    ScreenWidgets::setText(priceLabel, std::to_string(price));
    priceLabel->setPosition(icon->getPositionX() + 2 * icon->getContentSize().width,
                            icon->getPositionY());
}

// Static and given the chapter by value, so the worker thread touches no member of a layer that
// may change or go away meanwhile. Without a server client or a profile it returns without
// sending.
void UnLockLayer::sendRequest(int chapter) {
    GameGlobal* g = GameGlobal::getInstance();
    if (!g->net || !g->user) return;
    const std::string path =
        NetRequests::unlockCheckpoint(g->user->getUid(), g->user->getSkey(), chapter);
    if (path.empty()) return;  // only chapters 0 to 2 can be unlocked
    g->net->request(path, Endpoint::kUnlockCheckpoint);
}

void UnLockLayer::unLock_menu(eng::Ref* sender) {
    ScreenSound::press();
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    switch (item->getTag()) {
        case kCloseTag:
        case kCancelTag:
            // -1 means that no chapter is offered; the unlock branch then sends nothing.
            currentGK = -1;
            setVisible(false);
            break;
        case kUnlockTag: {
            // Leaves before the panel is hidden, so when offline the offer stays open with its
            // chapter and the player can press again.
            if (ScreenDialogs::refusedOffline()) break;
            setVisible(false);
            // Copied to a local so that the lambda captures the number and not this layer.
            const int chapter = currentGK;
            // The panel is already hidden here, so a chapter outside 0 to 2 closes the offer
            // without a request.
            if (chapter < 0 || chapter > 2) return;
            RequestWorker::start([chapter] { sendRequest(chapter); });
            break;
        }
        default:
            break;
    }
}

// currentGK still holds the refused chapter for the log, because the unlock branch doesn't reset
// it. The panel was hidden at the press and is not reopened here.
void UnLockLayer::err_message(eng::Ref* /*sender*/) {
    // The card stays locked; the player hears why (e.g. too few diamonds).
    eng::logInfo("UnLockLayer: the unlock of chapter %d was refused", currentGK);
    ScreenDialogs::requestFailed(Endpoint::kUnlockCheckpoint);
}

void UnLockLayer::onEnter() {
    eng::Layer::onEnter();
    observers.attach(this);
}

void UnLockLayer::onExit() {
    observers.detach(this);
    eng::Layer::onExit();
}
