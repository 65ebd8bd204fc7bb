/*
 * Shows numbered reward cards and claims the next one from the server. init() builds the cards
 * from GameGlobal's dayShopInfos through addDay(). Pressing collect notes the day in
 * collectingDay, starts sendRequest() on a worker and closes the pop-up without waiting for the
 * reply. received() or err_message() then clears collectingDay: the first marks the record,
 * rebuilds that card and shows a toast, the second only reports. Both are registered in init() and
 * attached in onEnter().
 */
#include "game/screens/DayShopLayer.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/DayShopInfo.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/RequestWorker.h"
#include "game/screens/PopupAssets.h"
#include "game/screens/RewardToast.h"
#include "game/screens/ScreenAssets.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenNotifications.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"

namespace {
constexpr float kMarkScale = 0.7f;
constexpr float kColumnGap = 15.f;
constexpr int kToastZ = 2000;  ///< over the screen the daily reward was opened on
}  // namespace

DayShopLayer* DayShopLayer::create() {
    return eng::createWith<DayShopLayer>();
}

// Good 2 gives 1, 10 gives 9 and 99 stays 99. The cards and the toast both go through here, so
// they show the same picture.
int DayShopLayer::imageIndexFor(int good_id) {
    return (good_id >= 2 && good_id <= 10) ? good_id - 1 : good_id;
}

// Columns start again in the second row, so day 5 stands right under day 1. With cards 100 by 120
// on a panel 400 high, day 1 is at (80, 265), day 5 at (80, 145) and day 7 at (310, 145).
eng::Vec2 DayShopLayer::cardPosition(int day, const eng::Size& card, float panelHeight) {
    const int row = day <= kDaysInFirstRow ? 1 : 2;
    const int column = day <= kDaysInFirstRow ? day - 1 : day - kDaysInFirstRow - 1;
    return {column * (card.width + kColumnGap) + card.width - 20,
            panelHeight - row * card.height - 15};
}

bool DayShopLayer::init() {
    setScreenName(ScreenNames::kDailyReward);
    if (!eng::Layer::init()) return false;
    ScreenWidgets::loadAtlas(PopupAssets::kDayAtlas);
    ScreenWidgets::loadAtlas(ScreenAssets::kPublicAtlas);
    ScreenWidgets::loadAtlas(ScreenAssets::kPropAtlas);
    const eng::Size w = eng::Director::getInstance()->getWinSize();

    panel = ScreenWidgets::image(PopupAssets::kDayPanel);
    panel->setPosition(w.width / 2, w.height / 2);
    addChild(panel, PopupLayer::kPanelZ, PopupLayer::kPanelTag);
    const eng::Size p = panel->getContentSize();

    eng::Sprite* title = ScreenWidgets::image(PopupAssets::kDayTitle);
    title->setPosition(p.width / 2, p.height - title->getContentSize().height / 2 - 10);
    panel->addChild(title);

    auto handler = [this](eng::Ref* sender) { dayShop_menu(sender); };
    eng::MenuItemSprite* close = ScreenWidgets::button(
        ScreenAssets::kClose, ScreenAssets::kClosePressed, ScreenAssets::kClosePressed, handler);
    const eng::Size cs = close->getContentSize();
    close->setPosition(p.width - cs.width / 2 - 4, p.height - cs.height / 2);
    close->setTag(kCloseTag);
    eng::MenuItemSprite* collect = ScreenWidgets::button(
        PopupAssets::kCollect, PopupAssets::kCollectPressed, PopupAssets::kCollectPressed, handler);
    collect->setPosition(p.width / 2, collect->getContentSize().height / 2 + 15);
    collect->setTag(kCollectTag);
    eng::Menu* menu = eng::Menu::create(close, collect, nullptr);
    setFocusBackNode(close);
    if (!menu) return false;
    menu->setPosition(0, 0);
    panel->addChild(menu, kMenuZ, kMenuTag);

    const size_t days = GameGlobal::getInstance()->dayShopInfos.size();
    if (days != static_cast<size_t>(kDays))
        eng::logWarning("DayShopLayer: %zu day records instead of %d", days, kDays);
    // Bounded by both numbers: missing records leave days without a card, extra ones are ignored,
    // and addDay() gets only days that have a record.
    for (int day = 1; day <= kDays && static_cast<size_t>(day) <= days; ++day) addDay(day);

    observers.add(NetNotify::kDayShopErr, [this](eng::Ref* o) { err_message(o); });
    observers.add(NetNotify::kDayShopGot, [this](eng::Ref* o) { received(o); });
    return initPopup();
}

