/*
 * Shows the pop-up that offers to revive the hero for diamonds or to give the run up, and settles
 * the payment. A button press arrives by tag in GameOver_callback_menu(). Giving up posts a
 * notification; reviving either asks the server, whose answer comes back through onReviveAnswer(),
 * or pays from reviveDiamonds on the spot. Both ways end in revived(), which tells the run to go
 * on. When the balance is too low the panel stays and the diamond shop opens, and buyZs() adds
 * what was bought there.
 */
#include "game/run/GameOver.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/actors/RunNotifications.h"
#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/core/WatchedRun.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/RequestWorker.h"
#include "game/net/RunTicket.h"
#include "game/platform/PlatformDialogs.h"
#include "game/platform/PlatformNames.h"
#include "game/run/ResultsAssets.h"
#include "game/run/ResultsWidgets.h"
#include "game/run/RunSprites.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ShopZSLayer.h"

namespace {
const eng::Size kPanelSize(460, 300);
const eng::Size kIconSize(64, 64);
const eng::Size kSignSize(36, 36);
const eng::Size kButtonSize(200, 80);
constexpr float kPriceScale = 1.5f;
constexpr float kPanelHeightDivisor = 1.7f;

// Can be null; the callers test it and do without a profile then.
User* profile() {
    return GameGlobal::getInstance()->user;
}
}  // namespace

GameOver* GameOver::create() {
    return eng::createWith<GameOver>();
}

