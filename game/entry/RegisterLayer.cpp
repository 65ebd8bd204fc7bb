/*
 * Runs a screen whose visible buttons decide which request goes out: a login with the typed or the
 * saved account, or a registration. init() builds the boxes and buttons and stores each button's
 * touch area. A touch is matched against those areas when it begins, and the action is chosen from
 * that same point when it ends. Requests are scheduled, note their endpoint in sentTag, and are
 * answered through notifications observed between onEnter() and onExit(). A successful
 * registration leads into login(), and a successful login leaves for the main loading screen.
 */
#include "game/entry/RegisterLayer.h"

#include "engine/actions/ActionTransform.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/StorageKeys.h"
#include "game/data/UserUtils.h"
#include "game/entry/AccountSaveNotice.h"
#include "game/entry/BackKey.h"
#include "game/entry/LoadTargets.h"
#include "game/entry/LoginAssets.h"
#include "game/entry/LoginLayer.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/platform/PlatformDialogs.h"
#include "game/platform/RequestMessages.h"

namespace {

constexpr float kPressScale = 1.2f;
constexpr float kPressSeconds = 0.1f;
constexpr float kEdgeInset = 10.f;  ///< close button from the top-right corner

// Converts two opposite corners of the node's box from its parent's space to world space and spans
// a rectangle between them. This holds while the ancestors only move and scale; under a rotated
// ancestor two corners would not describe the box. A node without a parent keeps its box as it is.
eng::Rect worldRect(eng::Node* node) {
    const eng::Rect box = node->getBoundingBox();
    eng::Node* parent = node->getParent();
    if (!parent) return box;
    const eng::Vec2 a = parent->convertToWorldSpace(box.origin);
    const eng::Vec2 b = parent->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
    return {a, eng::Size(b.x - a.x, b.y - a.y)};
}

// The visibility test matters because hidden buttons keep their stored rectangle: without it the
// confirm button would react before a registration is started, and the two other buttons after it.
bool hitsVisible(eng::Node* button, const eng::Rect& rect, const eng::Vec2& p) {
    return button && button->isVisible() && rect.containsPoint(p);
}

}  // namespace

// Counts bytes, not characters: "abcde" has 5 and gives TooShort, "abcdef" has 6 and passes. An
// empty text on either side gives Empty even when the other is long enough, so TooShort always
// means that both are filled.
RegisterLayer::Check RegisterLayer::checkInput(const std::string& user,
                                               const std::string& password) {
    if (!user.empty() && !password.empty()) {
        if (user.size() > kMinBytesExclusive && password.size() > kMinBytesExclusive)
            return Check::Send;
        return Check::TooShort;
    }
    return Check::Empty;
}

RegisterLayer* RegisterLayer::create() {
    return eng::createWith<RegisterLayer>();
}