// Reads the record unchecked, so the caller must keep `day` between 1 and the number of records.
// It serves the first build and the rebuild in received(), which finds the old card by its tag: 4
// for day 1, 10 for day 7.
void DayShopLayer::addDay(int day) {
    const DayShopInfo& info = GameGlobal::getInstance()->dayShopInfos[static_cast<size_t>(day - 1)];
    const bool taken = info.getIs_get() != 0;
    eng::Sprite* card =
        ScreenWidgets::image(taken ? PopupAssets::kDayCardTaken : PopupAssets::kDayCard);
    const eng::Size c = card->getContentSize();
    card->setPosition(cardPosition(day, c, panel->getContentSize().height));
    panel->addChild(card, kCardZ, kFirstDayTag + day - 1);
    if (!taken) {
        eng::Sprite* mark = ScreenWidgets::image(PopupAssets::kDayMark);
        mark->setScale(kMarkScale);
        const eng::Size m = mark->getContentSize();
        // The content size is unscaled, so it is multiplied by the scale to fit the mark into the
        // top right corner: one 40 wide is drawn 28 wide, with its centre 14 from the edge.
        mark->setPosition(c.width - m.width * kMarkScale / 2, c.height - m.height * kMarkScale / 2);
        card->addChild(mark, kMarkZ);
    }

    eng::Sprite* caption =
        ScreenWidgets::image(ScreenWidgets::format(PopupAssets::kDayCaption, day));
    caption->setPosition(c.width / 2, c.height - caption->getContentSize().height / 2 - 6);
    card->addChild(caption);

    const std::string picture =
        DayShopInfo::getGoodIdforImagePath(imageIndexFor(info.getGood_id()));
    if (picture.empty()) {
        // No picture for this good: the card shows its count alone.
        eng::logWarning("DayShopLayer: day %d has good %d without a picture", day,
                        info.getGood_id());
    } else {
        eng::Sprite* reward = ScreenWidgets::image(picture);
        reward->setPosition(c.width / 2, c.height / 2);
        card->addChild(reward);
    }

    eng::Node* count =
        ScreenWidgets::digits(std::to_string(info.getNumber()), PopupAssets::kDayFont,
                              PopupAssets::kDayFontW, PopupAssets::kDayFontH);
    count->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    count->setPosition(c.width / 2, PopupAssets::kDayFontH / 2.f + 6);
    card->addChild(count);
}

void DayShopLayer::closeTouch() {
    PopupLayer::closeTouch();
    User* u = GameGlobal::getInstance()->user;
    if (u && u->getlibao())
        eng::NotificationCenter::getInstance()->postNotification(ScreenNotifications::kTanLiBao);
}

void DayShopLayer::dayShop_menu(eng::Ref* sender) {
    ScreenSound::press();
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (!item) return;
    switch (item->getTag()) {
        case kCloseTag:
            closeTouch();
            break;
        case kCollectTag: {
            if (ScreenDialogs::refusedOffline()) break;
            User* u = GameGlobal::getInstance()->user;
            // Must come before closeTouch() below, which reads this flag: with announce at 0,
            // collecting keeps the gift pack from opening; with another value the flag is left as
            // it was.
            if (u && u->getAnnounce() == 0) u->setlibao(false);
            if (DayShopInfo::getDay_isGet() != 0) {
                // Noted before the worker starts, so that even a quick reply finds it. The day is
                // picked on this side; the request does not carry it.
                collectingDay = todaysDay();
                RequestWorker::start(&DayShopLayer::sendRequest);
            }
            closeTouch();
            break;
        }
        default:
            break;
    }
}

// Static, so the worker needs no pointer to the layer. Without a net object or a profile nothing
// is sent.
void DayShopLayer::sendRequest() {
    GameGlobal* g = GameGlobal::getInstance();
    if (!g->net || !g->user) return;
    g->net->request(NetRequests::loginReward(g->user->getUid(), g->user->getSkey()),
                    Endpoint::kLoginReward);
}

// With days 1 and 2 taken it gives 3. With all taken, or no records, it gives 0, which received()
// turns away.
int DayShopLayer::todaysDay() {
    const auto& days = GameGlobal::getInstance()->dayShopInfos;
    for (size_t i = 0; i < days.size() && i < static_cast<size_t>(kDays); ++i)
        if (days[i].getIs_get() == 0) return static_cast<int>(i) + 1;
    return 0;
}

void DayShopLayer::received(eng::Ref* /*sender*/) {
    auto& days = GameGlobal::getInstance()->dayShopInfos;
    const int day = collectingDay;
    // Cleared at once, so a second notification finds 0 and does nothing. The range check also
    // covers records that have become fewer since the press.
    collectingDay = 0;
    if (day < 1 || static_cast<size_t>(day) > days.size()) return;
    DayShopInfo& info = days[static_cast<size_t>(day - 1)];
    // Must come before addDay(), which picks the card's picture by this flag. It also moves
    // todaysDay() on to the next day.
    info.setIs_get(1);
    // The card now reads as collected, should the reward be opened again.
    if (panel) {
        if (eng::Node* card = panel->getChildByTag(kFirstDayTag + day - 1))
            card->removeFromParent();
        addDay(day);
    }
    // Shown on the parent, because this pop-up was closed when collect was pressed and children of
    // a hidden node are not drawn.
    RewardToast::show(getParent(),
                      DayShopInfo::getGoodIdforImagePath(imageIndexFor(info.getGood_id())),
                      info.getNumber(), kToastZ);
}

void DayShopLayer::err_message(eng::Ref* /*sender*/) {
    // The record is left alone, so the day still counts as not taken and can be tried again.
    collectingDay = 0;
    ScreenDialogs::serverError();
}

// Attaching follows the base class's entry and detaching precedes its exit, so the two methods
// mirror each other.
void DayShopLayer::onEnter() {
    PopupLayer::onEnter();
    observers.attach(this);
}

void DayShopLayer::onExit() {
    observers.detach(this);
    PopupLayer::onExit();
}
