/*
 * Builds the main menu and routes its input along two paths. The small buttons are menu items
 * whose shared handler dispatches on the tag, while the four painted objects are hit-tested by a
 * touch listener on the layer itself. Both paths end in calls that open another screen or pop-up.
 * Pop-ups talk back through notifications that switch the object listener off and on. Listeners
 * and observers are prepared once during init, but are attached only between entering and leaving
 * the stage.
 */
#include "game/screens/MainLayer.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTransform.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "game/core/Assists.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/DayShopInfo.h"
#include "game/data/GkInfo.h"
#include "game/data/User.h"
#include "game/screens/OfflineBanner.h"
#include "game/screens/PendingScreens.h"
#include "game/screens/PetPopups.h"
#include "game/screens/RankLayer.h"
#include "game/screens/ScreenAssets.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenExits.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/ToastLayer.h"
#include "game/screens/TopLayer.h"

namespace {
// Can be null, so callers test the result before reading from it.
User* profile() {
    return GameGlobal::getInstance()->user;
}

constexpr float kDoorFrameDelay = 0.1f;
constexpr float kCoinFrameDelay = 0.1f;
constexpr float kBookFrameDelay = 0.1f;
constexpr float kEggFrameDelay = 0.15f;
constexpr float kBookBob = 15.f;      ///< points
constexpr float kBookBobTime = 0.7f;  ///< seconds each way
// 10 degrees every 0.1 s makes one full turn in 3.6 s.
constexpr float kGlowTurn = 10.f;     ///< degrees every kGlowStep
constexpr float kGlowStep = 0.1f;
constexpr float kBlinkWait = 6.f;
constexpr float kBlinkStep = 0.15f;
// An even count ends each burst on the image it started with: from phase 0 the flips give 1, 0, 1,
// 0.
constexpr unsigned kBlinkFlips = 4;

// When no animation comes back, the sprite simply stays on the frame it was created with.
void runLoop(eng::Node* node, const char* pattern, int count, float delay) {
    if (eng::Action* a = ScreenWidgets::loopFrames(pattern, count, delay)) node->runAction(a);
}
}  // namespace

eng::Scene* MainLayer::createScene() {
    eng::Scene* scene = eng::Scene::create();
    MainLayer* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

MainLayer* MainLayer::create() {
    return eng::createWith<MainLayer>();
}

MainLayer::~MainLayer() = default;

bool MainLayer::init() {
    setScreenName(ScreenNames::kMainMenu);
    if (!eng::Layer::init()) return false;
    // Loaded before any sprite is made, since the objects and buttons below take their images from
    // the main menu's art.
    ScreenExits::loadMainAtlases();
    const eng::Size w = eng::Director::getInstance()->getWinSize();

    eng::Sprite* bg = ScreenWidgets::image(ScreenAssets::kMainBackground);
    bg->setPosition(w.width / 2, w.height / 2);
    addChild(bg, kBackgroundZ);
    menu = eng::Menu::create();
    if (!menu) return false;
    // At the origin, menu coordinates equal layer coordinates. The task badge and the gift glow
    // are children of the layer but copy positions from menu items, so moving the menu would pull
    // them apart.
    menu->setPosition(0, 0);
    addChild(menu, kMenuZ);

    // The order matters: the gift effects need the gift button that addButtons creates.
    addObjects();
    addButtons();
    addGiftEffects();

    auto* touches = eng::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return onTouchBegan(t); };
    touches->onTouchMoved = [this](eng::Touch* t, eng::Event*) { onTouchMoved(t); };
    touches->onTouchEnded = [this](eng::Touch* t, eng::Event*) { onTouchEnded(t); };
    // The listener is only stored here; onEnter attaches it.
    objectTouches.reset(touches);

    if (RankLayer* rank = RankLayer::create()) {
        rank->setPosition(0, 0);
        addChild(rank, RankLayer::kMainMenuZ);
    }
    toastLayer = ToastLayer::create(ToastLayer::kGold);
    if (toastLayer) {
        toastLayer->setPosition(0, 0);
        addChild(toastLayer, kToastZ);
    }
    // At 1008 and 1009 the pet list and pet shop lie over the top bar (1005), which in turn lies
    // over the toasts (1001).
    PetPopups::addTo(this, kPetSelectZ, kPetShopZ);
    topLayer = TopLayer::create();
    if (topLayer) {
        topLayer->setPosition(0, 0);
        addChild(topLayer, kTopZ);
    }
    // Runs after the buttons and the object listener exist, because it may pass on the gift button
    // as sender or disable that listener.
    showFirstPopups();
    backKey.reset(ScreenDialogs::createBackKeyListener());

    observers.add(ScreenNotifications::kCloseTouch, [this](eng::Ref* o) { closeTouch(o); });
    observers.add(ScreenNotifications::kStartTouch, [this](eng::Ref* o) { startTouch(o); });
    observers.add(ScreenNotifications::kGouMaiPet, [this](eng::Ref* o) { gouMainPet(o); });
    observers.add(ScreenNotifications::kGouMaiPetLayer,
                  [this](eng::Ref* o) { gouMainPetLayer(o); });
    observers.add(ScreenNotifications::kTanLiBao, [this](eng::Ref* o) { tanlibao(o); });
    // In the sky under the top bar.
    OfflineBanner::attach(this, eng::Vec2(640, 585), 1000);
    return true;
}