// Returns null when either the scene or the layer could not be made, so callers must test the
// result before replacing a scene with it.
eng::Scene* RegisterLayer::createScene() {
    eng::Scene* scene = eng::Scene::create();
    RegisterLayer* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

// A missing background or close button is tolerated, but without the panel, both boxes and all
// three buttons init() fails, since the rest of the class uses those pointers unchecked.
bool RegisterLayer::init() {
    setScreenName(ScreenNames::kRegister);
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 centre(win.width / 2, win.height / 2);

    // Loaded before the buttons below, which are created from cached frames by name. A failed load
    // only warns here; init() fails later if a button's frame cannot be found.
    if (eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(LoginAssets::kPublicAtlas) ==
        0)
        eng::logWarning("RegisterLayer: the atlas %s did not load", LoginAssets::kPublicAtlas);
    if (eng::Sprite* bg = eng::Sprite::create(LoginAssets::kBackground)) {
        bg->setPosition(centre);
        addChild(bg, -2);
    }
    eng::Sprite* panel = eng::Sprite::create(LoginAssets::kPanel);
    if (!panel) return false;
    panel->setPosition(centre);
    addChild(panel, -1);
    // The panel's size sets the layout as fractions from the centre. With a height of 400 the
    // account box sits 72 above the centre, the password box 8 above it and the buttons 88 below
    // it.
    const eng::Size ps = panel->getContentSize();

    // The boxes sit on the upper half of the panel, the buttons below them.
    auto makeBox = [this](const char* placeholder, eng::EditBox::InputFlag flag,
                          const std::string& text) {
        eng::EditBox* box =
            eng::EditBox::create(eng::Size(kEditWidth, kEditHeight), LoginAssets::kEditBackground);
        if (!box) return box;
        box->setPlaceHolder(placeholder);
        box->setInputMode(eng::EditBox::InputMode::Any);
        box->setInputFlag(flag);
        box->setMaxLength(kMaxLength);
        box->setDelegate(this);
        box->setText(text);
        // The boxes are white: typed text dark, the hint greyed.
        box->setFontColor({80, 44, 20});
        box->setPlaceholderFontColor({130, 110, 95});
        return box;
    };
    accountBox =
        makeBox(LoginAssets::kPlaceholderAccount, eng::EditBox::InputFlag::InitialCapsAllCharacters,
                UserUtils::getStringKeyForValue(StorageKeys::kUser));
    passwordBox = makeBox(LoginAssets::kPlaceholderPassword, eng::EditBox::InputFlag::Password,
                          UserUtils::getStringKeyForValue(StorageKeys::kPassword));
    if (!accountBox || !passwordBox) return false;
    accountBox->setPosition(centre.x, centre.y + ps.height * 0.18f);
    passwordBox->setPosition(centre.x, centre.y + ps.height * 0.02f);
    addChild(accountBox, 1);
    addChild(passwordBox, 1);

    savedLoginButton = eng::Sprite::createWithSpriteFrameName(LoginAssets::kSavedLoginButton);
    newAccountButton = eng::Sprite::createWithSpriteFrameName(LoginAssets::kNewAccountButton);
    confirmButton = eng::Sprite::createWithSpriteFrameName(LoginAssets::kConfirmButton);
    if (!savedLoginButton || !newAccountButton || !confirmButton) return false;
    const float buttonsY = centre.y - ps.height * 0.22f;
    savedLoginButton->setPosition(centre.x - ps.width * 0.22f, buttonsY);
    newAccountButton->setPosition(centre.x + ps.width * 0.22f, buttonsY);
    // Shares the row with the other two buttons but sits between them, hidden until
    // startNewAccount() swaps them.
    confirmButton->setPosition(centre.x, buttonsY);
    confirmButton->setVisible(false);
    addChild(savedLoginButton, 1);
    addChild(newAccountButton, 1);
    addChild(confirmButton, 1);
    // Measured once, after positioning and adding to the layer, while the buttons have their
    // resting scale. The press animation therefore doesn't enlarge the touch areas. Code that
    // moves a button later must measure it again.
    savedLoginRect = worldRect(savedLoginButton);
    newAccountRect = worldRect(newAccountButton);
    confirmRect = worldRect(confirmButton);

    auto* close =
        eng::MenuItemImage::create(LoginAssets::kClose, LoginAssets::kClosePressed, [](eng::Ref*) {
            // When the login scene cannot be built, the player stays on this screen.
            if (eng::Scene* s = LoginLayer::createScene())
                eng::Director::getInstance()->replaceScene(s);
        });
    if (close) {
        const eng::Size cs = close->getContentSize();
        // Places the centre of the button, so half its size is subtracted as well: with a 960 wide
        // view and a 60 wide button, x is 960 - 30 - 10 = 920.
        close->setPosition(win.width - cs.width / 2 - kEdgeInset,
                           win.height - cs.height / 2 - kEdgeInset);
        eng::Menu* menu = eng::Menu::create(close, nullptr);
        // With the menu at the origin, the item's position above counts from the layer's own
        // corner.
        menu->setPosition(0, 0);
        addChild(menu, 2);
    }

    auto* touches = eng::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return onTouchBegan(t); };
    touches->onTouchEnded = [this](eng::Touch* t, eng::Event*) { onTouchEnded(t); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touches, this);
    BackKey::listen(this);
    return true;
}

