#pragma once
// Menu: a layer that holds menu items and turns touches into presses.
//
// Placement: position (0, 0), anchor (0, 0), content size = visible size;
// items are placed in the menu's own space (put the menu at a panel's origin
// and its items at panel coordinates).
//
// Touches (one at a time): a began over an enabled, visible item selects it
// (it shows its selected picture) and the menu claims and swallows the touch;
// a began elsewhere is not claimed, so it reaches what is underneath. Moving
// re-targets: the item under the finger becomes the selected one (none when
// the finger is off every item). Ending over the selected item activates it;
// ending anywhere else activates nothing. A cancelled touch only unselects.
// A disabled menu (setEnabled(false)) claims nothing; disabling it during a
// touch drops the selection.

#include <type_traits>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"

namespace eng {

class EventListener;
class EventListenerTouchOneByOne;
class Touch;

class Menu : public Layer {
public:
    static Menu* create();
    /// `Menu::create(a, b, c, nullptr)`; the list ends at the first null.
    template <typename... More>
    static Menu* create(MenuItem* first, More... more) {
        static_assert(((std::is_convertible_v<More, MenuItem*>)&&...),
                      "arguments must be menu items or nullptr");
        std::vector<MenuItem*> items{first, static_cast<MenuItem*>(more)...};
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i]) {
                items.resize(i);
                break;
            }
        }
        return createWithArray(items);
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }
    bool initWithArray(const std::vector<MenuItem*>& items);
    ~Menu() override;

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    /// The item under `worldPoint` (topmost first), or null. Skips disabled and invisible items.
    MenuItem* getItemForTouch(const Vec2& worldPoint) const;
    /// The item the current touch has selected, or null.
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }
    /// The menu's touch listener (registered while the menu is on the stage).
    EventListener* getTouchListener() const;

    /// Lays the items out in a column (a row) centred on the menu's origin,
    /// `padding` points apart.
    void alignItemsVertically(float padding = 5.f);
    void alignItemsHorizontally(float padding = 5.f);

    void onEnter() override;
    void onExit() override;

    Menu() = default;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled();
    void select(MenuItem* item);

    EventListenerTouchOneByOne* listener_ = nullptr;  // retained
    RefPtr<MenuItem> selectedItem_;                   // kept alive while selected, even if removed
    bool enabled_ = true;
    bool tracking_ = false;
};

}  // namespace eng
