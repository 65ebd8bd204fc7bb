/*
 * Carries a pop-up through its life: built hidden, opened and closed by a matched pair of calls,
 * and closed by a tap beside its panel. A subclass calls initPopup() from its init and may use
 * buildPanel() for the usual frame; the touch listener is attached to the scene only between
 * onEnter() and onExit(). Visibility, inputOpen and the listener switch change together, and the
 * notification goes out last, once that state is settled.
 */
#include "game/screens/PopupLayer.h"

#include "engine/app/Director.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/screens/ScreenAssets.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenWidgets.h"

// On false no listener exists, so the subclass has to fail its own init, as RankLayer does.
bool PopupLayer::initPopup() {
    auto* touches = eng::EventListenerTouchOneByOne::create();
    if (!touches) return false;
    touches->setSwallowTouches(false);
    touches->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return onTouchOutside(t); };
    setFocusScope(true);
    listener.reset(touches);
    setListenerEnabled(false);
    setVisible(false);
    return true;
}

eng::Menu* PopupLayer::buildPanel(const std::string& panelPicture, const std::string& titleFrame,
                                  eng::MenuItem::Callback onClose) {
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    panel = ScreenWidgets::image(panelPicture);
    panel->setPosition(w.width / 2, w.height / 2);
    addChild(panel, kPanelZ, kPanelTag);
    const eng::Size p = panel->getContentSize();

    // An empty frame name leaves the panel without a title. With a panel 600 high and a title 50
    // high, the title is placed at 553.
    if (!titleFrame.empty()) {
        eng::Sprite* title = ScreenWidgets::image(titleFrame);
        title->setPosition(p.width / 2, p.height - title->getContentSize().height + 3);
        panel->addChild(title);
    }

    eng::MenuItemSprite* close =
        ScreenWidgets::button(ScreenAssets::kClose, ScreenAssets::kClosePressed,
                              ScreenAssets::kClosePressed, std::move(onClose));
    const eng::Size b = close->getContentSize();
    close->setPosition(p.width - b.width / 2, p.height - b.height / 2 - 5);
    setFocusBackNode(close);  // the back key closes the pop-up
    eng::Menu* menu = eng::Menu::create(close, nullptr);
    menu->setPosition(0, 0);
    panel->addChild(menu, kMenuZ, kMenuTag);
    return menu;
}

void PopupLayer::startTouch() {
    setVisible(true);
    inputOpen = true;
    setListenerEnabled(true);
    onInputChanged(true);
    eng::NotificationCenter::getInstance()->postNotification(ScreenNotifications::kCloseTouch);
}

void PopupLayer::closeTouch() {
    setVisible(false);
    inputOpen = false;
    setListenerEnabled(false);
    onInputChanged(false);
    if (postsStartTouch())
        eng::NotificationCenter::getInstance()->postNotification(ScreenNotifications::kStartTouch);
}

void PopupLayer::onInputChanged(bool /*open*/) {}

bool PopupLayer::onTouchOutside(eng::Touch* touch) {
    if (!isVisible()) return false;
    if (panel && panel->isVisible()) {
        // The bounding box is in the coordinates of the panel's parent, this layer, so the touch
        // is converted first. Without a visible panel there is no inside, and the tap closes the
        // pop-up.
        const eng::Vec2 local = convertToNodeSpace(touch->getLocation());
        if (panel->getBoundingBox().containsPoint(local)) return false;
    }
    closeTouch();
    return true;
}

void PopupLayer::setListenerEnabled(bool on) {
    listener.setEnabled(on);
}

void PopupLayer::onEnter() {
    eng::Layer::onEnter();
    listener.attach(this);
}

void PopupLayer::onExit() {
    listener.detach();
    eng::Layer::onExit();
}
