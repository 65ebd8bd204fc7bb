/*
 * Shows one hero with its present and next-level values and sells it the next level. Its subject
 * is the profile's now_use_role: currentRole looks that record up anew for each redraw or
 * purchase, and the panel keeps no copy of its own. init builds the nodes once; refreshLabels and
 * shengji later rewrite their texts and the price, and changeRole replaces the hero. A purchase
 * checks the connection, level limit and balance in turn, changes the profile, redraws, and then
 * leaves the server request to a worker. Opening and closing post notices that suspend and resume
 * the role list beneath.
 */
#include "game/screens/RoleUpgradeLayer.h"

#include <string>

#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/actors/ActorArmature.h"
#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/RoleInfo.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/RequestWorker.h"
#include "game/platform/PlatformNames.h"
#include "game/screens/LevelRoleAssets.h"
#include "game/screens/RoleUpgradeRules.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/ToastLayer.h"

namespace {
User* profile() {
    return GameGlobal::getInstance()->user;
}

void post(const char* name) {
    eng::NotificationCenter::getInstance()->postNotification(name);
}

// What it takes to build a hero: the data file to load first, then the armature name to create.
struct Hero {
    const char* file;
    const char* name;
};
/// The hero by role id 1 to 3; any other id shows nian1.
Hero heroFor(int roleId) {
    switch (roleId) {
        case 2:
            return {LevelRoleAssets::kChaZiMoFile, LevelRoleAssets::kChaZiMo};
        case 3:
            return {LevelRoleAssets::kDouBiFile, LevelRoleAssets::kDouBi};
        default:
            return {LevelRoleAssets::kNianFile, LevelRoleAssets::kNian};
    }
}
}  // namespace

RoleUpgradeLayer* RoleUpgradeLayer::create() {
    return eng::createWith<RoleUpgradeLayer>();
}

// now_use_role counts from 1, so 2 picks list entry 1, while 0 gives index -1 and therefore null.
// The result points into the profile's list: a level set through it changes the profile itself.
RoleInfo* RoleUpgradeLayer::currentRole() {
    User* u = profile();
    if (!u) return nullptr;
    const int idx = u->getNow_use_role() - 1;
    if (idx < 0 || static_cast<size_t>(idx) >= u->roleList.size()) return nullptr;
    return &u->roleList[static_cast<size_t>(idx)];
}

bool RoleUpgradeLayer::init() {
    setScreenName(ScreenNames::kRoleUpgrade);
    setFocusScope(true);  // keys and pad stay in the pop-up while it shows
    if (!eng::Layer::init()) return false;
    using namespace LevelRoleAssets;
    ScreenWidgets::loadAtlas(kRoleUpgradeAtlas);
    ScreenWidgets::loadAtlas(kPublicAtlas);
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    // Both buttons share this handler, which tells them apart by tag.
    auto handler = [this](eng::Ref* s) { RoleUpgrade_menu(s); };

    eng::Sprite* bg = ScreenWidgets::image(kBackground);
    bg->setPosition(w.width / 2, w.height / 2);
    addChild(bg, -2);
    frame = ScreenWidgets::image(kRoleFrame);
    frame->setPosition(w.width / 2, w.height / 2 - 50);
    addChild(frame, -1);
    const eng::Size f = frame->getContentSize();

    levelSprite = ScreenWidgets::image(kLevelBadge);
    levelSprite->setPosition(f.width / 2 - levelSprite->getContentSize().width / 2,
                             f.height - levelSprite->getContentSize().height);
    frame->addChild(levelSprite, 11);
    // Gets its position from placeLevelLabel, as that depends on the width of the number shown.
    levelLabel = ScreenWidgets::fontLabel("1", kNumberFont);
    levelLabel->setScale(kLevelScale);
    frame->addChild(levelLabel, 11);

    eng::MenuItemSprite* close =
        ScreenWidgets::button(kClose, kClosePressed, kClosePressed, handler);
    close->setTag(kCloseTag);
    close->setPosition(f.width - close->getContentSize().width / 2,
                       f.height - close->getContentSize().height / 2 - 5);
    eng::MenuItemSprite* upgrade =
        ScreenWidgets::button(kBuyLevel, kBuyLevelPressed, kBuyLevelPressed, handler);
    upgrade->setTag(kUpgradeTag);
    const eng::Size b = upgrade->getContentSize();
    // Hangs the button below the frame: at a height of 80 its centre lies at -50 and its top edge
    // 10 under the frame's bottom.
    upgrade->setPosition(f.width / 2, -b.height / 2 - 10);
    menu = eng::Menu::create(close, upgrade, nullptr);
    setFocusBackNode(close);
    menu->setPosition(0, 0);
    frame->addChild(menu, 10, kMenuTag);
    // Icon and price are children of the button, so they move with it and shengji can centre them
    // on it through the icon's parent.
    priceIcon = ScreenWidgets::image(kGold);
    upgrade->addChild(priceIcon, 1);
    priceLabel = ScreenWidgets::digits("100", kPriceFont, kPriceFontW, kPriceFontH);
    priceLabel->setAnchorPoint({0.5f, 0.5f});
    priceLabel->setScale(kPriceScale);
    upgrade->addChild(priceLabel, 1);

    // The two boxes left and right of the frame.
    const float top = frame->getPositionY() + f.height / 2;
    // The 320 wide row plates reach 160 to either side of the box centre, which leaves 200 - 160 =
    // 40 between plate and frame.
    buildBox(frame->getPositionX() - f.width / 2 - kBoxOffset, top, false);
    buildBox(frame->getPositionX() + f.width / 2 + kBoxOffset, top, true);

    toast = ToastLayer::create();
    if (!toast) return false;
    // The panel stays open under the prompt: closing the prompt must not
    // give the screens under the panel their input back.
    toast->setIsBusy(true);
    addChild(toast, kToastZ);
    // Comes after setIsBusy, so that this first closing does not hand input back either.
    toast->closeTouch();

    observers.add(NetNotify::kUpgradeErr, [this](eng::Ref* o) { netErr(o); });
    // No action of this panel ever waits for currency or goods.
    observers.add(PlatformNotify::kCallbackAddMoney, [](eng::Ref*) {});
    observers.add(ScreenNotifications::kCallbackAddShop, [](eng::Ref*) {});

    changeRole(nullptr);
    // Hidden directly, not through closeTouch, which would post the notice that makes the role
    // list show its panel and take touches.
    menu->setEnabled(false);
    setVisible(false);
    return true;
}

