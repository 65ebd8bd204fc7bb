/*
 * Builds the pause pop-up, a panel with two buttons over a dimmed screen, and hides it once the
 * run is no longer paused. Both buttons share one handler, which reads the sender's tag and passes
 * it to the int overload, where the action is chosen. The layer is hidden rather than removed,
 * both by the continue button and by a scheduled check of GameGlobal's pause flag.
 */
#include "game/run/PauseLayer.h"

#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/actors/RunNotifications.h"
#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/run/ResultsAssets.h"
#include "game/run/ResultsWidgets.h"
#include "game/run/RunExits.h"
#include "game/run/RunSprites.h"

namespace {
constexpr const char* kFollowPauseKey = "PauseLayer::followPause";
const eng::Size kPanelSize(380, 310);
const eng::Size kButtonSize(250, 84);
constexpr float kButtonGap = 20.f;
}  // namespace

PauseLayer* PauseLayer::create() {
    return eng::createWith<PauseLayer>();
}

eng::Scene* PauseLayer::createScene() {
    eng::Scene* scene = eng::Scene::create();
    PauseLayer* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool PauseLayer::init() {
    setScreenName(ScreenNames::kPause);
    setFocusScope(true);  // keys and pad stay in the pop-up while it shows
    if (!eng::Layer::init()) return false;
    const eng::Size w = eng::Director::getInstance()->getWinSize();

    eng::Sprite* dimmer = RunSprites::file(ResultsAssets::kDimmer, w);
    dimmer->setPosition(w.width / 2, w.height / 2);
    addChild(dimmer, kZDimmer);

    panel = RunSprites::frame(ResultsAssets::kPausePanel, kPanelSize);
    panel->setPosition(w.width / 2, w.height / 2);
    addChild(panel, kZPanel);

    // A lambda picks the Ref overload of pause_menu. It holds a plain `this`, which works because
    // the buttons live under this layer's own panel.
    auto handler = [this](eng::Ref* sender) { pause_menu(sender); };
    eng::MenuItemSprite* go = ResultsWidgets::button(
        ResultsAssets::kContinue, ResultsAssets::kContinuePressed, kButtonSize, handler);
    eng::MenuItemSprite* leave = ResultsWidgets::button(
        ResultsAssets::kLeave, ResultsAssets::kLeavePressed, kButtonSize, handler);
    if (!go || !leave) return false;
    // The layout uses the real content sizes, which need not equal the constants asked for.
    const eng::Size p = panel->getContentSize();
    const float bh = go->getContentSize().height;
    // Must be placed before the leave button, whose position is derived from it. With a panel 310
    // high and buttons 84 high, this one lands at 310 - 126 = 184 and the other at 184 - 84 - 20 =
    // 80.
    go->setPosition(p.width / 2, p.height - bh * 1.5f);
    go->setTag(kContinue);
    leave->setPosition(go->getPositionX(),
                       go->getPositionY() - leave->getContentSize().height - kButtonGap);
    leave->setTag(kLeave);

    // The closing nullptr ends the variable argument list.
    menu = eng::Menu::create(go, leave, nullptr);
    if (!menu) return false;
    // The items were placed in panel coordinates, so the menu has to start at the panel's own
    // origin.
    menu->setPosition(0, 0);
    panel->addChild(menu, kZPanel, kMenu);

    // The HUD's pause button stays live under the panel: pressed again it
    // unpauses the run at once, and the panel goes with the pause.
    schedule(
        [this](float) {
            if (isVisible() && !GameGlobal::getInstance()->getPause()) setVisible(false);
        },
        0.f, kFollowPauseKey);
    return true;
}

// A null sender, or one that is not a node, is ignored.
void PauseLayer::pause_menu(eng::Ref* sender) {
    if (auto* n = dynamic_cast<eng::Node*>(sender)) pause_menu(n->getTag());
}

void PauseLayer::pause_menu(int tag) {
    // Played before the tag is looked at, so an unknown tag sounds too.
    Music::getInstance()->playYxMusic(SoundNames::kBuy);
    switch (tag) {
        case kContinue:
            // The run stays paused: the HUD's countdown unpauses it 2 s later.
            eng::NotificationCenter::getInstance()->postNotification(RunNotifications::kPause);
            // Hidden here at once, because the scheduled check would wait until the pause flag is
            // cleared.
            setVisible(false);
            break;
        // Neither posts kPause nor hides the panel; it only hands over to RunExits.
        case kLeave:
            // Straight to the ready screen: no results, no report.
            RunExits::openReadyLoading();
            break;
        default:
            break;
    }
}