// Places the four objects and their signs from the window size and each image's own size. Sprites
// are positioned by their centre, so half a width or height appears wherever an edge has to line
// up. The signs are separate children of the layer, so they do not scale with a pressed object.
void MainLayer::addObjects() {
    const eng::Size w = eng::Director::getInstance()->getWinSize();

    // Door.
    door = ScreenWidgets::image(ScreenWidgets::format(ScreenAssets::kDoorFrame, 1));
    const eng::Size d = door->getContentSize();
    // The left edge sits 35 from the screen's left side. With a window 720 high, the centre would
    // be at 720 / 1.5 - 60 = 420.
    door->setPosition(d.width / 2 + 35, w.height / 1.5f - 60);
    addChild(door, kObjectZ);
    runLoop(door, ScreenAssets::kDoorFrame, ScreenAssets::kDoorFrames, kDoorFrameDelay);
    eng::Sprite* doorSign = ScreenWidgets::image(ScreenAssets::kDoorSign);
    doorSign->setPosition(door->getPositionX() + doorSign->getContentSize().width / 2 - 20,
                          door->getPositionY() - d.height / 2 - 10);
    addChild(doorSign, kSignZ);

    // Trophy board, with the coin mark while a ranking reward waits.
    board = ScreenWidgets::image(ScreenAssets::kBoard);
    const eng::Size b = board->getContentSize();
    board->setPosition(w.width / 2 + b.width / 2 - 25, w.height / 1.5f - 8);
    addChild(board, kObjectZ, kBoardTag);
    eng::Sprite* boardSign = ScreenWidgets::image(ScreenAssets::kBoardSign);
    boardSign->setPosition(board->getPositionX() + b.width / 2 + 40, board->getPositionY());
    addChild(boardSign, kSignZ);
    // A Rank_Prize of 0 means a reward is waiting. Without a profile no coin is made, which is why
    // openBoard has to look it up by tag.
    if (profile() && profile()->getRank_Prize() == 0) {
        eng::Sprite* coin =
            ScreenWidgets::image(ScreenWidgets::format(ScreenAssets::kCoinFrame, 1));
        coin->setPosition(b.width / 2, b.height / 2);
        // As a child of the board, the coin grows and shrinks with it when pressed.
        board->addChild(coin, 1, kCoinMarkTag);
        runLoop(coin, ScreenAssets::kCoinFrame, ScreenAssets::kCoinFrames, kCoinFrameDelay);
    }

    // Book on its animated stand, bobbing.
    eng::Sprite* stand =
        ScreenWidgets::image(ScreenWidgets::format(ScreenAssets::kBookStandFrame, 1));
    stand->setPosition(w.width / 2.5f + 35, stand->getContentSize().height / 2);
    addChild(stand, kObjectZ);
    runLoop(stand, ScreenAssets::kBookStandFrame, ScreenAssets::kBookStandFrames, kBookFrameDelay);
    book = ScreenWidgets::image(ScreenAssets::kBook);
    book->setPosition(stand->getPositionX(), stand->getPositionY() + 100);
    addChild(book, kObjectZ, kBookTag);
    // The two moves are equal and opposite, so the book returns to its starting height every 1.4 s
    // and does not drift.
    book->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::MoveBy::create(kBookBobTime, {0, kBookBob}),
                              eng::MoveBy::create(kBookBobTime, {0, -kBookBob}), nullptr)));
    eng::Sprite* bookSign = ScreenWidgets::image(ScreenAssets::kBookSign);
    bookSign->setPosition(book->getPositionX() + book->getContentSize().width + 30,
                          book->getPositionY() + 50);
    addChild(bookSign, kSignZ);

    // Egg in its nest.
    nest = ScreenWidgets::image(ScreenAssets::kNest);
    const eng::Size n = nest->getContentSize();
    nest->setPosition(w.width - n.width + 60, n.height - 70);
    addChild(nest, kObjectZ, kNestTag);
    eng::Sprite* egg = ScreenWidgets::image(ScreenWidgets::format(ScreenAssets::kEggFrame, 1));
    egg->setPosition(n.width / 2, n.height / 2);
    // The egg belongs to the nest, so touches are tested against the nest alone and both scale
    // together.
    nest->addChild(egg);
    runLoop(egg, ScreenAssets::kEggFrame, ScreenAssets::kEggFrames, kEggFrameDelay);
    eng::Sprite* eggSign = ScreenWidgets::image(ScreenAssets::kEggSign);
    const eng::Size es = eggSign->getContentSize();
    eggSign->setPosition(nest->getPositionX() - es.width / 2,
                         nest->getPositionY() - n.height / 2 - es.height / 2);
    addChild(eggSign, kSignZ);
    // The door, board, book and nest answer the screen's own touch handler:
    // keys and pad press them too, the door first.
    for (eng::Sprite* o : objects()) o->setFocusMode(eng::Node::FocusMode::Always);
    door->setPreferredFocus(true);
}