// Builds one box from the top down and stores its labels in the members for the current or the
// next level. With the caption centred at 500, the score sits at 455, the gold at 420 and the
// skill rows at 370, 320, 270 and 220. The texts stay empty until refreshLabels fills them.
void RoleUpgradeLayer::buildBox(float x, float top, bool next) {
    using namespace LevelRoleAssets;
    eng::Sprite* caption = ScreenWidgets::image(next ? kNextCaption : kCurrentCaption);
    caption->setPosition(x, top - caption->getContentSize().height / 2);
    addChild(caption);
    float y = caption->getPositionY() - 45;
    // References to the member pointers, so the assignments below set the fields of whichever box
    // is being built.
    eng::Node*& scoreLabel = next ? nextScore : score;
    eng::Node*& goldLabel = next ? nextGold : gold;
    scoreLabel = ScreenWidgets::systemLabel("", kBonusSize);
    scoreLabel->setColor(ScreenWidgets::kInkOnLight);
    scoreLabel->setPosition(x, y);
    addChild(scoreLabel);
    y -= 35;
    goldLabel = ScreenWidgets::systemLabel("", kBonusSize);
    goldLabel->setColor(ScreenWidgets::kInkOnLight);
    goldLabel->setPosition(x, y);
    addChild(goldLabel);
    for (int r = 0; r < RoleUpgradeRules::kSkillRows; ++r) {
        y -= 50;
        eng::Sprite* plate = ScreenWidgets::image(kSkillPlate);
        plate->setPosition(x, y);
        // Four rows use tags 6 to 9 in the current box and 10 to 13 in the next one. A fifth row
        // would run into tag 10 and past the end of `rows`.
        addChild(plate, 0, (next ? kFirstNextRowTag : kFirstCurrentRowTag) + r);
        const eng::Size p = plate->getContentSize();
        // The skill pictures are numbered from 1, the rows from 0.
        eng::Sprite* icon = ScreenWidgets::image(ScreenWidgets::format(kSkillIcon, r + 1));
        icon->setPosition(icon->getContentSize().width / 2 + 4, p.height / 2);
        plate->addChild(icon);
        eng::Sprite* name = ScreenWidgets::image(ScreenWidgets::format(kSkillName, r + 1));
        name->setPosition(icon->getPositionX() + icon->getContentSize().width / 2 +
                              name->getContentSize().width / 2 + 4,
                          p.height / 2);
        plate->addChild(name);
        // The value follows the skill's name on the plate (it used to be
        // centred at three quarters, across the name and past the plate).
        eng::Node* value = ScreenWidgets::systemLabel("", kRowSize);
        value->setColor(ScreenWidgets::kInkOnLight);
        value->setAnchorPoint({0.f, 0.5f});
        value->setPosition(name->getPositionX() + name->getContentSize().width / 2 + kValueGap,
                           p.height / 2);
        plate->addChild(value, 1, next ? kNextValueTag : kCurrentValueTag);
        rows[next ? 1 : 0][r] = value;
    }
}

