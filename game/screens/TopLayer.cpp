/*
 * Builds the bar in init() and afterwards keeps its texts and avatar in step with the shared
 * profile. Notifications act as bare signals: the handlers ignore their argument and read the
 * profile again, so the poster must update the profile first. Bar taps and the open notifications
 * meet in the same open functions, which start a shop built during init(). Observers are listed
 * once in init() and are attached and detached by onEnter() and onExit().
 */
#include "game/screens/TopLayer.h"

#include <cstdio>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/data/User.h"
#include "game/net/NetNames.h"
#include "game/screens/PendingScreens.h"
#include "game/screens/ScreenAssets.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/ShopMoneyLayer.h"
#include "game/screens/ShopRouLayer.h"
#include "game/screens/ShopZSLayer.h"

namespace {
// Fetched anew at each use, not kept, so a replaced profile is picked up; the result may be null
// and callers check it.
User* profile() {
    return GameGlobal::getInstance()->user;
}

// Content size leaves the node's scale out, so the width on screen needs the product: 100 px at
// scale 0.7 takes 70.
float scaledWidth(const eng::Node* n) {
    return n->getContentSize().width * n->getScaleX();
}
}  // namespace

TopLayer* TopLayer::create() {
    return eng::createWith<TopLayer>();
}

TopLayer::~TopLayer() = default;