// Stacks three buttons down the right edge, each placed from the one above with a gap of 10, and
// puts the gift button in the bottom left corner. All four share one handler, so a new button
// needs its own tag and a case in mainMenu.
void MainLayer::addButtons() {
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    auto handler = [this](eng::Ref* sender) { mainMenu(sender); };

    eng::MenuItemSprite* more =
        ScreenWidgets::button(ScreenAssets::kMoreButton, ScreenAssets::kMoreButtonPressed,
                              ScreenAssets::kMoreButtonPressed, handler);
    more->setPosition(w.width - more->getContentSize().width / 2 - 10, w.height / 1.25f);
    // Hidden rather than left out: the task button below still takes its position from this one,
    // so the column keeps its layout either way.
    more->setVisible(profile() && profile()->getIsShowMore() != 0);
    menu->addChild(more, 1, kMoreTag);

    eng::MenuItemSprite* task =
        ScreenWidgets::button(ScreenAssets::kTaskButton, ScreenAssets::kTaskButtonPressed,
                              ScreenAssets::kTaskButton, handler);
    const eng::Size t = task->getContentSize();
    task->setPosition(w.width - t.width / 2 - 10,
                      more->getPositionY() - more->getContentSize().height / 2 - 10 - t.height / 2);
    menu->addChild(task, 1, kTaskTag);

    eng::MenuItemSprite* settings =
        ScreenWidgets::button(ScreenAssets::kSettingsButton, ScreenAssets::kSettingsButtonPressed,
                              ScreenAssets::kSettingsButton, handler);
    const eng::Size s = settings->getContentSize();
    settings->setPosition(w.width - s.width / 2 - 10,
                          task->getPositionY() - t.height / 2 - 10 - s.height / 2);
    menu->addChild(settings, 1, kSettingsTag);

    giftButton = ScreenWidgets::button(ScreenAssets::kGiftButton, ScreenAssets::kGiftButtonLit,
                                       ScreenAssets::kGiftButtonLit, handler);
    const eng::Size g = giftButton->getContentSize();
    giftButton->setPosition(g.width / 2 + 10, g.height / 2 + 10);
    menu->addChild(giftButton, 1, kGiftTag);

    // The task badge sits in the task button's top-right corner.
    taskBadge = ScreenWidgets::image(ScreenAssets::kTaskBadge);
    const eng::Size bs = taskBadge->getContentSize();
    taskBadge->setPosition(task->getPositionX() + t.width / 2 - bs.width / 2,
                           task->getPositionY() + t.height / 2 - bs.height / 2);
    addChild(taskBadge, kBadgeZ);
    updateTaskBadge();
}