eng::Node* RoleUpgradeLayer::getRowValue(int row, bool next) const {
    return row >= 0 && row < RoleUpgradeRules::kSkillRows ? rows[next ? 1 : 0][row] : nullptr;
}

void RoleUpgradeLayer::changeRole(eng::Ref* /*sender*/) {
    // The frame owns the old hero, so the pointer is cleared along with the removal; if no new
    // hero can be created it stays null instead of pointing at a removed node.
    if (hero) {
        hero->removeFromParent();
        hero = nullptr;
    }
    User* u = profile();
    const RoleInfo* role = currentRole();
    // The record's own id wins when it is set. Otherwise the profile's now_use_role decides, and
    // with no profile at all hero 1 is shown.
    const int roleId =
        role && role->getRole_ID() > 0 ? role->getRole_ID() : (u ? u->getNow_use_role() : 1);
    const Hero h = heroFor(roleId);
    ActorArmature::addFile(h.file);
    hero = ActorArmature::create(h.name);
    if (!hero) return;
    const eng::Size f = frame->getContentSize();
    hero->setScale(kHeroScale);
    hero->setPosition(f.width / 2, f.height / 2 + 40);
    frame->addChild(hero, 10);
    if (auto* armature = dynamic_cast<eng::Armature*>(hero)) {
        armature->getAnimation()->play(LevelRoleAssets::kRun);
        armature->getAnimation()->stop();
    }
}

// Rewrites the texts of both boxes and the level from the role record. Without a record the labels
// keep what they showed. The price is not part of this: callers follow up with shengji.
void RoleUpgradeLayer::refreshLabels() {
    const RoleInfo* role = currentRole();
    if (!role) return;
    ScreenWidgets::setText(score, RoleUpgradeRules::scoreText(role->getDeFenAdd()));
    ScreenWidgets::setText(gold, RoleUpgradeRules::goldText(role->getMoneyAdd()));
    ScreenWidgets::setText(nextScore, RoleUpgradeRules::scoreText(role->getNextLevelDeFenAdd()));
    ScreenWidgets::setText(nextGold, RoleUpgradeRules::goldText(role->getNextLevelMoneyAdd()));
    for (int r = 0; r < RoleUpgradeRules::kSkillRows; ++r) {
        ScreenWidgets::setText(rows[0][r], RoleUpgradeRules::skillText(r, *role));
        ScreenWidgets::setText(rows[1][r], RoleUpgradeRules::nextSkillText(r, *role));
        // Has to follow setText, since the scale depends on the width of the new text.
        for (eng::Node* value : {rows[0][r], rows[1][r]}) fitOnPlate(value);
    }
    ScreenWidgets::setText(levelLabel, std::to_string(role->getCurrentLevl()));
    placeLevelLabel();
}

// The value is anchored at its left edge, so its x is where the text starts. On a plate 320 wide
// with the value at 200, room is 320 - 200 - 8 = 112, and a text 140 wide is scaled to 0.8. Text
// that fits, or is empty, returns to scale 1, which undoes an earlier shrink.
void RoleUpgradeLayer::fitOnPlate(eng::Node* value) {
    eng::Node* plate = value ? value->getParent() : nullptr;
    if (!plate) return;
    const float room = plate->getContentSize().width - value->getPositionX() - kValueGap;
    const float width = value->getContentSize().width;
    value->setScale(width > room && width > 0 ? room / width : 1.f);
}

// Puts the number 4 to the right of the badge. With the badge centred at 200 and 60 wide, a number
// 50 wide is centred at 200 + 30 + 24.5 + 4 = 258.5. Must run again whenever the level text
// changes, as a wider number needs its centre further right.
void RoleUpgradeLayer::placeLevelLabel() {
    levelLabel->setPosition(levelSprite->getPositionX() + levelSprite->getContentSize().width / 2 +
                                levelLabel->getContentSize().width * kLevelScale / 2 + 4,
                            levelSprite->getPositionY());
}

