/*
 * Shows the login screen and takes the player from the start button to the main-menu loading. A
 * tap raises an overlay that blocks further touches, then a timer sends either a login or, when no
 * complete account is stored, an automatic registration followed by a login. The answers come back
 * as notifications: success changes the scene, an error lowers the overlay and tells the player
 * why. sentTag remembers which request was sent last, so the error handler reads the right
 * outcome. Account data comes from the platform or from local storage, as platformAccountMode
 * decides.
 */
#include "game/entry/LoginLayer.h"

#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTransform.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/ProgressTimer.h"
#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/core/StartNotices.h"
#include "game/data/SecretStore.h"
#include "game/data/StorageKeys.h"
#include "game/data/User.h"
#include "game/data/UserUtils.h"
#include "game/entry/AccountSaveNotice.h"
#include "game/entry/BackKey.h"
#include "game/entry/LoadTargets.h"
#include "game/entry/LoginAssets.h"
#include "game/entry/RegisterLayer.h"
#include "game/net/HttpNet.h"
#include "game/net/LastProfile.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/ReportQueue.h"
#include "game/platform/Platform.h"
#include "game/platform/PlatformDialogs.h"
#include "game/platform/RequestMessages.h"

namespace {

// The bounding box is in the parent's coordinates, so the world point is converted there first. A
// missing or detached button is never hit. Visibility is not tested here; onTouchEnded checks it
// for the register button.
bool hits(eng::Node* button, const eng::Vec2& world) {
    if (!button || !button->getParent()) return false;
    return button->getBoundingBox().containsPoint(button->getParent()->convertToNodeSpace(world));
}

// The scale is an absolute target, not a factor, so 1 restores a button whether or not it was
// pressed.
void pressButton(eng::Node* button, float scale) {
    button->runAction(eng::ScaleTo::create(LoginLayer::kPressSeconds, scale));
}

}  // namespace

LoginLayer* LoginLayer::create() {
    return eng::createWith<LoginLayer>();
}

eng::Scene* LoginLayer::createScene() {
    eng::Scene* scene = eng::Scene::create();
    LoginLayer* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool LoginLayer::init() {
    setScreenName(ScreenNames::kLogin);
    if (!eng::Layer::init()) return false;
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 centre(win.width / 2, win.height / 2);

    // The overlay that blocks the screen while a login is under way.
    eng::Sprite* overlay = eng::Sprite::create(LoginAssets::kOverlay);
    if (!overlay) return false;
    const eng::Size os = overlay->getContentSize();
    // Stretches the picture over the whole screen, each axis on its own: a 100 x 50 picture on a
    // 1000 x 800 screen gets the scales 10 and 16. The test avoids a division by zero for an empty
    // picture.
    if (os.width > 0 && os.height > 0)
        overlay->setScale(win.width / os.width, win.height / os.height);
    overlay->setPosition(centre);
    overlay->setVisible(false);
    addChild(overlay, LoginAssets::kOverlayOrder, LoginAssets::kOverlayTag);
    ring = eng::ProgressTimer::create(eng::Sprite::create(LoginAssets::kRing));
    if (!ring) return false;
    ring->setType(eng::ProgressTimer::Type::Radial);
    ring->setReverseDirection(true);
    // Centred on the screen: the overlay is scaled, so undo that for the ring.
    ring->setScale(overlay->getScaleX() != 0 ? 1.f / overlay->getScaleX() : 1.f,
                   overlay->getScaleY() != 0 ? 1.f / overlay->getScaleY() : 1.f);
    // In the overlay's own unscaled points: (50, 25) for a 100 x 50 picture, which the overlay's
    // scale carries to the middle of the screen.
    ring->setPosition(os.width / 2, os.height / 2);
    overlay->addChild(ring);
    // Paused until a login starts (entering the stage resumes nodes, so
    // onEnter pauses it again).
    ring->runAction(
        eng::RepeatForever::create(eng::ProgressFromTo::create(kRingSeconds, 0.f, 100.f)));

    // Only logged here. If the button frames cannot be found either, the null checks below make
    // init fail. The background, in contrast, is optional.
    if (eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(LoginAssets::kLoginAtlas) ==
        0)
        eng::logWarning("LoginLayer: the atlas %s did not load", LoginAssets::kLoginAtlas);
    if (eng::Sprite* bg = eng::Sprite::create(LoginAssets::kBackground)) {
        bg->setPosition(centre);
        addChild(bg, LoginAssets::kBackgroundOrder);
    }

    startButton = eng::Sprite::createWithSpriteFrameName(LoginAssets::kStartButton);
    if (!startButton) return false;
    startButton->setPosition(win.width / 2, win.height / 3);
    addChild(startButton, LoginAssets::kButtonOrder);
    GameGlobal* g = GameGlobal::getInstance();
    g->IsShowMoreGame();

    registerButton = eng::Sprite::createWithSpriteFrameName(LoginAssets::kRegisterButton);
    if (!registerButton) return false;
    // One button height and 30 points below the start button: with that at y = 240 and 80 high,
    // this one sits at 130.
    registerButton->setPosition(
        startButton->getPositionX(),
        startButton->getPositionY() - startButton->getContentSize().height - 30.f);
    // On the platform's accounts there is nothing to register by hand. The button is hidden but
    // still created, because the touch code uses it without a null check.
    registerButton->setVisible(!platformAccountMode());
    addChild(registerButton, LoginAssets::kButtonOrder);
    // Drawn buttons under the screen's own touch handler: keys and pad press them too.
    startButton->setFocusMode(eng::Node::FocusMode::Always);
    startButton->setPreferredFocus(true);
    registerButton->setFocusMode(eng::Node::FocusMode::Always);

    listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event*) { return onTouchBegan(t); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event*) { onTouchEnded(t); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, this);
    BackKey::listen(this);
    g->getIMEI_Android();
    return true;
}