void MainLayer::addGiftEffects() {
    eng::Sprite* glow = ScreenWidgets::image(ScreenAssets::kGiftGlow);
    glow->setPosition(giftButton->getPosition());
    // Z 9 is just under the menu's 10, which puts the glow behind the gift button.
    addChild(glow, kGlowZ);
    glow->runAction(eng::RepeatForever::create(eng::RotateBy::create(kGlowStep, kGlowTurn)));

    if (Assists::current().reduceFlashing) return;  // the gift button does not flash
    // One flip is a wait of 0.15 s and then an image change. Four of them take 0.6 s, and with the
    // 6 s pause before them the whole cycle lasts 6.6 s.
    auto* flip =
        eng::Sequence::create(eng::DelayTime::create(kBlinkStep),
                              eng::CallFunc::create([this] { flipGiftButton(); }), nullptr);
    giftButton->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::DelayTime::create(kBlinkWait), eng::Repeat::create(flip, kBlinkFlips), nullptr)));
}

// Toggles the phase between 0 and 1, then gives the button a fresh sprite for that phase: 1 is
// lit, 0 is plain.
void MainLayer::flipGiftButton() {
    giftPhase ^= 1;
    giftButton->setNormalImage(
        ScreenWidgets::image(giftPhase ? ScreenAssets::kGiftButtonLit : ScreenAssets::kGiftButton));
}

// Opens at most one pop-up. The daily reward goes first, and in that case the gift flag stays set,
// so the gift pack offer is not used up.
void MainLayer::showFirstPopups() {
    // The layer is not on the stage yet, so it does not hear the daily
    // reward's "closeTouch": its own touch goes off here.
    if (DayShopInfo::getDay_isGet() != 0) {
        PendingScreens::openDayShop();
        objectTouches.setEnabled(false);
    } else if (profile() && profile()->getlibao()) {
        // Cleared before opening, so the same offer does not come up again when the menu is next
        // built.
        profile()->setlibao(false);
        mainMenu(giftButton);
    }
}

// Reads the task list afresh on each call and stops at the first match. No profile counts as
// nothing to collect.
bool MainLayer::hasTaskToCollect() {
    User* u = profile();
    if (!u) return false;
    for (const TaskInfo& t : u->taskList)
        if (t.getState() == 0 && t.getIsget() != 0) return true;
    return false;
}

void MainLayer::updateTaskBadge() {
    if (!taskBadge) return;
    if (hasTaskToCollect()) {
        taskBadge->setVisible(true);
    } else {
        taskBadge->setVisible(false);
        taskBadge->stopAllActions();
    }
}

// Also called directly with the gift button as sender, so an automatic opening takes the same
// path, press sound included, as a tap. A sender that is not a node, or has an unknown tag, gets
// the sound and nothing else.
void MainLayer::mainMenu(eng::Ref* sender) {
    ScreenSound::press();
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    switch (item->getTag()) {
        case kMoreTag:
            GameGlobal::getInstance()->showMoreGame();
            break;
        case kTaskTag:
            // The badge goes away as soon as the tasks are opened; startTouch shows it again if
            // something is still left to collect.
            if (taskBadge) {
                taskBadge->setVisible(false);
                taskBadge->stopAllActions();
            }
            PendingScreens::openTasks();
            break;
        case kSettingsTag:
            PendingScreens::openSettings();
            break;
        case kGiftTag:
            PendingScreens::openGiftPack();
            break;
        default:
            break;
    }
}

// Switches off only the touch listener for the four objects; the menu of small buttons is not
// changed here.
void MainLayer::closeTouch(eng::Ref* /*sender*/) {
    objectTouches.setEnabled(false);
}

void MainLayer::startTouch(eng::Ref* /*sender*/) {
    objectTouches.setEnabled(true);
    // This can only show the badge. Hiding it is left to updateTaskBadge and the task button.
    if (hasTaskToCollect() && taskBadge) taskBadge->setVisible(true);
}

void MainLayer::gouMainPetLayer(eng::Ref* /*sender*/) {
    PendingScreens::openPetShop();
}

