/*
 * Lets one touch at a time choose among the menu's items. A touch that begins on an enabled item
 * is claimed and tracked, moving it changes the highlighted item, and lifting it activates the
 * item only if the touch is still over it. The listener is created once and is registered only
 * between entering and leaving the stage.
 */
#include "engine/ui/Menu.h"

#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

namespace eng {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setAnchorPoint({0.f, 0.f});
    setPosition({0.f, 0.f});
    int z = 0;
    // Rising z in array order makes later items lie on top; null entries are skipped and use up no
    // z.
    for (MenuItem* item : items)
        if (item) addChild(item, z++);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->retain();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch*, Event*) { onTouchCancelled(); };
    return true;
}

EventListener* Menu::getTouchListener() const {
    return listener_;
}

Menu::~Menu() {
    if (listener_) {
        if (listener_->isRegistered())
            Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
    }
}

void Menu::onEnter() {
    Layer::onEnter();
    if (listener_ && !listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener_, this);
}

void Menu::onExit() {
    if (listener_ && listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    // The listener is gone by now and no touch end will arrive, so the highlight and the tracking
    // are dropped here.
    select(nullptr);
    tracking_ = false;
    Layer::onExit();
}

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Disabling in mid-touch drops the touch, so its end activates nothing.
    if (!enabled) {
        select(nullptr);
        tracking_ = false;
    }
}

MenuItem* Menu::getItemForTouch(const Vec2& worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    const auto& kids = getChildren();
    // Goes backwards so that the item drawn last wins. Hidden and disabled items are passed over
    // and do not block one beneath them.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (item == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_.reset(item);
    if (selectedItem_) selectedItem_->selected();
}

bool Menu::onTouchBegan(Touch* touch) {
    // While one touch is tracked, a second one is refused.
    if (!enabled_ || !isVisible() || tracking_) return false;
    MenuItem* item = getItemForTouch(touch->getLocation());
    if (!item) return false;
    tracking_ = true;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!tracking_ || !enabled_) return;
    select(getItemForTouch(touch->getLocation()));
}

void Menu::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    MenuItem* under = enabled_ ? getItemForTouch(touch->getLocation()) : nullptr;
    // select(nullptr) drops the menu's reference, so this one holds the item through activate().
    // That call comes last, since its handler may take the menu apart.
    RefPtr<MenuItem> item(selectedItem_);
    select(nullptr);
    if (item && item.get() == under) item->activate();
}

void Menu::onTouchCancelled() {
    tracking_ = false;
    select(nullptr);
}

void Menu::alignItemsVertically(float padding) {
    // Starts at minus one padding because the loop adds one per item. Two items 40 high with
    // padding 10 give 90, so their centres go to 25 and -25.
    float height = -padding;
    for (Node* n : getChildren()) height += n->getContentSize().height * n->getScaleY() + padding;
    float y = height / 2.f;
    for (Node* n : getChildren()) {
        const float h = n->getContentSize().height * n->getScaleY();
        n->setPosition({0.f, y - h / 2.f});
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    // The same from left to right: widths 60 and 40 with padding 10 give 110, so the centres go to
    // -25 and 35.
    float width = -padding;
    for (Node* n : getChildren()) width += n->getContentSize().width * n->getScaleX() + padding;
    float x = -width / 2.f;
    for (Node* n : getChildren()) {
        const float w = n->getContentSize().width * n->getScaleX();
        n->setPosition({x + w / 2.f, 0.f});
        x += w + padding;
    }
}

}  // namespace eng