// The order matters: addBar() puts its bars into the menu, the bars are laid out from the avatar
// frame, and change() fills labels that must already exist. If the menu or a shop can't be
// created, init() fails.
bool TopLayer::init() {
    if (!eng::Layer::init()) return false;
    ScreenWidgets::loadAtlas(ScreenAssets::kReadyAtlas1);
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    auto handler = [this](eng::Ref* sender) { TopLayerMenu(sender); };

    menu = eng::Menu::create();
    if (!menu) return false;
    menu->setPosition(0, 0);
    addChild(menu, kMenuZ, kMenuTag);

    // Avatar frame with the avatar and the nickname inside it.
    avatarFrame = ScreenWidgets::button(ScreenAssets::kAvatarFrame, ScreenAssets::kAvatarFrame,
                                        ScreenAssets::kAvatarFrame, handler);
    const eng::Size f = avatarFrame->getContentSize();
    avatarFrame->setPosition(f.width / 1.3f, w.height - f.height / 2 - 15);
    avatarFrame->setTag(kAvatarTag);
    menu->addChild(avatarFrame);
    // Without a profile the frame shows avatar 1 and an empty nickname.
    const int icon = profile() ? profile()->getIcon() : 1;
    avatar = ScreenWidgets::image(ScreenWidgets::format(ScreenAssets::kAvatar, icon));
    const eng::Size a = avatar->getContentSize();
    // An 80 px avatar in a 200 px frame gets 80 / 200 + 0.1 = 0.5. A frame without width would
    // divide by zero, so the ratio then counts as 0 and the scale is 0.1.
    const float avatarScale = (f.width > 0 ? a.width / f.width : 0.f) + 0.1f;
    avatar->setScale(avatarScale);
    // Half the scaled width plus 7 keeps a 7 px left margin whatever the scale: 80 px at 0.5 gives
    // x = 27, with the picture reaching from 7 to 47.
    avatar->setPosition(a.width / 2 * avatarScale + 7, f.height / 2 - 1.5f);
    avatarFrame->addChild(avatar, 1);
    nickLabel = ScreenWidgets::systemLabel(profile() ? profile()->getNick() : "", kNickFontSize);
    avatarFrame->addChild(nickLabel, 1);
    placeNick();

    // The three currency bars, left to right.
    const float y = avatarFrame->getPositionY();
    float x = avatarFrame->getPositionX() + f.width + 70;
    const char* pictures[3] = {ScreenAssets::kGoldBar, ScreenAssets::kDiamondBar,
                               ScreenAssets::kMeatBar};
    // Relies on the three bar tags being consecutive (1001 to 1003) and on the pictures standing
    // in the same order. The number label carries its bar's tag too, which is how it is found here
    // as a child.
    for (int i = 0; i < 3; ++i) {
        bars[i] = addBar(pictures[i], kGoldBarTag + i, x, y);
        numbers[i] = bars[i]->getChildByTag(kGoldBarTag + i);
        // Bars of equal width end up 10 px apart: a 200 px bar at x 400 puts the next one at 610.
        x = bars[i]->getPositionX() + bars[i]->getContentSize().width + 10;
    }

    // The meat countdown right of the meat bar.
    timeLabel = ScreenWidgets::fontLabel("00:00", ScreenAssets::kMyFont);
    // Scaled before it is placed, because the position below uses the scaled width.
    timeLabel->setScale(kTimeScale);
    eng::MenuItemSprite* meat = bars[2];
    // Sets the label against the bar's right edge: a bar at 900, 200 wide, and a label 70 wide
    // after scaling give 900 + 100 + 35 = 1035.
    timeLabel->setPosition(
        meat->getPositionX() + meat->getContentSize().width / 2 + scaledWidth(timeLabel) / 2,
        meat->getPositionY());
    addChild(timeLabel, kTimeZ);
    // Replaces the "00:00" placeholder, whose width served for the placement; changeTime()
    // rewrites the text without moving the label.
    changeTime(nullptr);
    // Show the profile at once rather than placeholder numbers until the
    // first "changetoplayer".
    change(nullptr);

    // The shops, hidden (the gold shop explicitly).
    shopRou = ShopRouLayer::create();
    shopMoney = ShopMoneyLayer::create();
    shopZs = ShopZSLayer::create();
    if (!shopRou || !shopMoney || !shopZs) return false;
    shopRou->setPosition(0, 0);
    addChild(shopRou, kShopZ);
    shopMoney->setPosition(0, 0);
    shopMoney->setVisible(false);
    addChild(shopMoney, kShopZ);
    shopZs->setPosition(0, 0);
    addChild(shopZs, kShopZ);

    // The callbacks hold a bare pointer to this layer, so they may run only while it lives;
    // onExit() detaches them.
    observers.add(ScreenNotifications::kChangeTx, [this](eng::Ref* o) { changetx(o); });
    observers.add(ScreenNotifications::kOpenRou, [this](eng::Ref* o) { openRouLayer(o); });
    observers.add(ScreenNotifications::kOpenJinBi, [this](eng::Ref* o) { openShopMoneyLayer(o); });
    observers.add(ScreenNotifications::kOpenZs, [this](eng::Ref* o) { openShopzsLayer(o); });
    observers.add(ScreenNotifications::kOpenShengJI, [this](eng::Ref* o) { openShengJi(o); });
    observers.add(NetNotify::kChangeToPlayer, [this](eng::Ref* o) { change(o); });
    observers.add(NetNotify::kChangTime, [this](eng::Ref* o) { changeTime(o); });
    return true;
}

// The bar doubles as the container of its number and plus sign, whose positions are therefore
// relative to the bar. It is already in the menu when returned; init() reads its position and
// width to place the next one.
eng::MenuItemSprite* TopLayer::addBar(const char* picture, int tag, float x, float y) {
    eng::MenuItemSprite* bar =
        ScreenWidgets::button(picture, picture, picture, [this](eng::Ref* s) { TopLayerMenu(s); });
    bar->setPosition(x, y);
    bar->setTag(tag);
    menu->addChild(bar);
    const eng::Size b = bar->getContentSize();
    // "100" is a placeholder that stays until change() runs with a profile.
    eng::Node* number = ScreenWidgets::fontLabel("100", ScreenAssets::kNumberFont);
    number->setPosition(b.width / 2 + 10, b.height / 2);
    bar->addChild(number, 1, tag);
    eng::Sprite* plus = ScreenWidgets::image(ScreenAssets::kPlus);
    plus->setPosition(b.width - plus->getContentSize().width / 2, b.height / 2 - 3);
    bar->addChild(plus, 1);
    return bar;
}

