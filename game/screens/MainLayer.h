#pragma once
// The main menu: a painted room whose four animated objects are the big
// entries — the door (an endless run: both GkInfo values -1, then the ready
// loading screen), the egg (pets), the trophy board (ranking) and the book
// (level select) — with a column of small buttons (more games, tasks,
// settings, gift pack) and the top bar above.
//
// Scene-object touches (objects in the order door, egg, board, book): a
// touch start enlarges the first object under the finger to 1.1 and is
// always claimed; moving walks the objects in order, shrinking each one not
// under the finger back to 1.0 until the first one under it, which grows; the
// end shrinks all four, then every object under the end point acts (press
// sound first).
//
// While a pop-up is open ("closeTouch") the scene-object listener is off;
// "startTouch" turns it on and shows the task badge when a task waits to be
// collected. Also observed while on the stage: "goumaipet",
// "goumaipetlayer", "tanlibao". The back key runs the exit flow.
//
// The egg opens the pet list (built hidden with the menu, as is the pet
// shop: PetPopups), the board the ranking, the book the level select; the
// small buttons open the tasks, the settings and the gift pack. Each opening
// goes through one function of PendingScreens.

#include <vector>

#include "engine/scene/Scene.h"
#include "game/core/LiveInstance.h"
#include "game/screens/ScreenListener.h"
#include "game/screens/ScreenObservers.h"

namespace eng {
class Menu;
class MenuItemSprite;
class Ref;
class Sprite;
class Touch;
}  // namespace eng

class TopLayer;
class ToastLayer;

class MainLayer : public eng::Layer, public LiveInstance<MainLayer> {
public:
    // Tags.
    static constexpr int kBoardTag = 100000;
    static constexpr int kBookTag = 100001;
    static constexpr int kNestTag = 100002;
    static constexpr int kMoreTag = 100003;
    static constexpr int kTaskTag = 100004;
    static constexpr int kSettingsTag = 100005;
    static constexpr int kGiftTag = 100006;
    static constexpr int kCoinMarkTag = 100007;
    // Z-orders.
    static constexpr int kBackgroundZ = -2;
    static constexpr int kObjectZ = 1;
    static constexpr int kSignZ = 10;
    static constexpr int kMenuZ = 10;
    static constexpr int kBadgeZ = 100;
    static constexpr int kGlowZ = 9;
    static constexpr int kToastZ = 1001;
    static constexpr int kPetSelectZ = 1008;
    static constexpr int kPetShopZ = 1009;
    static constexpr int kTopZ = 1005;
    /// Scale of the object under the finger, and the time of a scale change (s).
    static constexpr float kPressedScale = 1.1f;
    static constexpr float kScaleTime = 0.05f;

    /// A new scene holding a new main menu.
    static eng::Scene* createScene();
    static MainLayer* create();
    bool init() override;
    ~MainLayer() override;

    /// The small buttons' handler, by the sender's tag.
    void mainMenu(eng::Ref* sender);
    /// "closeTouch" / "startTouch".
    void closeTouch(eng::Ref* sender);
    void startTouch(eng::Ref* sender);
    /// "goumaipetlayer", "goumaipet", "tanlibao".
    void gouMainPetLayer(eng::Ref* sender);
    void gouMainPet(eng::Ref* sender);
    void tanlibao(eng::Ref* sender);

    /// Whether any task of the profile has state 0 and a non-zero "isget".
    static bool hasTaskToCollect();

    // For the tests and the owner's pop-ups.
    eng::Sprite* getDoor() const { return door; }
    eng::Sprite* getNest() const { return nest; }
    eng::Sprite* getBoard() const { return board; }
    eng::Sprite* getBook() const { return book; }
    eng::Menu* getMenu() const { return menu; }
    eng::Sprite* getTaskBadge() const { return taskBadge; }
    TopLayer* getTopLayer() const { return topLayer; }
    ToastLayer* getToastLayer() const { return toastLayer; }
    bool isTouchOpen() const { return objectTouches.isEnabled(); }

    void onEnter() override;
    void onExit() override;

    MainLayer() = default;

private:
    void addObjects();
    void addButtons();
    void addGiftEffects();
    void showFirstPopups();
    void updateTaskBadge();

    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    /// The objects in touch order: door, egg nest, board, book.
    std::vector<eng::Sprite*> objects() const;
    void openDoor();
    void openEgg();
    void openBoard();
    void openBook();
    void flipGiftButton();

    eng::Menu* menu = nullptr;
    eng::Sprite* door = nullptr;
    eng::Sprite* nest = nullptr;
    eng::Sprite* board = nullptr;
    eng::Sprite* book = nullptr;
    eng::Sprite* taskBadge = nullptr;
    eng::MenuItemSprite* giftButton = nullptr;
    TopLayer* topLayer = nullptr;
    ToastLayer* toastLayer = nullptr;
    eng::Vec2 touchLocation;
    int giftPhase = 0;  ///< blink phase bit of the gift button
    ScreenListener objectTouches;
    ScreenListener backKey;
    ScreenObservers observers;
};
