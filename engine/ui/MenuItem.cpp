/*
 * Implements pressable nodes that show their state and run a call-back on activation. The static
 * create functions build an item, initialise it and return it autoreleased, or delete it and
 * return null when initialisation fails. The selected and enabled flags live in the base class;
 * subclasses override their setters to change what is drawn. Picture items switch the visibility
 * of up to three child nodes, while label items change scale and colour. The content size, taken
 * from the normal picture or the label, sets the area a touch can hit.
 */
#include "engine/ui/MenuItem.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/SpriteByName.h"

namespace eng {

// --- MenuItem ----------------------------------------------------------------------

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new MenuItem();
    if (!item->initWithCallback(std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(Callback callback) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    callback_ = std::move(callback);
    return true;
}

// Does nothing while the item is disabled or has no call-back, so callers need not test for either
// first.
void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The handler may remove the item (or its whole menu) from the tree.
    RefPtr<MenuItem> keep(this);
    // The handler may call setCallback on this item; running a copy keeps the function and its
    // captures alive until the call returns.
    Callback cb = callback_;
    cb(this);
}

// --- MenuItemSprite ------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       Callback callback) {
    auto* item = new MenuItemSprite();
    if (!item->initWithNormalSprite(normal, selected, disabled, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          Callback callback) {
    // The normal picture is required because it sets the item's size and stands in for the other
    // two; those may be null.
    if (!normal) {
        logWarning("MenuItemSprite: no normal picture");
        return false;
    }
    if (!initWithCallback(std::move(callback))) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Passing the node already in the slot changes nothing, and passing null empties the slot. The old
// node leaves the tree before its pointer is overwritten, so no replaced picture stays behind as a
// child.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int z) {
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchorPoint({0.f, 0.f});
        image->setPosition({0.f, 0.f});
        addChild(image, z);
    }
    // A new node may arrive visible, so visibility is worked out again to avoid two pictures
    // showing at once.
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image, 0);
    // Clearing the normal picture keeps the last size, and the other pictures do not affect it.
    if (normal_) setContentSize(normal_->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selected_, image, 0);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image, 0);
}

Node* MenuItemSprite::getShownImage() const {
    // Selected wins even when disabled: a menu never selects a disabled item,
    // but code driving a disabled item by hand can still show it pressed.
    if (isSelected() && selected_) return selected_;
    if (!isEnabled()) return disabled_ ? disabled_ : normal_;
    return normal_;
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = getShownImage();
    // Pictures are compared by pointer, so at most one node stays visible; if none is to be shown,
    // the filled slots are all hidden.
    for (Node* n : {normal_, selected_, disabled_})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    // The base flag must change first, because getShownImage reads it.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// --- MenuItemImage -------------------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     Callback callback) {
    return create(normal, selected, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    auto* item = new MenuItemImage();
    if (!item->initWithNames(normal, selected, disabled, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithNames(const std::string& normal, const std::string& selected,
                                  const std::string& disabled, Callback callback) {
    return initWithNormalSprite(createSpriteByName(normal), createSpriteByName(selected),
                                createSpriteByName(disabled), std::move(callback));
}

// --- MenuItemLabel -------------------------------------------------------------------

MenuItemLabel* MenuItemLabel::create(Node* label, Callback callback) {
    auto* item = new MenuItemLabel();
    if (!item->initWithLabel(label, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemLabel::initWithLabel(Node* label, Callback callback) {
    if (!label) {
        logWarning("MenuItemLabel: no label");
        return false;
    }
    if (!initWithCallback(std::move(callback))) return false;
    label_ = label;
    // This colour is captured once and restored when the item is enabled again.
    normalColor_ = label->getColor();
    label->setAnchorPoint({0.f, 0.f});
    label->setPosition({0.f, 0.f});
    addChild(label);
    setContentSize(label->getContentSize());
    return true;
}

void MenuItemLabel::selected() {
    if (!isEnabled()) return;
    MenuItem::selected();
    // The scale at the moment of selection is saved, so an item already at 0.5 grows to 0.6 and
    // returns to 0.5.
    normalScale_ = getScale();
    setScale(normalScale_ * 1.2f);
}

void MenuItemLabel::unselected() {
    // Without this check, a call on an unselected item would overwrite its scale with an outdated
    // saved value. The enabled flag is not tested, so an item disabled while pressed can still
    // shrink back.
    if (!isSelected()) return;
    MenuItem::unselected();
    setScale(normalScale_);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // The comparison needs the old flag, so it comes before the base call; repeating the current
    // state leaves the label's colour alone.
    if (enabled != isEnabled()) label_->setColor(enabled ? normalColor_ : Color3B::GRAY);
    MenuItem::setEnabled(enabled);
}

}  // namespace eng