// Must follow each change of the nickname, since x depends on the label's width. With a 100 px
// avatar, labels of 80 and 120 px go to x 110 and 130, so both begin at 70.
void TopLayer::placeNick() {
    if (!nickLabel || !avatar) return;
    const float avatarW = avatar->getContentSize().width;
    const float frameH = avatarFrame ? avatarFrame->getContentSize().height : 0.f;
    nickLabel->setPosition(avatarW + nickLabel->getContentSize().width / 2 - 30, frameH / 2);
}

// Turns the tag into an index, 1002 - 1001 = 1 for diamonds; a tag outside the three bars gives
// null.
eng::Node* TopLayer::getNumberLabel(int barTag) const {
    const int i = barTag - kGoldBarTag;
    return i >= 0 && i < 3 ? numbers[i] : nullptr;
}

// The sound comes before the sender is checked, so an unknown tag still clicks but opens nothing.
void TopLayer::TopLayerMenu(eng::Ref* sender) {
    ScreenSound::press();
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    switch (item->getTag()) {
        case kGoldBarTag:
            openShopMoneyLayer(nullptr);
            break;
        case kDiamondBarTag:
            openShopzsLayer(nullptr);
            break;
        case kMeatBarTag:
            openRouLayer(nullptr);
            break;
        case kAvatarTag:
            PendingScreens::openRoleSelect();
            break;
        default:
            break;
    }
}

void TopLayer::change(eng::Ref* /*sender*/) {
    User* u = profile();
    if (!u) return;
    ScreenWidgets::setText(nickLabel, u->getNick());
    placeNick();
    // Must keep the order of bars[]: money is the gold number, coin the diamond number.
    const int values[3] = {u->getMoney(), u->getCoin(), u->getMeat()};
    for (int i = 0; i < 3; ++i) {
        if (!numbers[i] || !bars[i]) continue;
        ScreenWidgets::setText(numbers[i], std::to_string(values[i]));
        // The same 10 px offset as in addBar(); change both together.
        numbers[i]->setPositionX(bars[i]->getContentSize().width / 2 + 10);
    }
}

// Swaps the picture and leaves alone the scale and position that init() worked out from the first
// avatar.
void TopLayer::changetx(eng::Ref* /*sender*/) {
    User* u = profile();
    if (!u || !avatar) return;
    ScreenWidgets::show(avatar, ScreenWidgets::format(ScreenAssets::kAvatar, u->getIcon()));
}

// Counts in seconds without an hours field: 125 gives "02:05" and 3700 gives "61:40". Without a
// profile it shows "00:00".
void TopLayer::changeTime(eng::Ref* /*sender*/) {
    User* u = profile();
    const int t = u ? u->getNextTime() : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%s:%s", getTimeFormat(t / 60).c_str(),
                  getTimeFormat(t % 60).c_str());
    ScreenWidgets::setText(timeLabel, text);
}

void TopLayer::openShengJi(eng::Ref* /*sender*/) {
    PendingScreens::openRoleUpgrade();
}

void TopLayer::openShopzsLayer(eng::Ref* /*sender*/) {
    if (shopZs) shopZs->startTouch();
}

void TopLayer::openShopMoneyLayer(eng::Ref* /*sender*/) {
    if (shopMoney) shopMoney->startTouch();
}

void TopLayer::openRouLayer(eng::Ref* /*sender*/) {
    if (shopRou) shopRou->startTouch();
}

// Pads to two digits but doesn't cut: 7 gives "07", 123 stays "123".
std::string TopLayer::getTimeFormat(int n) {
    char text[16];
    std::snprintf(text, sizeof text, n < 10 ? "0%d" : "%d", n);
    return text;
}

void TopLayer::onEnter() {
    eng::Layer::onEnter();
    observers.attach(this);
}

void TopLayer::onExit() {
    observers.detach(this);
    eng::Layer::onExit();
}