eng::Scene* GameOver::createScene() {
    eng::Scene* scene = eng::Scene::create();
    GameOver* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

// The observers' lambdas hold this, so none may outlive the layer, even if onExit() did not run.
GameOver::~GameOver() {
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool GameOver::init() {
    setScreenName(ScreenNames::kRevive);
    setFocusScope(true);  // keys and pad stay in the pop-up while it shows
    if (!eng::Layer::init()) return false;
    if (User* u = profile()) reviveDiamonds = u->getCoin();
    initUI();
    // initUI() leaves without a menu when a button cannot be made, and a pop-up that nobody could
    // answer counts as failed.
    return getMenu() != nullptr;
}

void GameOver::initUI() {
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    eng::Sprite* dimmer = RunSprites::file(ResultsAssets::kDimmer, w);
    dimmer->setPosition(w.width / 2, w.height / 2);
    addChild(dimmer, kZDimmer);

    panel = RunSprites::frame(ResultsAssets::kRevivePanel, kPanelSize);
    // Dividing by 1.7 puts the panel above the middle: in a window 640 high its y is about 376,
    // not 320.
    panel->setPosition(w.width / 2, w.height / kPanelHeightDivisor);
    addChild(panel, kZPanel);
    const eng::Size p = panel->getContentSize();

    // The price: diamond icon, times sign, "20" — always 20, no balance shown.
    eng::Sprite* icon = RunSprites::frame(ResultsAssets::kDiamondIcon, kIconSize);
    const eng::Size is = icon->getContentSize();
    icon->setPosition(p.width / 2 - is.width / 1.2f, p.height / 2 - is.height);
    panel->addChild(icon);
    eng::Sprite* sign = RunSprites::frame(ResultsAssets::kTimesSign, kSignSize);
    const float signW = sign->getContentSize().width;
    sign->setPosition(icon->getPositionX() + is.width / 2 + signW, icon->getPositionY());
    panel->addChild(sign);
    eng::Node* price =
        ResultsWidgets::fontLabel(std::to_string(kReviveCost), ResultsAssets::kNumberFont);
    price->setScale(kPriceScale);
    price->setPosition(sign->getPositionX() + signW / 2 + price->getContentSize().width,
                       icon->getPositionY());
    panel->addChild(price);

    auto handler = [this](eng::Ref* sender) { GameOver_callback_menu(sender); };
    eng::MenuItemSprite* giveUp = ResultsWidgets::button(
        ResultsAssets::kGiveUp, ResultsAssets::kGiveUpPressed, kButtonSize, handler);
    eng::MenuItemSprite* revive = ResultsWidgets::button(
        ResultsAssets::kRevive, ResultsAssets::kRevivePressed, kButtonSize, handler);
    if (!giveUp || !revive) return;
    const eng::Size b = giveUp->getContentSize();
    // The buttons stand half their own width to either side of the panel's x, so they meet there.
    // With a panel 300 high and buttons 80 high, y is 150 + 80 - 10 = 220 px below the panel's.
    giveUp->setPosition(panel->getPositionX() - b.width / 2,
                        panel->getPositionY() - p.height / 2 - b.height + 10);
    giveUp->setTag(kGiveUp);
    ResultsWidgets::caption(giveUp, ResultsAssets::kGiveUpCaption);
    revive->setPosition(panel->getPositionX() + revive->getContentSize().width / 2,
                        giveUp->getPositionY());
    revive->setTag(kRevive);
    eng::Menu* menu = eng::Menu::create(giveUp, revive, nullptr);
    if (!menu) return;
    menu->setPosition(0, 0);
    addChild(menu, kZPanel, kMenu);

    // The pop-up works without the shop; openDiamondShop() tests for it.
    diamondShop = ShopZSLayer::create();
    if (diamondShop) {
        diamondShop->setPosition(0, 0);
        addChild(diamondShop, kZShop);
    }
}

eng::Menu* GameOver::getMenu() const {
    return dynamic_cast<eng::Menu*>(getChildByTag(kMenu));
}

// An observer added here needs its removal in onExit(), or entering the scene again would register
// it a second time.
void GameOver::onEnter() {
    eng::Layer::onEnter();
    auto* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(
        this, [this](eng::Ref* o) { closeTouch(o); }, ScreenNotifications::kCloseTouch);
    nc->addObserver(
        this, [this](eng::Ref* o) { startTouch(o); }, ScreenNotifications::kStartTouch);
    nc->addObserver(
        this, [this](eng::Ref* o) { buyZs(o); }, PlatformNotify::kGameoverBuyZs);
    nc->addObserver(
        this, [this](eng::Ref*) { onReviveAnswer(); }, NetNotify::kRevive);
}

void GameOver::onExit() {
    auto* nc = eng::NotificationCenter::getInstance();
    nc->removeObserver(this, ScreenNotifications::kCloseTouch);
    nc->removeObserver(this, ScreenNotifications::kStartTouch);
    nc->removeObserver(this, PlatformNotify::kGameoverBuyZs);
    nc->removeObserver(this, NetNotify::kRevive);
    eng::Layer::onExit();
}

void GameOver::GameOver_callback_menu(eng::Ref* sender) {
    if (auto* n = dynamic_cast<eng::Node*>(sender)) GameOver_callback_menu(n->getTag());
}

void GameOver::GameOver_callback_menu(int tag) {
    Music::getInstance()->playYxMusic(SoundNames::kBuy);
    auto* nc = eng::NotificationCenter::getInstance();
    switch (tag) {
        case kGiveUp:
            nc->postNotification(RunNotifications::kJieSuan);
            setVisible(false);
            break;
        case kRevive: {
            // A second press while a request is out would ask for the same revive twice. A
            // recording holds revives as inputs of their own, so in a watched run the button does
            // nothing.
            if (askingServer || WatchedRun::active()) break;
            RunTicket& ticket = RunTicket::current();
            GameGlobal* g = GameGlobal::getInstance();
            if (ticket.pending()) {
                // The run's id has not arrived: nothing can be charged yet.
                ScreenDialogs::notice(ScreenDialogs::kNetworkUnstable);
                break;
            }
            if (ticket.id() > 0 && g->net && profile()) {
                // Set before the worker starts, since onReviveAnswer() drops an answer that finds
                // it false.
                askingServer = true;
                // The request carries the number of the revive being asked for: with getRevives()
                // at 0 it sends 1.
                const std::string path =
                    NetRequests::revive(profile()->getUid(), profile()->getSkey(), ticket.id(),
                                        ticket.getRevives() + 1);
                HttpNet* net = g->net;
                // Captures copies of the pointer and the path, not this, so the request does not
                // depend on the pop-up. The HttpNet itself must live until the request ends.
                RequestWorker::start([net, path] { net->request(path, Endpoint::kRevive); });
                break;
            }
            // Reached when the run has no server id, or there is no net or no profile: the price
            // comes out of reviveDiamonds. At a cost of 20, a balance of 45 pays for two revives,
            // leaving 25 and then 5, and the third is refused.
            if (reviveDiamonds < kReviveCost) {
                // Refused: nothing is spent, the panel stays; the shop may top up.
                PlatformDialogs::messageBox(ResultsAssets::kNoDiamonds,
                                            PlatformDialogs::kTitleNotice);
                openDiamondShop();
                break;
            }
            reviveDiamonds -= kReviveCost;
            revived();
            break;
        }
        default:
            break;
    }
}

// Call it once the payment is settled. The revive count goes up before the notification, so
// listeners find it raised; ReplayRecorder::onRevive() is one of them and stamps the revive with
// the current run frame. The layer is hidden, not removed.
void GameOver::revived() {
    GameGlobal::getInstance()->setHeroJumpCount(2);
    if (User* u = profile()) u->setFH_Count(u->getFH_Count() + 1);
    eng::NotificationCenter::getInstance()->postNotification(RunNotifications::kHeroReusme);
    setVisible(false);
}

// The notification can arrive without this pop-up having asked, which askingServer tells apart.
// The flag is cleared before the outcome is read, so Revive can be pressed again after a refusal.
void GameOver::onReviveAnswer() {
    if (!askingServer) return;
    askingServer = false;
    HttpNet* net = GameGlobal::getInstance()->net;
    const HttpNet::Outcome o = net ? net->outcome(Endpoint::kRevive) : HttpNet::Outcome{};
    if (o.code == 0) {
        // Takes the balance over from the profile and subtracts nothing here, unlike the way
        // without the server.
        if (User* u = profile()) reviveDiamonds = u->getCoin();
        revived();
        return;
    }
    if (o.code == kNoDiamondsCode) {
        // The server's balance does not cover it: the panel's own refusal.
        if (User* u = profile()) reviveDiamonds = u->getCoin();
        PlatformDialogs::messageBox(ResultsAssets::kNoDiamonds, PlatformDialogs::kTitleNotice);
        openDiamondShop();
        return;
    }
    // For other codes the panel stays and reviveDiamonds is unchanged, so the player can try again
    // or give up.
    ScreenDialogs::requestFailed(Endpoint::kRevive);
}

// Moves bought diamonds into the pop-up's balance. Zeroing the bought amount keeps a repeated
// notification from adding it again: 5 + 60 gives 65, and the next one adds 0.
void GameOver::buyZs(eng::Ref* /*sender*/) {
    User* u = profile();
    if (!u) return;
    reviveDiamonds += u->getBuyCoin();
    u->setBuyCoin(0);
}

void GameOver::startTouch(eng::Ref* /*sender*/) {
    if (eng::Menu* m = getMenu()) m->setEnabled(true);
}

void GameOver::closeTouch(eng::Ref* /*sender*/) {
    if (eng::Menu* m = getMenu()) m->setEnabled(false);
}

void GameOver::openDiamondShop() {
    if (!diamondShop) {
        eng::logWarning("GameOver: the diamond shop could not be built");
        return;
    }
    diamondShop->startTouch();
}