void LoginLayer::onEnter() {
    eng::Layer::onEnter();
    if (eng::Node* overlay = getOverlay(); overlay && !overlay->isVisible()) ring->pause();
    Music::getInstance()->playBackroundMusic(SoundNames::kMusicZJM, true);
    auto* nc = eng::NotificationCenter::getInstance();
    // These callbacks hold this layer, so onExit removes all three. While the layer is off the
    // stage it hears no answers.
    nc->addObserver(
        this, [this](eng::Ref*) { onAutoRegister(); }, NetNotify::kAutoRegister);
    nc->addObserver(
        this, [this](eng::Ref*) { onLoginSuccess(); }, NetNotify::kLoginSuccess);
    nc->addObserver(
        this, [this](eng::Ref*) { onLoginError(); }, NetNotify::kLoginError);
    // Damaged report files are moved aside now, and the player told.
    ReportQueue::current().kept();
    // Moved into StartNotices first, so the loop below shows them together with notices that were
    // already waiting there.
    for (const std::string& notice : ReportQueue::current().takeNotices())
        StartNotices::add(notice);
    for (const std::string& notice : StartNotices::take()) {
        // The text is captured by value because the loop variable is gone when the timer fires. It
        // is also part of the timer's key, which gives different notices separate timers.
        scheduleOnce(
            [notice](float) { PlatformDialogs::messageBox(notice, PlatformDialogs::kTitleNotice); },
            kSendDelay, "LoginLayer::startNotice " + notice);
    }
    if (accountFileLost()) {
        scheduleOnce(
            [](float) {
                PlatformDialogs::messageBox(std::string(LoginAssets::kAccountFileDamaged) +
                                                SecretStore::getInstance()->damagedCopy() +
                                                LoginAssets::kAccountFileDamagedHint,
                                            PlatformDialogs::kTitleNotice);
            },
            kSendDelay, "LoginLayer::accountFileNotice");
    }
}

void LoginLayer::onExit() {
    auto* nc = eng::NotificationCenter::getInstance();
    nc->removeObserver(this, NetNotify::kAutoRegister);
    nc->removeObserver(this, NetNotify::kLoginSuccess);
    nc->removeObserver(this, NetNotify::kLoginError);
    eng::Layer::onExit();
}

eng::Node* LoginLayer::getOverlay() const {
    return getChildByTag(LoginAssets::kOverlayTag);
}

// Without a user object this is false, and the locally stored account is used.
bool LoginLayer::platformAccountMode() const {
    User* u = GameGlobal::getInstance()->user;
    return u && u->getIsShowMore() == Platform::kPlatformAccountMode;
}

// True only when a damaged copy was kept and the stored account is incomplete. Once both name and
// password are stored again, the copy alone no longer counts and the start button logs in as
// usual.
bool LoginLayer::accountFileLost() const {
    return !platformAccountMode() && !SecretStore::getInstance()->damagedCopy().empty() &&
           (UserUtils::getStringKeyForValue(StorageKeys::kUser).empty() ||
            UserUtils::getStringKeyForValue(StorageKeys::kPassword).empty());
}

// Overlay, ring and touch listener change together. With the listener off, a second tap cannot
// send another request; onLoginError calls this with false to let the player try again.
void LoginLayer::showOverlay(bool on) {
    if (eng::Node* overlay = getOverlay()) overlay->setVisible(on);
    if (on)
        ring->resume();
    else
        ring->pause();
    listener->setEnabled(!on);
}

// Claims the touch only on a button, since onTouchEnded follows only for a claimed touch. The
// point is kept for it.
bool LoginLayer::onTouchBegan(eng::Touch* touch) {
    touchBegan = touch->getLocation();
    if (hits(startButton, touchBegan)) {
        pressButton(startButton, kPressScale);
        return true;
    }
    if (hits(registerButton, touchBegan)) {
        pressButton(registerButton, kPressScale);
        return true;
    }
    return false;
}

