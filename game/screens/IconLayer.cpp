/*
 * Lets the player pick an avatar from a grid built once in init(). A button's tag carries the
 * choice: icon_menu() turns it into an icon number, stores that in the user's profile, hides the
 * pop-up and then announces the change. The close button has its own handler, which only hides the
 * layer, so closing changes no profile and posts nothing.
 */
#include "game/screens/IconLayer.h"

#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/User.h"
#include "game/screens/PopupAssets.h"
#include "game/screens/ScreenAssets.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"

namespace {
constexpr float kSideMargin = 22.f;  ///< the panel's rim, which faces keep inside
constexpr float kGap = 8.f;          ///< between two faces of a row
}  // namespace

IconLayer* IconLayer::create() {
    return eng::createWith<IconLayer>();
}

IconLayer::~IconLayer() = default;

bool IconLayer::init() {
    setScreenName(ScreenNames::kAvatar);
    setFocusScope(true);  // keys and pad stay in the pop-up while it shows
    if (!eng::Layer::init()) return false;
    ScreenWidgets::loadAtlas(PopupAssets::kSettingsAtlas);
    ScreenWidgets::loadAtlas(ScreenAssets::kReadyAtlas1);
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    panel = ScreenWidgets::image(PopupAssets::kIconPanel);
    panel->setPosition(w.width / 2, w.height / 2);
    addChild(panel);
    const eng::Size p = panel->getContentSize();
    eng::Sprite* frame = ScreenWidgets::image(PopupAssets::kIconFrame);
    frame->setPosition(p.width / 2, p.height - frame->getContentSize().height / 2);
    panel->addChild(frame);

    eng::Menu* menu = eng::Menu::create();
    if (!menu) return false;
    menu->setPosition(0, 0);
    panel->addChild(menu, 1);
    auto handler = [this](eng::Ref* sender) { icon_menu(sender); };
    for (int i = 0; i < kIconCount; ++i) {
        eng::MenuItemSprite* b =
            ScreenWidgets::button(PopupAssets::kIconNormal, PopupAssets::kIconPressed,
                                  PopupAssets::kIconPressed, handler);
        const eng::Size s = b->getContentSize();
        // Two rows of six spread over the panel below the frame, inside its
        // rim; faces wider than their cell shrink to leave a gap.
        const float cellW = (p.width - 2 * kSideMargin) / kPerRow;
        // The space below the frame is split into two rows. With a panel 500 high and a frame of
        // 80, a row is 210 high, and the factors 1.5 and 0.5 put the row centres at 315 and 105.
        const float rowH = (p.height - frame->getContentSize().height) / 2;
        // With cells 100 wide, a button of 120 is scaled to 92 / 120, about 0.77, which leaves the
        // gap of 8. Narrower buttons keep their size.
        if (s.width + kGap > cellW && s.width > 0) b->setScale((cellW - kGap) / s.width);
        b->setPosition(kSideMargin + cellW * (i % kPerRow + 0.5f),
                       rowH * (1.5f - static_cast<float>(i / kPerRow)));
        b->setTag(i);
        eng::Sprite* face =
            ScreenWidgets::image(ScreenWidgets::format(ScreenAssets::kAvatar, i + 1));
        const eng::Size f = face->getContentSize();
        // The face is a child of the button and inherits its scale, so it is fitted to the
        // unscaled button size. A button of 100 and a face of 80 give 1.25 - 0.1 = 1.15, so the
        // face is drawn 92 wide, a little inside the button. The test avoids dividing by zero for
        // an empty picture.
        if (f.width > 0 && f.height > 0)
            face->setScale(s.width / f.width - 0.1f, s.height / f.height - 0.1f);
        face->setPosition(s.width / 2 + 2, s.height / 2 - 3);
        b->addChild(face);
        menu->addChild(b);
        buttons.push_back(b);
    }
    // A way out without choosing (a tap, Escape, the pad's B): the avatar stays.
    eng::MenuItemSprite* close =
        ScreenWidgets::button(ScreenAssets::kClose, ScreenAssets::kClosePressed,
                              ScreenAssets::kClosePressed, [this](eng::Ref*) {
                                  ScreenSound::press();
                                  setVisible(false);
                              });
    const eng::Size c = close->getContentSize();
    close->setPosition(p.width - c.width / 2, p.height - c.height / 2);
    // The tag lies outside 0 to 11, so it can't be mistaken for an avatar index in the shared
    // menu.
    close->setTag(kCloseTag);
    menu->addChild(close);
    setFocusBackNode(close);
    setVisible(false);
    return true;
}

void IconLayer::icon_menu(eng::Ref* sender) {
    ScreenSound::press();
    auto* item = dynamic_cast<eng::Node*>(sender);
    User* user = GameGlobal::getInstance()->user;
    // A sender that is no node, a missing user or a tag outside the grid leaves the pop-up open
    // and the profile untouched.
    if (!item || !user || item->getTag() < 0 || item->getTag() >= kIconCount) return;
    user->setIcon(item->getTag() + 1);
    setVisible(false);
    // Posted after setIcon(), so a receiver that reads the profile finds the new icon.
    eng::NotificationCenter::getInstance()->postNotification(ScreenNotifications::kChangeTx);
}