void RegisterLayer::onEnter() {
    eng::Layer::onEnter();
    auto* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(
        this, [this](eng::Ref*) { onRegister(); }, NetNotify::kRegister);
    nc->addObserver(
        this, [this](eng::Ref*) { onLoginError(); }, NetNotify::kLoginError);
    nc->addObserver(
        this, [this](eng::Ref*) { onLoginSuccess(); }, NetNotify::kLoginSuccess);
}

// Removes exactly the observers onEnter() added. Their callbacks capture this layer, so one left
// registered could be called after the layer is gone. A notification added there needs its removal
// here.
void RegisterLayer::onExit() {
    auto* nc = eng::NotificationCenter::getInstance();
    nc->removeObserver(this, NetNotify::kRegister);
    nc->removeObserver(this, NetNotify::kLoginError);
    nc->removeObserver(this, NetNotify::kLoginSuccess);
    eng::Layer::onExit();
}

bool RegisterLayer::onTouchBegan(eng::Touch* touch) {
    // Kept for onTouchEnded(), which decides by where the touch began and not by where the finger
    // lifts.
    touchBegan = touch->getLocation();
    const std::pair<eng::Sprite*, const eng::Rect*> buttons[] = {
        {savedLoginButton, &savedLoginRect},
        {newAccountButton, &newAccountRect},
        {confirmButton, &confirmRect}};
    for (const auto& [button, rect] : buttons) {
        if (!hitsVisible(button, *rect, touchBegan)) continue;
        button->runAction(eng::ScaleTo::create(kPressSeconds, kPressScale));
        return true;
    }
    return false;
}

void RegisterLayer::onTouchEnded(eng::Touch* /*touch*/) {
    // Shrinks all three without asking which one was pressed; a button already at scale 1 stays as
    // it is. This comes before the actions below because startNewAccount() may hide the pressed
    // button, which should not stay enlarged.
    for (eng::Sprite* b : {savedLoginButton, newAccountButton, confirmButton})
        b->runAction(eng::ScaleTo::create(kPressSeconds, 1.f));
    if (hitsVisible(savedLoginButton, savedLoginRect, touchBegan)) {
        // The typed account when both boxes are filled, else the saved one.
        const bool typed = !accountBox->getText().empty() && !passwordBox->getText().empty();
        if (typed)
            scheduleOnce([this](float dt) { loginTyped(dt); }, kSendDelay, "RegisterLayer::login");
        else
            scheduleOnce([this](float dt) { login(dt); }, kSendDelay, "RegisterLayer::login");
        // Ending after one action matters most for the next branch: startNewAccount() makes the
        // confirm button visible, and falling through would test that button against the same
        // touch.
        return;
    }
    if (hitsVisible(newAccountButton, newAccountRect, touchBegan)) {
        startNewAccount();
        return;
    }
    if (hitsVisible(confirmButton, confirmRect, touchBegan)) confirm();
}

// Resets messagesArmed, so the first refused confirm of each new registration is silent again.
// Within this class nothing leads back from here: the two login buttons stay hidden until the
// screen is built anew.
void RegisterLayer::startNewAccount() {
    messagesArmed = false;
    accountBox->setText("");
    passwordBox->setText("");
    accountBox->setPlaceHolder(LoginAssets::kPlaceholderUserName);
    passwordBox->setPlaceHolder(LoginAssets::kPlaceholderPassword);
    savedLoginButton->setVisible(false);
    newAccountButton->setVisible(false);
    confirmButton->setVisible(true);
}