void RoleUpgradeLayer::shengji(eng::Sprite* icon) {
    const RoleInfo* role = currentRole();
    if (!role || !icon) return;
    const RoleUpgradeRules::Price price = RoleUpgradeRules::priceFor(role->getCurrentLevl());
    ScreenWidgets::show(icon, price.diamonds ? LevelRoleAssets::kDiamond : LevelRoleAssets::kGold);
    // One sprite serves both currencies, so the scale is set on each call; otherwise gold would
    // keep the half size of a diamond shown before it.
    const float iconScale = price.diamonds ? 0.5f : 1.f;
    icon->setScale(iconScale);
    ScreenWidgets::setText(priceLabel, std::to_string(price.amount));
    priceLabel->setScale(kPriceScale);
    // The button's picture carries no word: the price is its whole face.
    ScreenWidgets::centreRow(icon->getParent(), {icon, priceLabel}, 4.f);
    // This record does not follow the profile by itself, so shengji has to run after a level
    // change as well as on opening.
    GameGlobal::getInstance()->roleInfo = *role;
}

// Used on opening. The upgrade button does not come through here but repeats the redraw and the
// notice without the sound, so a new redraw step belongs in both places.
void RoleUpgradeLayer::changeUI() {
    refreshLabels();
    Music::getInstance()->playYxMusic(SoundNames::kUp);
    shengji(priceIcon);
    post(ScreenNotifications::kUpgradeN);
}

// Redraws labels and price for the current role but leaves the hero alone: after now_use_role has
// changed, changeRole is what replaces the picture.
void RoleUpgradeLayer::startTouch() {
    changeUI();
    menu->setEnabled(true);
    setVisible(true);
    post(ScreenNotifications::kCloseTouchRole);
}

void RoleUpgradeLayer::closeTouch() {
    menu->setEnabled(false);
    setVisible(false);
    // The role list answers by reloading its table, which brings a level bought here onto its
    // card.
    post(ScreenNotifications::kStartTouchRole);
}

void RoleUpgradeLayer::RoleUpgrade_menu(eng::Ref* sender) {
    ScreenSound::press();
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    // Handled ahead of the connection check, so the panel can be closed offline.
    if (item->getTag() == kCloseTag) {
        closeTouch();
        return;
    }
    if (item->getTag() != kUpgradeTag) return;
    if (ScreenDialogs::refusedOffline()) return;
    RoleInfo* role = currentRole();
    User* u = profile();
    if (!role || !u) return;
    const int level = role->getCurrentLevl();
    if (!RoleUpgradeRules::canUpgrade(level)) {
        ScreenDialogs::notice(kFullLevel);
        return;
    }
    // Read before the level goes up, because the price belongs to the level being left.
    const RoleUpgradeRules::Price price = RoleUpgradeRules::priceFor(level);
    const int have = price.diamonds ? u->getCoin() : u->getMoney();
    // A balance equal to the price is enough and leaves 0. With less, the prompt names the
    // currency that is short and profile and level stay as they were.
    if (have < price.amount) {
        toast->setStyle(price.diamonds ? ToastLayer::kDiamonds : ToastLayer::kGold);
        toast->startTouch();
        return;
    }
    if (price.diamonds) {
        u->setCoin(have - price.amount);
    } else {
        u->setMoney(have - price.amount);
    }
    role->setCurrentLevl(1);
    // Labels, price and the global role record are refreshed before the notice, so its receivers
    // find the new level in place.
    refreshLabels();
    shengji(priceIcon);
    post(ScreenNotifications::kUpgradeN);
    // Worked out here and captured by value, so the worker needs neither the role pointer nor this
    // panel, which may be gone by the time it runs. sendRequest is static for the same reason.
    const int roleId = role->getRole_ID() > 0 ? role->getRole_ID() : u->getNow_use_role();
    RequestWorker::start([roleId] { sendRequest(roleId); });
}

void RoleUpgradeLayer::sendRequest(int role_id) {
    GameGlobal* g = GameGlobal::getInstance();
    // Without a server client or a profile nothing is sent.
    if (!g->net || !g->user) return;
    g->net->request(NetRequests::roleUpgrade(g->user->getUid(), g->user->getSkey(), role_id),
                    Endpoint::kRoleUpgrade);
}

void RoleUpgradeLayer::netErr(eng::Ref* /*sender*/) {
    ScreenDialogs::serverError();
    GameGlobal::getInstance()->serverCode = -1;
}

void RoleUpgradeLayer::onEnter() {
    eng::Layer::onEnter();
    // The handlers capture `this`, so they are attached only while the panel is on stage, and
    // onExit detaches them before the base class leaves it.
    observers.attach(this);
}

void RoleUpgradeLayer::onExit() {
    observers.detach(this);
    eng::Layer::onExit();
}
