/*
 * Settles a login without any input and then replaces itself with the scene its continuation
 * builds. onEnter() schedules send(), which asks for a new account when none is stored and logs in
 * otherwise; the "autoregister" notification runs send() again, now with the stored account.
 * Success, error and a timeout all end in finish(), which acts only once.
 */
#include "game/entry/RunLoginLayer.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/StorageKeys.h"
#include "game/data/UserUtils.h"
#include "game/entry/LoginAssets.h"
#include "game/net/HttpNet.h"
#include "game/net/LastProfile.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"

eng::Scene* RunLoginLayer::createScene(Continue next) {
    eng::Scene* scene = eng::Scene::create();
    auto* layer = eng::createWith<RunLoginLayer>();
    if (!scene || !layer) return nullptr;
    // Set after init() has run but before the scene is handed out, so finish() finds it once the
    // layer is entered.
    layer->next = std::move(next);
    scene->addChild(layer);
    return scene;
}

bool RunLoginLayer::init() {
    if (!eng::Layer::init()) return false;
    setScreenName(ScreenNames::kLogin);
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    if (eng::Sprite* bg = eng::Sprite::create(LoginAssets::kBackground)) {
        bg->setPosition(win.width / 2, win.height / 2);
        addChild(bg);
    }
    return true;
}

void RunLoginLayer::onEnter() {
    eng::Layer::onEnter();
    auto* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(
        this, [this](eng::Ref*) { scheduleOnce([this](float dt) { send(dt); }, 0.f, "login"); },
        NetNotify::kAutoRegister);
    nc->addObserver(
        this, [this](eng::Ref*) { finish(true); }, NetNotify::kLoginSuccess);
    nc->addObserver(
        this, [this](eng::Ref*) { finish(false); }, NetNotify::kLoginError);
    // Comes before the first send(), which puts g->imei into the login request.
    GameGlobal::getInstance()->getIMEI_Android();
    scheduleOnce([this](float dt) { send(dt); }, 0.f, "login");
    // A refusal that posts nothing must not hold the run back for ever.
    scheduleOnce([this](float) { finish(false); }, kGiveUpSeconds, "give up");
}

void RunLoginLayer::onExit() {
    // The callbacks capture this layer, so none may outlive its time on the stage.
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    eng::Layer::onExit();
}

void RunLoginLayer::send(float /*dt*/) {
    GameGlobal* g = GameGlobal::getInstance();
    const std::string user = UserUtils::getStringKeyForValue(StorageKeys::kUser);
    const std::string password = UserUtils::getStringKeyForValue(StorageKeys::kPassword);
    if (user.empty() || password.empty())
        g->net->request(NetRequests::autoRegister(), Endpoint::kAutoRegister);
    else
        g->net->request(NetRequests::login(user, password, g->imei), Endpoint::kLogin);
}

void RunLoginLayer::finish(bool loggedIn) {
    // The timeout stays scheduled after an answer: a login settled at 3 seconds is followed by a
    // second call at 15, which must not build another run.
    if (finished) return;
    finished = true;
    GameGlobal* g = GameGlobal::getInstance();
    // Unreachable (not refused): the last known profile plays, and the run's
    // report waits on disk for the server.
    if (!loggedIn && g->net && g->net->outcome(Endpoint::kLogin).code == HttpNet::kLost &&
        LastProfile::startOffline())
        loggedIn = true;
    // Still false after a refusal, or when no kept profile could be started; an offline start has
    // turned it to true above, so the continuation receives true for it as well.
    if (!loggedIn)
        eng::logWarning(
            "lumba: the game server did not log the player in; this run is played "
            "offline and nothing it earns is kept");
    // An empty continuation or a null scene leaves this screen showing.
    eng::Scene* run = next ? next(loggedIn) : nullptr;
    if (run) eng::Director::getInstance()->replaceScene(run);
}