void MainLayer::gouMainPet(eng::Ref* /*sender*/) {
    PendingScreens::openPetSelect();
}

// Opens the gift pack whether or not the flag was set, and clears the flag so that showFirstPopups
// does not offer it again.
void MainLayer::tanlibao(eng::Ref* /*sender*/) {
    if (User* u = profile()) u->setlibao(false);
    mainMenu(giftButton);
}

// The order is the priority where bounding boxes overlap: press and move handling stop at the
// first hit. The pointers are set by addObjects, so call this only after it has run.
std::vector<eng::Sprite*> MainLayer::objects() const {
    return {door, nest, board, book};
}

bool MainLayer::onTouchBegan(eng::Touch* touch) {
    // The objects are direct children of this layer, so their bounding boxes are in this layer's
    // space and the touch has to be converted to it.
    touchLocation = convertToNodeSpace(touch->getLocation());
    for (eng::Sprite* o : objects()) {
        if (o->getBoundingBox().containsPoint(touchLocation)) {
            o->runAction(eng::ScaleTo::create(kScaleTime, kPressedScale));
            break;
        }
    }
    // Claimed even when nothing was hit, so that move and end events still arrive. A finger put
    // down on empty floor and slid onto the door opens the door on release.
    return true;
}

void MainLayer::onTouchMoved(eng::Touch* touch) {
    touchLocation = convertToNodeSpace(touch->getLocation());
    for (eng::Sprite* o : objects()) {
        if (o->getBoundingBox().containsPoint(touchLocation)) {
            o->runAction(eng::ScaleTo::create(kScaleTime, kPressedScale));
            // Objects after the first hit are not visited and keep their scale for now, which is
            // why the end of the touch resets all four.
            break;
        }
        o->runAction(eng::ScaleTo::create(kScaleTime, 1.f));
    }
}

// Only the end point decides what opens; where the touch began plays no part. Releasing outside
// all four boxes just restores the scales.
void MainLayer::onTouchEnded(eng::Touch* touch) {
    touchLocation = convertToNodeSpace(touch->getLocation());
    for (eng::Sprite* o : objects()) o->runAction(eng::ScaleTo::create(kScaleTime, 1.f));
    // Each object under the end point acts; the door and the book leave the
    // scene, so later objects still act only on this (still live) layer.
    const bool onDoor = door->getBoundingBox().containsPoint(touchLocation);
    const bool onNest = nest->getBoundingBox().containsPoint(touchLocation);
    const bool onBoard = board->getBoundingBox().containsPoint(touchLocation);
    const bool onBook = book->getBoundingBox().containsPoint(touchLocation);
    if (onDoor) openDoor();
    if (onNest) openEgg();
    if (onBoard) openBoard();
    if (onBook) openBook();
}

void MainLayer::openDoor() {
    ScreenSound::press();
    // Both values are static and outlive this screen, so a chapter or stage chosen earlier has to
    // be cleared before an endless run.
    GkInfo::currentDGk = -1;
    GkInfo::currentXGK = -1;
    ScreenExits::openReadyLoading();
}

void MainLayer::openEgg() {
    ScreenSound::press();
    PendingScreens::openPetSelect();
}

void MainLayer::openBoard() {
    ScreenSound::press();
    PendingScreens::openRanking();
    // The coin is hidden, not removed, so later openings find it again and repeat this harmlessly.
    // It is absent when no reward was waiting at build time.
    if (eng::Node* coin = board->getChildByTag(kCoinMarkTag)) {
        coin->stopAllActions();
        coin->setVisible(false);
    }
}

void MainLayer::openBook() {
    ScreenSound::press();
    // With no chapter selected, the level select does not go straight to a stage view.
    GkInfo::currentDGk = -1;
    GkInfo::currentXGK = -1;
    PendingScreens::openLevelSelect();
}

// Attaches what init prepared, after the base class has entered. Notifications sent before this
// point do not reach the layer.
void MainLayer::onEnter() {
    eng::Layer::onEnter();
    backKey.attach(this);
    objectTouches.attach(this);
    observers.attach(this);
}

// Undoes onEnter in reverse order, with the base class last.
void MainLayer::onExit() {
    observers.detach(this);
    objectTouches.detach();
    backKey.detach();
    eng::Layer::onExit();
}