void LoginLayer::onTouchEnded(eng::Touch* /*touch*/) {
    // Both buttons are restored, so it does not matter which one was pressed. From here on the
    // point where the touch began decides, not the point of release.
    pressButton(startButton, 1.f);
    pressButton(registerButton, 1.f);
    // Tested before the ordinary start, which would find the account incomplete and register a new
    // one.
    if (hits(startButton, touchBegan) && accountFileLost()) {
        // A new automatic account would leave the player's real one behind.
        openRegistration();
        return;
    }
    if (hits(startButton, touchBegan)) {
        showOverlay(true);
        GameGlobal* g = GameGlobal::getInstance();
        // These copies only choose between the two requests; login reads the account again when
        // its timer fires.
        std::string user, password;
        if (platformAccountMode()) {
            g->getJD_UID();
            user = g->user->getJdUID();
            password = g->net->getPlatformPassword();
        } else {
            user = UserUtils::getStringKeyForValue(StorageKeys::kUser);
            password = UserUtils::getStringKeyForValue(StorageKeys::kPassword);
        }
        // Either one missing is enough: a stored name without a password leads to regUser, not to
        // a login.
        if (user.empty() || password.empty())
            scheduleOnce([this](float dt) { regUser(dt); }, kSendDelay, "LoginLayer::regUser");
        else
            scheduleOnce([this](float dt) { login(dt); }, kSendDelay, "LoginLayer::login");
        return;
    }
    // A hidden button can still be hit by position, so its visibility is checked before anything
    // opens.
    if (registerButton->isVisible() && hits(registerButton, touchBegan)) openRegistration();
}

void LoginLayer::openRegistration() {
    if (eng::Scene* reg = RegisterLayer::createScene())
        eng::Director::getInstance()->replaceScene(reg);
    else
        eng::logWarning("LoginLayer: the registration screen could not be built");
}

void LoginLayer::regUser(float /*dt*/) {
    // Noted before sending, so that the tag already fits when the answer comes.
    sentTag = Endpoint::kAutoRegister;
    GameGlobal::getInstance()->net->request(NetRequests::autoRegister(), Endpoint::kAutoRegister);
}

// Reads the account at the moment of sending. After an automatic registration this picks up the
// account stored by then, so nothing has to be passed along.
void LoginLayer::login(float /*dt*/) {
    GameGlobal* g = GameGlobal::getInstance();
    std::string path;
    if (platformAccountMode()) {
        path = NetRequests::login(g->user->getJdUID(), g->net->getPlatformPassword(), g->imei);
    } else {
        path = NetRequests::login(UserUtils::getStringKeyForValue(StorageKeys::kUser),
                                  UserUtils::getStringKeyForValue(StorageKeys::kPassword), g->imei);
    }
    sentTag = Endpoint::kLogin;
    g->net->request(path, Endpoint::kLogin);
}

// The second step of a first start. The overlay stays up, and the login that follows moves sentTag
// on to Endpoint::kLogin, so a later error is judged as a login error.
void LoginLayer::onAutoRegister() {
    AccountSaveNotice::showIfNotSaved();
    eng::logInfo("LoginLayer: registered %s",
                 UserUtils::getStringKeyForValue(StorageKeys::kUser).c_str());
    scheduleOnce([this](float dt) { login(dt); }, kSendDelay, "LoginLayer::login");
}

void LoginLayer::onLoginSuccess() {
    eng::logInfo("login success");
    LoadTargets::goToMainLoading();
}

void LoginLayer::onLoginError() {
    // Lowered first, so every path below leaves the buttons usable again.
    showOverlay(false);
    // The answer to this screen's own request (AutoRegister or Login).
    GameGlobal* g = GameGlobal::getInstance();
    const HttpNet::Outcome o = g->net->outcome(sentTag);
    // The order of the tests matters: startOffline is tried only for a lost login. A lost
    // automatic registration skips it and ends in the network message below.
    if (o.code == HttpNet::kLost && sentTag == Endpoint::kLogin && LastProfile::startOffline()) {
        // Unreachable: the last known profile plays ("loginsuccess" leads on).
        g->serverCode = 0;
        return;
    }
    if (o.code == HttpNet::kLost) {
        g->serverCode = 0;
        PlatformDialogs::messageBox(LoginAssets::kNetworkUnstable, PlatformDialogs::kTitleNotice);
    } else if (sentTag == Endpoint::kLogin && o.code == kWrongLoginCode) {
        PlatformDialogs::messageBox(LoginAssets::kWrongPassword, PlatformDialogs::kTitleNotice);
    } else {
        // Any other refusal (name taken, too many tries, server busy): its own words.
        RequestMessages::showFailure(sentTag);
    }
}