// Only refused input touches messagesArmed. After a start, confirming two empty boxes arms it
// silently, a second try shows the message, and a valid confirm in between leaves it armed.
void RegisterLayer::confirm() {
    const Check check = checkInput(accountBox->getText(), passwordBox->getText());
    if (check == Check::Send) {
        scheduleOnce([this](float dt) { sendRegister(dt); }, kSendDelay,
                     "RegisterLayer::sendRegister");
        return;
    }
    if (!messagesArmed) {
        messagesArmed = true;
        return;
    }
    PlatformDialogs::messageBox(
        check == Check::TooShort ? LoginAssets::kTooShort : LoginAssets::kEmpty,
        PlatformDialogs::kTitleNotice);
}

// Reads the boxes when the scheduled call runs, not when confirm() checked them.
void RegisterLayer::sendRegister(float /*dt*/) {
    // Set before the request, so that onLoginError() names the right endpoint however soon the
    // answer comes.
    sentTag = Endpoint::kRegister;
    GameGlobal::getInstance()->net->request(
        NetRequests::registerAccount(accountBox->getText(), passwordBox->getText()),
        Endpoint::kRegister);
}

// Serves both the saved-login button and the step after a registration. It leaves typedUser alone,
// so a login made here gives onLoginSuccess() nothing to save.
void RegisterLayer::login(float /*dt*/) {
    const std::string user = UserUtils::getStringKeyForValue(StorageKeys::kUser);
    const std::string password = UserUtils::getStringKeyForValue(StorageKeys::kPassword);
    if (user.empty() || password.empty()) {
        // Nothing saved to log in with: say so instead of asking the server.
        PlatformDialogs::messageBox(kNoSavedAccount, PlatformDialogs::kTitleServer);
        return;
    }
    sentTag = Endpoint::kLogin;
    GameGlobal::getInstance()->net->request(NetRequests::loginAfterRegister(user, password),
                                            Endpoint::kLogin);
}

void RegisterLayer::loginTyped(float /*dt*/) {
    sentTag = Endpoint::kLogin;
    // Copies are kept because the boxes stay editable while the request is under way;
    // onLoginSuccess() must save the texts that were sent, not what the boxes hold by then.
    typedUser = accountBox->getText();
    typedPassword = passwordBox->getText();
    GameGlobal::getInstance()->net->request(
        NetRequests::loginAfterRegister(typedUser, typedPassword), Endpoint::kLogin);
}

// Nothing to do on return: the texts are read from the boxes when a button is used.
void RegisterLayer::editBoxReturn(eng::EditBox* /*box*/) {}

// Depends on the new account being stored before this notification arrives, since login() reads
// the name and password back from storage.
void RegisterLayer::onRegister() {
    AccountSaveNotice::showIfNotSaved();
    eng::logInfo("RegisterLayer: registered %s",
                 UserUtils::getStringKeyForValue(StorageKeys::kUser).c_str());
    scheduleOnce([this](float dt) { login(dt); }, kSendDelay, "RegisterLayer::login");
}

void RegisterLayer::onLoginSuccess() {
    eng::logInfo("login success");
    // One missing entry is enough to count as no saved account, because login() needs both; the
    // name and password are then written together, so they never come from two accounts.
    if (!typedUser.empty() && (UserUtils::getStringKeyForValue(StorageKeys::kUser).empty() ||
                               UserUtils::getStringKeyForValue(StorageKeys::kPassword).empty())) {
        // Nothing saved on this device: keep the account that just worked.
        UserUtils::setStringKeyForValue(StorageKeys::kUser, typedUser);
        UserUtils::setStringKeyForValue(StorageKeys::kPassword, typedPassword);
    }
    typedUser.clear();
    typedPassword.clear();
    LoadTargets::goToMainLoading();
}

// Drops the typed account first, so a refused name and password cannot be saved by a later
// success. An error that arrives before this screen has sent anything finds sentTag empty and
// shows no message.
void RegisterLayer::onLoginError() {
    typedUser.clear();
    typedPassword.clear();
    // The answer to this screen's own Register or Login: lost, or its refusal
    // in the server's words; the screen stays usable.
    if (*sentTag == '\0') return;
    RequestMessages::showFailure(sentTag);
}
