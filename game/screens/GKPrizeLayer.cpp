/*
 * Shows a reward on a pop-up that is built once and refilled for each use. init() lays out the
 * fixed parts and leaves the layer hidden; toast() writes the amount, places it beside the
 * multiplication sign, swaps the hero and silences the parent's input, and the OK handler hides
 * the layer and gives input back. toast() reads the label and sign that init() made, so init()
 * must have succeeded first. The hero outlives the closing and is replaced by the next toast().
 */
#include "game/screens/GKPrizeLayer.h"

#include <string>

#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/actors/ActorArmature.h"
#include "game/core/ScreenNames.h"
#include "game/screens/LevelRoleAssets.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"

namespace {
struct Hero {
    const char* file;
    const char* name;
};
/// The hero of each reward kind 1 to 3.
constexpr Hero kHeroes[] = {{LevelRoleAssets::kNianFile, LevelRoleAssets::kNian},
                            {LevelRoleAssets::kChaZiMoFile, LevelRoleAssets::kChaZiMo},
                            {LevelRoleAssets::kDouBiFile, LevelRoleAssets::kDouBi}};
}  // namespace

GKPrizeLayer* GKPrizeLayer::create() {
    return eng::createWith<GKPrizeLayer>();
}

// Kinds count from 1 and the table from 0, so kind 2 reads entry 1, "chazimo". The range test
// guards the index.
const char* GKPrizeLayer::heroFor(int kind) {
    return kind >= 1 && kind <= 3 ? kHeroes[kind - 1].name : "";
}

bool GKPrizeLayer::init() {
    setScreenName(ScreenNames::kChapterPrize);
    if (!eng::Layer::init()) return false;
    using namespace LevelRoleAssets;
    ScreenWidgets::loadAtlas(kPublicAtlas);
    const eng::Size w = eng::Director::getInstance()->getWinSize();

    eng::Sprite* dim = ScreenWidgets::image(kDim);
    dim->setPosition(w.width / 2, w.height / 2);
    addChild(dim, kDimZ);

    panel = ScreenWidgets::image(kPrizePanel);
    panel->setPosition(w.width / 2, w.height / 1.3f);
    addChild(panel, kPanelZ, kPanelTag);
    // The panel is positioned by its centre, so half its height is taken off to reach the lower
    // edge, from which both text pictures are placed.
    const float panelBottom = panel->getPositionY() - panel->getContentSize().height / 2;
    eng::Sprite* headline = ScreenWidgets::image(kPrizeHeadline);
    headline->setPosition(panel->getPositionX(), panelBottom);
    addChild(headline, kPanelZ);
    eng::Sprite* unlockLine = ScreenWidgets::image(kPrizeUnlockLine);
    unlockLine->setPosition(panel->getPositionX(), panelBottom - 10);
    addChild(unlockLine, kPanelZ);

    eng::MenuItemSprite* ok = ScreenWidgets::button(kOk, kOkPressed, kOkPressed,
                                                    [this](eng::Ref* s) { rankPrize_menu(s); });
    const eng::Size b = ok->getContentSize();
    ok->setPosition(w.width / 2, b.height);
    menu = eng::Menu::create(ok, nullptr);
    menu->setPosition(0, 0);
    addChild(menu, kMenuZ);

    eng::Sprite* icon = ScreenWidgets::image(kDiamond);
    icon->setPosition(ok->getPositionX() - b.width / 2 + 30, ok->getPositionY() + b.height);
    addChild(icon, kPanelZ);
    times = ScreenWidgets::image(kTimes);
    times->setRotation(45.f);
    times->setPosition(icon->getPositionX() + icon->getContentSize().width, icon->getPositionY());
    addChild(times, kPanelZ, kTimesTag);
    // The "0" is only a placeholder. The label gets no position here because that depends on the
    // width of the real amount, which toast() knows.
    amountLabel = ScreenWidgets::digits("0", kPriceFont, kPriceFontW, kPriceFontH);
    amountLabel->setAnchorPoint({0.5f, 0.5f});
    addChild(amountLabel, kPanelZ, kAmountTag);

    setVisible(false);
    return true;
}

void GKPrizeLayer::toast(int kind, int amount) {
    eng::NotificationCenter::getInstance()->postNotification(ScreenNotifications::kCloseTouch,
                                                             getParent());
    setVisible(true);
    // The text must be set before the position, which uses the label's new width. With the sign's
    // right edge at 320 and a label 82 wide, the centre goes to 320 + 10 + 41 = 371, leaving a gap
    // of 10.
    ScreenWidgets::setText(amountLabel, std::to_string(amount));
    const float timesRight = times->getPositionX() + times->getContentSize().width / 2;
    amountLabel->setPosition(timesRight + 10 + amountLabel->getContentSize().width / 2,
                             times->getPositionY());

    // The previous hero goes before the kind is tested, so a kind 0 reward does not show the hero
    // of an earlier one. Clearing the pointer keeps getHero() from returning a removed node.
    if (hero) {
        hero->removeFromParent();
        hero = nullptr;
    }
    if (kind < 1 || kind > 3) return;
    const Hero& h = kHeroes[kind - 1];
    ActorArmature::addFile(h.file);
    hero = ActorArmature::create(h.name);
    // Without an armature the pop-up stays open with the amount alone, and OK still works.
    if (!hero) return;
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    hero->setScale(kHeroScale);
    hero->setPosition(w.width / 2, amountLabel->getPositionY() +
                                       amountLabel->getContentSize().height / 1.5f + 42.5f);
    addChild(hero, kHeroZ);
    ActorArmature::play(hero, LevelRoleAssets::kFly);
}

void GKPrizeLayer::rankPrize_menu(eng::Ref* /*sender*/) {
    ScreenSound::press();
    setVisible(false);
    eng::NotificationCenter::getInstance()->postNotification(ScreenNotifications::kStartTouch);
}
