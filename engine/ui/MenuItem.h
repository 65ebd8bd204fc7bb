#pragma once
// Menu items: the buttons a Menu hit-tests and activates.
//
// An item is a node (anchor (0.5, 0.5)) whose content size is its normal
// picture's. Its call-back receives the item as `sender`, so one handler per
// menu can dispatch on `sender`'s tag. A disabled item shows its disabled
// picture (the normal one when it has none) and never activates; a menu never
// selects it, but selected() called by hand still shows the selected picture
// (for buttons that other touch code drives).

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace eng {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = nullptr);
    bool initWithCallback(Callback callback);

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    /// Calls the call-back (with this item) when enabled.
    virtual void activate();
    /// The finger is over the item / left it.
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// The touch area in the parent's (menu's) space: the bounding box.
    Rect rect() const { return getBoundingBox(); }

    MenuItem() = default;

private:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

/// An item shown by up to three nodes (normally sprites): normal, selected
/// (falls back to normal) and disabled (falls back to normal). The nodes are
/// children at the item's origin with anchor (0, 0).
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled,
                                  Callback callback = nullptr);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    /// The picture node shown now.
    Node* getShownImage() const;

    MenuItemSprite() = default;

private:
    void replaceImage(Node*& slot, Node* image, int z);
    void updateImagesVisibility();

    Node* normal_ = nullptr;  // children (owned through the tree)
    Node* selected_ = nullptr;
    Node* disabled_ = nullptr;
};

/// MenuItemSprite from picture names: each name is a sprite frame of the
/// frame cache when one is registered under it, otherwise a picture file.
/// Null (logged) when the normal picture cannot be found; a missing selected
/// or disabled picture is logged and left out.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 Callback callback = nullptr);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Callback callback = nullptr);
    bool initWithNames(const std::string& normal, const std::string& selected,
                       const std::string& disabled, Callback callback);

    MenuItemImage() = default;
};

/// An item showing a label (any node); disabled it is drawn grey, selected
/// it is scaled up by 1.2.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, Callback callback = nullptr);
    bool initWithLabel(Node* label, Callback callback);

    Node* getLabel() const { return label_; }
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    MenuItemLabel() = default;

private:
    Node* label_ = nullptr;
    Color3B normalColor_;
    float normalScale_ = 1.f;
};

}  // namespace eng
